// The text layer on the installed IPA fonts (structure, not exact shapes:
// cells, ink boxes, colours, clipping, line heights) and, with the fixed
// metrics of the fake backend, exact line breaks and positions.
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "shell/engine_state.h"
#include "system/memory_account.h"
#include "system/memory_reservation.h"
#include "support/fake_fonts.h"
#include "support/game_data_writer.h"

namespace {

constexpr uint32_t kPaper = 0x123456;  // background pixel of the test surfaces
constexpr uint32_t kInk = 0x00FF8040;  // COLORREF

struct Box {
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;  // right, bottom exclusive
  int32_t pixels = 0;
  bool Empty() const { return pixels == 0; }
};

class TextSurface {
 public:
  TextSurface(int32_t w, int32_t h, SurfaceFormat format = SurfaceFormat::Xrgb8888)
      : surface_(CreateSurface(w, h, format)) {
    FillSurface(surface_, nullptr, Paper());
    LockSurface(surface_, &target_.lock);
    target_.surface = surface_;
  }
  ~TextSurface() {
    UnlockSurface(surface_);
    ReleaseSurface(surface_);
  }
  const TextTarget& target() const { return target_; }
  Surface* surface() const { return surface_; }
  uint32_t Paper() const { return surface_->format == SurfaceFormat::Rgb565 ? 0x1234 : kPaper; }
  // Bounding box of the pixels that equal `pixel`, within the rectangle.
  Box Find(uint32_t pixel, PixelRect in = {0, 0, INT32_MAX, INT32_MAX}) const {
    Box b;
    for (int32_t y = std::max(0, in.top); y < std::min(surface_->height, in.bottom); ++y)
      for (int32_t x = std::max(0, in.left); x < std::min(surface_->width, in.right); ++x)
        if (GetSurfacePixel(surface_, x, y) == pixel) {
          b.left = std::min(b.left, x), b.top = std::min(b.top, y);
          b.right = std::max(b.right, x + 1), b.bottom = std::max(b.bottom, y + 1);
          ++b.pixels;
        }
    return b;
  }
  Box Ink(uint32_t colorref = kInk) const { return Find(SurfacePixelFromColor(surface_->format, colorref)); }
  // Pixels that are neither paper nor one of the given colours.
  int32_t Others(std::vector<uint32_t> colorrefs) const {
    int32_t n = 0;
    for (int32_t y = 0; y < surface_->height; ++y)
      for (int32_t x = 0; x < surface_->width; ++x) {
        const uint32_t p = GetSurfacePixel(surface_, x, y);
        bool known = p == Paper();
        for (uint32_t c : colorrefs) known = known || p == SurfacePixelFromColor(surface_->format, c);
        n += known ? 0 : 1;
      }
    return n;
  }

 private:
  Surface* surface_;
  TextTarget target_{};
};

FontSpec Spec(const char* face, int32_t height, int32_t weight = 400) {
  FontSpec s{};
  s.height = height;
  s.weight = weight;
  s.charset = kCharsetShiftJis;
  std::strncpy(s.face, face, sizeof s.face - 1);
  return s;
}

struct ScopedFont {
  explicit ScopedFont(const FontSpec& spec) : id(OpenFont(spec)) {}
  ~ScopedFont() { CloseFont(id); }
  int32_t id;
};

const TextColors kTransparent{kInk, 0xFFFFFF, true};
const TextColors kOpaque{kInk, 0x0000FF, false};

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8); }

// --- the installed IPA fonts ---------------------------------------------------------

TEST(InstalledFonts, EnumerationListsTheJapaneseFacesWithCharset128) {
  struct Found {
    std::vector<std::string> names;
    std::vector<uint8_t> charsets;
  } found;
  EnumerateFonts(
      [](const char* face, uint8_t charset, void* user) {
        auto* f = static_cast<Found*>(user);
        f->names.push_back(face);
        f->charsets.push_back(charset);
        return 1;
      },
      &found);
  ASSERT_FALSE(found.names.empty());
  bool gothic = false, japaneseName = false;
  for (size_t i = 0; i < found.names.size(); ++i) {
    EXPECT_LE(found.names[i].size(), 31u);
    EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(found.names[i])), found.names[i]);
    if (found.names[i] == "IPAGothic") gothic = found.charsets[i] == kCharsetShiftJis;
    if (found.names[i] == Sjis("IPAゴシック")) japaneseName = found.charsets[i] == kCharsetShiftJis;
  }
  EXPECT_TRUE(gothic);
  EXPECT_TRUE(japaneseName);

  // The enumeration stops when the callback says so.
  int32_t calls = 0;
  EnumerateFonts([](const char*, uint8_t, void* user) { return ++*static_cast<int32_t*>(user) < 2 ? 1 : 0; }, &calls);
  EXPECT_EQ(calls, 2);
}

TEST(InstalledFonts, PositiveHeightIsTheCellNegativeTheEm) {
  for (int32_t h : {12, 16, 24, 33}) {
    ScopedFont f(Spec(kStandardSansFace, h));
    ASSERT_NE(f.id, 0);
    const FontCellMetrics m = FontMetrics(f.id);
    EXPECT_EQ(m.ascent + m.descent, h) << h;
    EXPECT_GT(m.ascent, m.descent) << h;
  }
  // An em of 24 pixels: a cell a little taller than the em.
  ScopedFont em(Spec(kStandardSansFace, -24));
  const FontCellMetrics m = FontMetrics(em.id);
  EXPECT_GE(m.ascent + m.descent, 24);
  EXPECT_LE(m.ascent + m.descent, 32);
}

TEST(InstalledFonts, TextOutInksInsideTheCellInOneColourOnly) {
  for (SurfaceFormat format : {SurfaceFormat::Rgb565, SurfaceFormat::Xrgb8888}) {
    TextSurface s(200, 60, format);
    ScopedFont f(Spec(kStandardSansFace, 24));
    FontTextOut(s.target(), f.id, 10, 20, Sjis("漢字ABC").c_str(), kTransparent);
    const Box ink = s.Ink();
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 13);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 44);
    // Five characters of an em near 21 pixels: two full, three half width.
    EXPECT_GT(ink.right - ink.left, 60);
    EXPECT_LT(ink.right - ink.left, 90);
    // Monochrome: nothing but paper and ink.
    EXPECT_EQ(s.Others({kInk}), 0);
  }
}

TEST(InstalledFonts, OpaqueTextFillsItsCellWithTheBackground) {
  TextSurface s(200, 60);
  ScopedFont f(Spec(kStandardSansFace, 20));
  FontTextOut(s.target(), f.id, 5, 7, "Hello", kOpaque);
  const Box back = s.Find(SurfacePixelFromColor(SurfaceFormat::Xrgb8888, kOpaque.background));
  const Box ink = s.Ink();
  EXPECT_EQ(back.left, 5);
  EXPECT_EQ(back.top, 7);
  EXPECT_EQ(back.bottom, 27);
  EXPECT_GE(back.right, ink.right - 1);
  EXPECT_EQ(s.Others({kInk, kOpaque.background}), 0);
}

TEST(InstalledFonts, TextOutIsClippedToTheSurface) {
  TextSurface s(30, 20);
  ScopedFont f(Spec(kStandardSansFace, 24));
  FontTextOut(s.target(), f.id, -12, -6, Sjis("あいうえお").c_str(), kOpaque);
  const Box back = s.Find(SurfacePixelFromColor(SurfaceFormat::Xrgb8888, kOpaque.background));
  EXPECT_EQ(back.left, 0);
  EXPECT_EQ(back.top, 0);
  EXPECT_EQ(back.right, 30);
  EXPECT_EQ(back.bottom, 18);  // the cell ends at -6 + 24
}

TEST(InstalledFonts, BoldItalicUnderlineAndTheTwoStandardFacesChangeTheInk) {
  auto inkOf = [](FontSpec spec) {
    TextSurface s(200, 40);
    ScopedFont f(spec);
    FontTextOut(s.target(), f.id, 0, 0, Sjis("永").c_str(), kTransparent);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 200; ++x) pixels.push_back(GetSurfacePixel(s.surface(), x, y));
    return std::make_pair(s.Ink(), pixels);
  };
  const auto normal = inkOf(Spec(kStandardSansFace, 24));
  const auto bold = inkOf(Spec(kStandardSansFace, 24, 700));
  EXPECT_GT(bold.first.pixels, normal.first.pixels * 11 / 10);
  FontSpec underlined = Spec(kStandardSansFace, 24);
  underlined.underline = 1;
  const auto under = inkOf(underlined);
  EXPECT_GT(under.first.bottom, normal.first.bottom);
  EXPECT_LE(under.first.bottom, 24);
  EXPECT_NE(inkOf(Spec(kStandardSerifFace, 24)).second, normal.second);
  FontSpec italic = Spec(kStandardSansFace, 24);
  italic.italic = 1;
  const auto slanted = inkOf(italic);
  EXPECT_NE(slanted.second, normal.second);
  EXPECT_GE(slanted.first.top, 0);
}

TEST(InstalledFonts, TurnedTextRunsUpwards) {
  TextSurface s(80, 200);
  FontSpec spec = Spec(kStandardSansFace, 20);
  spec.escapement = 900;
  ScopedFont f(spec);
  FontTextOut(s.target(), f.id, 10, 190, Sjis("ああああ").c_str(), kTransparent);
  const Box ink = s.Ink();
  ASSERT_FALSE(ink.Empty());
  EXPECT_GT(ink.bottom - ink.top, 60);
  EXPECT_LT(ink.right - ink.left, 24);
  EXPECT_LE(ink.bottom, 191);
  EXPECT_GE(ink.left, 10);
}

TEST(InstalledFonts, DrawTextWrapsJapaneseAndClipsToItsRectangle) {
  TextSurface s(200, 100);
  ScopedFont f(Spec(kStandardSansFace, 20));
  const std::string text = Sjis("あいうえおかきくけこさしすせそ");
  const PixelRect rect{10, 10, 10 + 5 * 20 + 5, 50};  // five characters a line, two lines visible
  EXPECT_EQ(FontDrawText(s.target(), f.id, rect, text.c_str(), kTextWordBreak | kTextNoPrefix | kTextCalcRect,
                         kOpaque),
            60);
  EXPECT_EQ(s.Others({}), 0);  // measuring draws nothing
  EXPECT_EQ(FontDrawText(s.target(), f.id, rect, text.c_str(), kTextWordBreak | kTextNoPrefix, kOpaque), 60);
  Box drawn;  // everything not paper lies in the rectangle
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x)
      if (GetSurfacePixel(s.surface(), x, y) != s.Paper()) {
        EXPECT_TRUE(x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) << x << "," << y;
        drawn.top = std::min(drawn.top, y), drawn.bottom = std::max(drawn.bottom, y + 1);
      }
  EXPECT_EQ(drawn.top, 10);
  EXPECT_EQ(drawn.bottom, 50);  // the third line is cut at the bottom
  // The second line starts with "か" at the left edge.
  EXPECT_FALSE(s.Find(SurfacePixelFromColor(SurfaceFormat::Xrgb8888, kInk), {10, 30, 14, 50}).Empty());
}

TEST(InstalledFonts, LenientDecodingDrawsSomethingForBrokenText) {
  TextSurface s(100, 30);
  ScopedFont f(Spec(kStandardSansFace, 20));
  // A lead byte before the terminator and a lead byte with an invalid trail.
  FontTextOut(s.target(), f.id, 0, 0, "A\x82", kTransparent);
  FontTextOut(s.target(), f.id, 0, 0, "\x82\x20" "B", kTransparent);
  EXPECT_FALSE(s.Ink().Empty());
}

// --- decoding and layout (fixed metrics) ----------------------------------------------

TEST(Cp932Decoding, LeadBytesPairOnlyWithValidTrails) {
  struct Case {
    const char* text;
    std::vector<uint16_t> codes;
  } cases[] = {
      {"A\x82\xA0" "B", {'A', 0x82A0, 'B'}},
      {"\x82", {0x82}},                       // lead byte before the terminator
      {"\x82\x20" "C", {0x82, ' ', 'C'}},     // invalid trail
      {"\xE0\x40\xFC\xFC", {0xE040, 0xFCFC}},
      {"\xA0\xDF", {0xA0, 0xDF}},             // single-byte katakana and unused bytes
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> got;
    int32_t pos = 0;
    while (uint16_t code = NextCp932Char(c.text, &pos)) got.push_back(code);
    EXPECT_EQ(got, c.codes) << c.text;
    EXPECT_EQ(pos, static_cast<int32_t>(std::strlen(c.text)));
  }
}

class FakeLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeFonts::Install();
    font_ = OpenFont(Spec("FakeGothic", 16));  // single-byte 8, double-byte 16 pixels
  }
  void TearDown() override {
    CloseFont(font_);
    FakeFonts::Uninstall();
  }
  std::vector<std::string> Lines(const std::string& text, int32_t width, uint32_t flags = kTextWordBreak) {
    struct Out {
      const std::string* text;
      std::vector<std::string> lines;
    } out{&text, {}};
    const int32_t n = LayoutText(
        font_, text.c_str(), width, flags,
        [](const TextLine& l, void* user) {
          auto* o = static_cast<Out*>(user);
          o->lines.push_back(o->text->substr(static_cast<size_t>(l.start), static_cast<size_t>(l.length)));
        },
        &out);
    EXPECT_EQ(n, static_cast<int32_t>(out.lines.size()));
    return out.lines;
  }
  int32_t font_ = 0;
};

TEST_F(FakeLayout, WordBreakPositions) {
  const std::string a = Sjis("あ"), i = Sjis("い"), u = Sjis("う");
  struct Case {
    std::string text;
    int32_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"AB CD EF", 40, {"AB CD", "EF"}},               // 5 x 8 fits, the space at the break goes
      {"AB CD EF", 39, {"AB", "CD", "EF"}},
      {"ABCDEFGH IJ", 24, {"ABCDEFGH", "IJ"}},          // a long word stays whole
      {"AB   CD", 24, {"AB", "CD"}},                    // a run of spaces is swallowed
      {"  AB", 100, {"  AB"}},                          // leading spaces stay
      {a + i + u, 32, {a + i, u}},                      // between double-byte characters
      {"ABC" + a, 32, {"ABC", a}},                      // before a double-byte character
      {"AB" + a + "CD", 40, {"AB" + a, "CD"}},          // and after one
      {a + "CDEF", 40, {a, "CDEF"}},
      {"AB\r\nCD\nEF\rGH", 100, {"AB", "CD", "EF", "GH"}},
      {"AB\n\nCD", 100, {"AB", "", "CD"}},
      {"AB\n", 100, {"AB"}},                            // a final line end adds no line
      {"", 100, {}},
      {"A&B", 100, {"A&B"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text << " / " << c.width;
  // Without word break only the line ends break.
  EXPECT_EQ(Lines("AB CD EF\nG", 8, 0), (std::vector<std::string>{"AB CD EF", "G"}));
}

TEST_F(FakeLayout, DrawTextAlignsLinesAndClipsToTheRectangle) {
  struct Case {
    uint32_t align;
    int32_t firstInkX;
  } cases[] = {{kTextLeft, 10}, {kTextCenter, 10 + (50 - 16) / 2}, {kTextRight, 60 - 16}};
  for (const Case& c : cases) {
    TextSurface s(100, 60);
    const PixelRect rect{10, 5, 60, 40};
    EXPECT_EQ(FontDrawText(s.target(), font_, rect, "AB\nCD\nEF", kTextWordBreak | c.align, kTransparent), 48);
    const Box ink = s.Ink();
    EXPECT_EQ(ink.left, c.firstInkX) << c.align;
    EXPECT_EQ(ink.top, 6);      // ink starts one row below each cell's top
    EXPECT_EQ(ink.bottom, 40);  // the third line (cell 37..53) is cut at 40
  }
}

TEST_F(FakeLayout, OpaqueUnderlinedTextMatchesItsPlainPicture) {
  // Backgrounds and underlines along the rows are filled as rectangles, and
  // glyphs copied row by row; the picture must be the plain one: a pixel is
  // background when its centre lies in the text's cell, ink when it lies in
  // a glyph's ink or in the underline's row, clipped to the surface.
  FontSpec spec = Spec("FakeGothic", 16);
  spec.underline = 1;
  const int32_t font = OpenFont(spec);
  ASSERT_NE(font, 0);
  const std::string a = Sjis("あ");
  const std::string pieces[] = {"A", " ", a};
  std::mt19937 random(7);
  for (int32_t round = 0; round < 200; ++round) {
    const SurfaceFormat format = round % 2 ? SurfaceFormat::Rgb565 : SurfaceFormat::Xrgb8888;
    TextSurface s(80, 40, format);
    std::string text;
    for (uint32_t n = random() % 7; n > 0; --n) text += pieces[random() % 3];
    const int32_t x = static_cast<int32_t>(random() % 120) - 30, y = static_cast<int32_t>(random() % 60) - 20;
    FontTextOut(s.target(), font, x, y, text.c_str(), kOpaque);
    // The plain picture: cell 16, ascent 12, ink rows 1..11, underline row 13.
    std::vector<std::pair<int32_t, int32_t>> glyphs;  // ink columns [from, to)
    int32_t pen = x;
    for (int32_t pos = 0; pos < static_cast<int32_t>(text.size());) {
      const uint16_t c = NextCp932Char(text.c_str(), &pos);
      const int32_t advance = c > 0xFF ? 16 : 8;
      if (c != ' ') glyphs.emplace_back(pen, pen + advance - 1);
      pen += advance;
    }
    const uint32_t ink = SurfacePixelFromColor(format, kOpaque.text);
    const uint32_t back = SurfacePixelFromColor(format, kOpaque.background);
    for (int32_t py = 0; py < 40; ++py)
      for (int32_t px = 0; px < 80; ++px) {
        uint32_t want = s.Paper();
        if (px >= x && px < pen && py >= y && py < y + 16) want = back;
        for (const auto& [from, to] : glyphs)
          if (px >= from && px < to && py >= y + 1 && py < y + 12) want = ink;
        if (px >= x && px < pen && py == y + 13) want = ink;
        ASSERT_EQ(GetSurfacePixel(s.surface(), px, py), want)
            << "text \"" << text << "\" at " << x << ", " << y << ", pixel " << px << ", " << py;
      }
  }
  CloseFont(font);
}

TEST_F(FakeLayout, FontsOfOtherCharacterSetsReadOneByteAsOneCharacter) {
  // E9 FC is one double-byte character in CP932 and two characters in any
  // other character set: they ink apart, and word break finds no break
  // between them.
  struct Case {
    uint8_t charset;
    int32_t lines;        // of "\xE9\xFC\xE9\xFC" in 16 pixels
    bool gapAfterFirst;   // a paper column after the first 8 pixels
  } cases[] = {{kCharsetShiftJis, 2, false}, {kCharsetWestern, 1, true}, {kCharsetSymbol, 1, true}};
  for (const Case& c : cases) {
    FontSpec spec = Spec("FakeSans", 16);
    spec.charset = c.charset;
    const int32_t font = OpenFont(spec);
    ASSERT_NE(font, 0);
    EXPECT_EQ(LayoutText(font, "\xE9\xFC\xE9\xFC", 16, kTextWordBreak, [](const TextLine&, void*) {}, nullptr),
              c.lines)
        << int{c.charset};
    TextSurface s(40, 20);
    FontTextOut(s.target(), font, 0, 0, "\xE9\xFC", kTransparent);
    EXPECT_EQ(s.Find(SurfacePixelFromColor(SurfaceFormat::Xrgb8888, kInk), {7, 0, 8, 20}).Empty(), c.gapAfterFirst) << int{c.charset};
    EXPECT_EQ(s.Ink().right, 15) << int{c.charset};
    CloseFont(font);
  }
}

TEST_F(FakeLayout, TextOutPlacesGlyphsByTheirAdvances) {
  TextSurface s(100, 40);
  FontTextOut(s.target(), font_, 3, 4, ("A" + Sjis("あ") + "B").c_str(), kOpaque);
  // Ink rows 5..15 (ascent 12); A at 3..9, あ at 11..25, B at 27..33.
  EXPECT_EQ(s.Ink().left, 3);
  EXPECT_EQ(s.Ink().right, 34);
  EXPECT_EQ(s.Ink().top, 5);
  EXPECT_EQ(s.Ink().bottom, 16);
  const Box back = s.Find(SurfacePixelFromColor(SurfaceFormat::Xrgb8888, kOpaque.background));
  EXPECT_EQ(back.left, 3);
  EXPECT_EQ(back.right, 35);  // 8 + 16 + 8
  EXPECT_EQ(back.top, 4);
  EXPECT_EQ(back.bottom, 20);
}

}  // namespace

// --- the kept fonts and glyphs of the installed faces ---------------------------------

// Draws the text once at (0, 0) in a font made from `spec` (the face, size and
// style asked for) and gives back what the text layer did for it.
FontWork DrawOnce(TextSurface& s, const FontSpec& spec, const std::string& text) {
  TakeFontWork();
  ScopedFont f(spec);
  FontTextOut(s.target(), f.id, 0, 0, text.c_str(), kTransparent);
  return TakeFontWork();
}

TEST(InstalledFonts, SizesUsedInALoopAreMadeOnceAndDrawAsWhenNew) {
  // More sizes of one face than a frame's text usually has, drawn in turn
  // twice: the second round makes no font and renders no glyph, and every
  // size inks as it did when it was new.
  const std::string text = Sjis("あいう") + "Ag";
  constexpr int32_t kSizes = 40;
  ReleaseKeptFonts();  // sizes other tests of this process drew are made anew
  std::vector<Box> first;
  for (int32_t round = 0; round < 2; ++round) {
    for (int32_t i = 0; i < kSizes; ++i) {
      TextSurface s(300, 60);
      const FontWork w = DrawOnce(s, Spec(kStandardSansFace, 10 + i), text);
      EXPECT_EQ(w.fontsCreated, round == 0 ? 1 : 0) << "size " << 10 + i;
      EXPECT_EQ(w.wideGlyphsRendered, round == 0 ? 3 : 0) << "size " << 10 + i;
      EXPECT_EQ(w.glyphsRendered, round == 0 ? 2 : 0) << "size " << 10 + i;
      EXPECT_EQ(w.glyphsDrawn, 5);
      EXPECT_GE(w.glyphsMeasured, 5);
      const Box ink = s.Ink();
      if (round == 0) {
        first.push_back(ink);
        continue;
      }
      EXPECT_EQ(ink.pixels, first[i].pixels) << "size " << 10 + i;
      EXPECT_EQ(ink.right, first[i].right) << "size " << 10 + i;
      EXPECT_EQ(ink.bottom, first[i].bottom) << "size " << 10 + i;
    }
  }
}

TEST(InstalledFonts, AFaceInUseStaysOpenWhileOtherFacesComeAndGo) {
  // Every installed face in two weights, one after the other (more face
  // files than are kept open), with a font of the standard face drawn
  // between them: that font is never made again and its glyphs stay.
  std::vector<std::pair<std::string, uint8_t>> faces;
  EnumerateFonts(
      [](const char* face, uint8_t charset, void* user) {
        static_cast<std::vector<std::pair<std::string, uint8_t>>*>(user)->emplace_back(face, charset);
        return 1;
      },
      &faces);
  ASSERT_GE(faces.size(), 4u);
  const std::string text = "A" + Sjis("あ");
  const FontSpec hot = Spec(kStandardSansFace, 20);
  TextSurface s(200, 40);
  DrawOnce(s, hot, text);
  for (int32_t weight : {400, 700}) {
    for (const auto& [name, charset] : faces) {
      FontSpec other = Spec(name.c_str(), 20, weight);
      other.charset = charset;
      DrawOnce(s, other, "A");
      const FontWork w = DrawOnce(s, hot, text);
      EXPECT_EQ(w.fontsCreated + w.facesOpened + w.glyphsRendered + w.wideGlyphsRendered, 0) << name << " " << weight;
    }
  }
}

TEST(InstalledFonts, GlyphsOfAllSizesStayWithinTheirBoundAndTheOldestGoFirst) {
  // 600 kanji at a size that grows with every draw: a few sizes fill the
  // bound, and each new one takes the place of the size used longest ago.
  const std::string text = FirstLevelKanji(600);
  std::vector<int32_t> sizes;
  for (int32_t h = 96; h < 96 + 4 * 9; h += 4) sizes.push_back(h);
  TextSurface s(64, 64);
  for (int32_t h : sizes) {
    const FontWork w = DrawOnce(s, Spec(kStandardSansFace, h), text);
    EXPECT_EQ(w.wideGlyphsRendered, 600) << h;
    EXPECT_LE(SystemGlyphCacheBytes(), kSystemGlyphCacheBytes) << h;
    EXPECT_GT(SystemGlyphCacheBytes(), 0) << h;
  }
  EXPECT_GT(SystemGlyphCacheBytes(), kSystemGlyphCacheBytes / 2);
  // The last sizes kept their glyphs; the first gave theirs back.
  EXPECT_EQ(DrawOnce(s, Spec(kStandardSansFace, sizes.back()), text).wideGlyphsRendered, 0);
  EXPECT_EQ(DrawOnce(s, Spec(kStandardSansFace, sizes[sizes.size() - 2]), text).wideGlyphsRendered, 0);
  EXPECT_EQ(DrawOnce(s, Spec(kStandardSansFace, sizes.front()), text).wideGlyphsRendered, 600);

  // One size larger than the bound on its own still draws all its text.
  TextSurface big(600, 600);
  const FontWork w = DrawOnce(big, Spec(kStandardSansFace, 512), text);
  EXPECT_EQ(w.glyphsDrawn, 600);
  EXPECT_LE(SystemGlyphCacheBytes(), kSystemGlyphCacheBytes);
  EXPECT_FALSE(big.Ink().Empty());
}

// The glyph cache is counted in the account from the engine's reset on: a
// glyph past the bound of all kinds, or without memory, is not kept and
// draws nothing, and the text after it draws again once there is room.
TEST(InstalledFonts, GlyphsAreCountedAndPastTheAccountDrawNothing) {
  ResetEngineState();
  TextSurface s(64, 64);
  EXPECT_EQ(DrawOnce(s, Spec(kStandardSansFace, 41), "A").glyphsRendered, 1);
  EXPECT_EQ(MemoryInUse(MemoryKind::Glyphs), SystemGlyphCacheBytes());
  EXPECT_GT(MemoryInUse(MemoryKind::Glyphs), 0);

  for (int32_t k = 0; k < kMemoryKindCount; ++k) {
    if (k == static_cast<int32_t>(MemoryKind::Glyphs)) continue;
    ReserveMemory(static_cast<MemoryKind>(k), std::min(kMemoryBounds[k], kMemoryTotalBound - MemoryInUseTotal()));
  }
  ASSERT_EQ(MemoryInUseTotal(), kMemoryTotalBound);
  TextSurface full(64, 64);
  DrawOnce(full, Spec(kStandardSansFace, 43), "B");
  EXPECT_TRUE(full.Ink().Empty());
  EXPECT_EQ(MemoryInUse(MemoryKind::Glyphs), SystemGlyphCacheBytes());

  ResetEngineState();
  ForceAllocationFailure(MemoryKind::Glyphs, true);
  TextSurface forced(64, 64);
  DrawOnce(forced, Spec(kStandardSansFace, 45), "C");
  EXPECT_TRUE(forced.Ink().Empty());
  EXPECT_EQ(SystemGlyphCacheBytes(), 0) << "without memory every font gives its glyphs back";
  EXPECT_EQ(MemoryInUse(MemoryKind::Glyphs), 0);
  ForceAllocationFailure(MemoryKind::Glyphs, false);
  DrawOnce(forced, Spec(kStandardSansFace, 45), "C");
  EXPECT_FALSE(forced.Ink().Empty());
  ResetEngineState();
}

TEST(InstalledFonts, AWesternFaceDrawsEachByteInCodePage1252) {
  // "éü" in code page 1252 are the bytes E9 FC, which CP932 would read as one
  // double-byte character; the Western face draws them as "e" and "u" wide,
  // with their marks above.
  FontSpec western = Spec("DejaVu Sans", 32);
  western.charset = kCharsetWestern;
  ScopedFont f(western);
  ASSERT_NE(f.id, 0);
  auto width = [&](const char* text) {
    int32_t w = -1;
    LayoutText(f.id, text, 1000, 0, [](const TextLine& l, void* user) { *static_cast<int32_t*>(user) = l.width; }, &w);
    return w;
  };
  EXPECT_EQ(width("\xE9\xFC"), width("eu"));
  EXPECT_GT(width("\x80"), 0);  // the euro sign of 0x80
  TextSurface accented(100, 50), plain(100, 50);
  FontTextOut(accented.target(), f.id, 0, 0, "\xE9\xFC", kTransparent);
  FontTextOut(plain.target(), f.id, 0, 0, "eu", kTransparent);
  EXPECT_LT(accented.Ink().top, plain.Ink().top);
  EXPECT_EQ(accented.Ink().bottom, plain.Ink().bottom);
  EXPECT_EQ(accented.Ink().left, plain.Ink().left);
}
