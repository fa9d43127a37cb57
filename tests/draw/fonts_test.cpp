// The font list and the engine's text operations, on the fake glyph backend
// (fixed metrics, see support/fake_fonts.h).
#include "draw/fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "common/sjis.h"
#include "draw/image_fixture.h"
#include "support/fake_fonts.h"
#include "system/script_work.h"

namespace {

// A raw pixel value that differs from the colours the tests draw with, so Count(kPaper) equals the
// whole screen only while nothing has been drawn.
constexpr uint32_t kPaper = 0x123456;
// A COLORREF, with red in the low byte. Pixel() must convert it before it is compared with surface
// content.
constexpr int32_t kRed = 0x0000FF;

class EngineText : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // The fake backend stays installed until ImageTest::TearDown has run, so the screen is closed
    // while the fake is still in place.
    FakeFonts::Install();
    OpenScreen(32, 120, 80);
    FillSurface(BackBuffer, nullptr, kPaper);
  }
  void TearDown() override {
    ImageTest::TearDown();
    FakeFonts::Uninstall();
  }
  static uint32_t Pixel(uint32_t colorref) { return SurfacePixelFromColor(BackBuffer->format, colorref); }
  // Columns of the back buffer holding the pixel in row y.
  static std::string Row(int32_t y, uint32_t pixel, int32_t from = 0, int32_t to = 120) {
    // The range is half open: from 0 to 22 gives 22 characters, '#' where the pixel matches and
    // '.' elsewhere.
    std::string s;
    for (int32_t x = from; x < to; ++x) s += GetSurfacePixel(BackBuffer, x, y) == pixel ? '#' : '.';
    return s;
  }
  static int32_t Count(uint32_t pixel) {
    int32_t n = 0;
    for (int32_t y = 0; y < BackBuffer->height; ++y)
      for (int32_t x = 0; x < BackBuffer->width; ++x) n += GetSurfacePixel(BackBuffer, x, y) == pixel;
    return n;
  }
};

TEST(StandardFaces, AreTheJapaneseNamesInCp932) {
  EXPECT_EQ(Cp932ToUtf8(kStandardSerifFace), "標準明朝");
  EXPECT_EQ(Cp932ToUtf8(kStandardSansFace), "標準ゴシック");
}

TEST_F(EngineText, FontListTakesTheEnumeratedFacesAndTheirKinds) {
  voDraw::InitFontList();
  ASSERT_EQ(FontListCount, 3);
  EXPECT_STREQ(FontList[0].face, "FakeGothic");
  EXPECT_EQ(FontList[0].kind, kFontKindShiftJis);
  EXPECT_EQ(FontList[1].kind, kFontKindSymbol);
  EXPECT_EQ(FontList[1].charset, kCharsetSymbol);
  EXPECT_EQ(FontList[2].kind, kFontKindOther);
  // The entry after the last face is marked free and has an empty name.
  EXPECT_EQ(FontList[3].kind, kFontKindFree);
  EXPECT_EQ(FontList[3].face[0], '\0');

  std::vector<std::pair<std::string, uint8_t>> many;
  for (int32_t i = 0; i < 250; ++i) many.emplace_back("Face" + std::to_string(i), 0);
  FakeFonts::SetFaces(many);
  // Filling the list again replaces the earlier faces instead of adding to them, and stops at the
  // table size.
  voDraw::InitFontList();
  EXPECT_EQ(FontListCount, kFontListSize);
  EXPECT_STREQ(FontList[199].face, "Face199");
  // A face beyond the first 200 is not listed: the standard sans face stands in.
  voDraw::CreateNamedFont("Face230", 16, 0, 0, 0, 0);
  EXPECT_STREQ(FakeFonts::LastSpec().face, kStandardSansFace);
  voDraw::ReleaseFont();
}

TEST_F(EngineText, CreateFontSetsTheFieldsOfTheBlock) {
  // The order of the rows matters, because a face number other than 0 or 1 keeps the name of the
  // previous creation: empty in the first row, serif in the third. Escapement is in tenths of a
  // degree, so 45 becomes 450. Italic and underline keep only their low byte, so 0x101 gives 1 and
  // 0x100 gives 0.
  struct Case {
    int32_t face, height, angle, bold, italic, underline;
    const char* wantFace;
    int32_t wantWeight, wantEscapement;
    uint8_t wantItalic, wantUnderline;
  } cases[] = {
      {5, 16, 0, 0, 0, 0, "", 400, 0, 0, 0},  // before any creation: no face name
      {0, -20, 45, 1, 1, 0, kStandardSerifFace, 700, 450, 1, 0},
      {5, 24, 0, 2, 0x101, 0x100, kStandardSerifFace, 0, 0, 1, 0},  // keeps the face; bold 2 is weight 0
      {1, 12, -30, 0, 0, 1, kStandardSansFace, 400, -300, 0, 1},
  };
  for (const Case& c : cases) {
    voDraw::CreateFont(c.face, c.height, c.angle, c.bold, c.italic, c.underline);
    const FontSpec& s = FakeFonts::LastSpec();
    EXPECT_STREQ(s.face, c.wantFace) << c.face;
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.weight, c.wantWeight);
    EXPECT_EQ(s.escapement, c.wantEscapement);
    EXPECT_EQ(s.italic, c.wantItalic);
    EXPECT_EQ(s.underline, c.wantUnderline);
    EXPECT_EQ(s.charset, kCharsetShiftJis);
    voDraw::ReleaseFont();
  }
}

TEST_F(EngineText, CreateNamedFontTakesTheCharsetOfTheList) {
  voDraw::InitFontList();
  // The name has 29 + 2 + 2 = 33 bytes, and its first 31 end exactly after the first double-byte
  // character.
  const std::string dbcs31 = std::string(29, 'x') + "\x82\xA0" + "\x82\xA2";  // the second character at 31..32
  struct Case {
    std::string name;
    std::string wantFace;
    uint8_t wantCharset;
  } cases[] = {
      {"FakeSans", "FakeSans", kCharsetWestern},
      {"FakeSymbol", "FakeSymbol", kCharsetSymbol},
      {"fakesans", kStandardSansFace, kCharsetShiftJis},  // byte for byte
      {"Missing", kStandardSansFace, kCharsetShiftJis},
      {"", kStandardSansFace, kCharsetShiftJis},  // not the first free entry's charset 0
  };
  // Only an exact match in the list keeps the requested name and its charset; any miss falls back
  // to the standard sans face with the Shift-JIS charset.
  for (const Case& c : cases) {
    voDraw::CreateNamedFont(c.name.c_str(), 16, 0, 0, 0, 0);
    EXPECT_EQ(std::string(FakeFonts::LastSpec().face), c.wantFace) << c.name;
    EXPECT_EQ(FakeFonts::LastSpec().charset, c.wantCharset) << c.name;
    voDraw::ReleaseFont();
  }
  // Long names are cut to 31 bytes, never inside a double-byte character.
  FakeFonts::SetFaces({{std::string(31, 'L'), 0}, {std::string(29, 'x') + "\x82\xA0", 0}});
  voDraw::InitFontList();
  voDraw::CreateNamedFont(std::string(40, 'L').c_str(), 16, 0, 0, 0, 0);
  EXPECT_EQ(std::string(FakeFonts::LastSpec().face), std::string(31, 'L'));
  // The 40-byte name matches the 31-byte entry only if it is cut before the lookup. A miss would
  // have given the Shift-JIS charset.
  EXPECT_EQ(FakeFonts::LastSpec().charset, kCharsetWestern);
  voDraw::ReleaseFont();
  voDraw::CreateNamedFont(dbcs31.c_str(), 16, 0, 0, 0, 0);
  EXPECT_EQ(std::string(FakeFonts::LastSpec().face), std::string(29, 'x') + "\x82\xA0");
  voDraw::ReleaseFont();
}

TEST_F(EngineText, AFontHoldsTheTargetUntilItsRelease) {
  voDraw::CreateFont(1, 16, 0, 0, 0, 0);
  EXPECT_EQ(FakeFonts::OpenNow(), 1);
  // Creating a font takes the target's device context and keeps it, so ReleaseFont must follow
  // before other code can reach the pixels.
  EXPECT_EQ(TextDCHeld, 1);
  EXPECT_FALSE(voDraw::GetBackBufferDC());  // the pixels are held
  voDraw::CreateFont(1, 16, 0, 0, 0, 0);     // a second creation releases the first
  EXPECT_EQ(FakeFonts::OpenNow(), 1);
  voDraw::ReleaseFont();
  EXPECT_EQ(FakeFonts::OpenNow(), 0);
  EXPECT_FALSE(RenderTarget->locked);
  voDraw::ReleaseFont();  // a second release does nothing
  voDraw::TextOut(0, 0, "A");  // no font: nothing drawn
  EXPECT_EQ(Count(kPaper), 120 * 80);
}

TEST_F(EngineText, TextOutDrawsBlackOnWhiteUntilColoursAreSet) {
  voDraw::CreateFont(1, 16, 0, 0, 0, 0);
  voDraw::TextOut(2, 3, "AB");
  // At height 16 a glyph cell is 8 pixels wide with 7 columns of ink, so two letters from x = 2
  // cover columns 2..17. The cell's top row holds no ink and shows the background alone.
  EXPECT_EQ(Row(10, Pixel(0x000000), 0, 22), "..#######.#######.....");
  EXPECT_EQ(Row(3, Pixel(0xFFFFFF), 0, 22), "..################....");
  voDraw::SetTextColors(kRed, 0x00FF00, 1);
  voDraw::TextOut(2, 30, "A");
  EXPECT_EQ(Row(31, Pixel(kRed), 0, 12), "..#######...");
  // The last argument of 1 makes the background transparent, so the green is never painted.
  EXPECT_EQ(Count(Pixel(0x00FF00)), 0);
  voDraw::ReleaseFont();
  // Each creation starts from the default colours again.
  voDraw::CreateFont(1, 16, 0, 0, 0, 0);
  voDraw::TextOut(60, 3, "A");
  EXPECT_EQ(Row(3, Pixel(0xFFFFFF), 58, 70), "..########..");
  voDraw::ReleaseFont();
}

TEST_F(EngineText, DrawTextAlignedAndMeasureText) {
  voDraw::CreateFont(1, 16, 0, 0, 0, 0);
  voDraw::SetTextColors(kRed, 0, 1);
  // At 8 pixels per character a 40-pixel line holds five, so the text wraps into two lines of 16.
  // Measuring draws nothing.
  EXPECT_EQ(voDraw::MeasureText(0, 0, 40, 80, "AB CD EF GH"), 32);  // "AB CD", "EF GH"
  EXPECT_EQ(Count(Pixel(kRed)), 0);
  voDraw::DrawTextAligned(0, 0, 40, 80, "A&B", 3);  // no such alignment
  EXPECT_EQ(Count(Pixel(kRed)), 0);
  voDraw::DrawTextAligned(0, 0, 40, 80, "A&B", 2);
  // Alignment 2 is right: three characters take 24 pixels and start at 40 - 24 = 16. The ampersand
  // is drawn as a character of its own, not taken as an underline prefix.
  EXPECT_EQ(Row(5, Pixel(kRed), 0, 40), std::string(16, '.') + "#######.#######.#######.");
  voDraw::DrawTextAligned(0, 20, 40, 80, "AB", 1);
  // Alignment 1 is centred: 16 pixels of text in 40 leave 12 on either side.
  EXPECT_EQ(Row(25, Pixel(kRed), 0, 40), std::string(12, '.') + "#######.#######." + std::string(12, '.'));
  voDraw::ReleaseFont();
}

TEST_F(EngineText, AFaceListedWithAnotherCharacterSetDrawsItsOwnBytes) {
  // E9 FC: one double-byte character in the Shift-JIS face, two characters
  // ("éü" in code page 1252) in the Western one.
  voDraw::InitFontList();
  struct Case {
    const char* face;
    const char* row;
  } cases[] = {{"FakeGothic", "..###############....."}, {"FakeSans", "..#######.#######....."}};
  for (const Case& c : cases) {
    FillSurface(BackBuffer, nullptr, kPaper);
    voDraw::CreateNamedFont(c.face, 16, 0, 0, 0, 0);
    voDraw::TextOut(2, 3, "\xE9\xFC");
    EXPECT_EQ(Row(10, Pixel(0x000000), 0, 22), c.row) << c.face;
    voDraw::ReleaseFont();
  }
}

TEST_F(EngineText, TextChargesTheGlyphsItMeasuresAndDrawsAndTheFontsItCreates) {
  auto used = [](auto&& operation) {
    BeginScriptFrame();
    operation();
    return kScriptWorkPerFrame - ScriptWorkLeft;
  };
  auto create = [](int32_t height) { return [height] { voDraw::CreateFont(1, height, 0, 0, 0, 0); }; };
  // A font made new costs its creation; the same font again costs far less.
  EXPECT_GE(used(create(16)), kWorkPerFontCreated);
  voDraw::ReleaseFont();
  EXPECT_LT(used(create(16)), kWorkPerFontCreated / 10);

  const std::string words = "AB CD EF GH IJ KL MN OP QR ST UV WX";  // 24 letters, 6 lines of 40 pixels
  const int64_t measured = used([&] { voDraw::MeasureText(0, 0, 40, 80, words.c_str()); });
  EXPECT_GE(measured, 24 * kWorkPerGlyphMeasured);
  EXPECT_LT(measured, 24 * kWorkPerGlyphDrawn);
  const int64_t longer = used([&] { voDraw::MeasureText(0, 0, 40, 80, (words + " " + words).c_str()); });
  EXPECT_GE(longer, 2 * measured - kWorkPerGlyphMeasured);
  EXPECT_GE(used([&] { voDraw::DrawTextAligned(0, 0, 120, 80, words.c_str(), 0); }), 24 * kWorkPerGlyphDrawn);
  voDraw::ReleaseFont();

  // A large glyph costs its pixels.
  voDraw::CreateFont(1, 16, 0, 0, 0, 0);
  const int64_t small = used([] { voDraw::TextOut(0, 0, "A"); });
  voDraw::ReleaseFont();
  voDraw::CreateFont(1, 160, 0, 0, 0, 0);
  const int64_t large = used([] { voDraw::TextOut(0, 0, "A"); });
  voDraw::ReleaseFont();
  EXPECT_GT(large, 10 * small);
}

// The text block's fit as the steps say it: drop the first character (two
// bytes for a lead byte) and measure again, while the text is too tall.
int64_t DropOneAndMeasure(int32_t width, const std::string& text, int64_t maxHeight) {
  size_t dropped = 0;
  while (dropped < text.size() && voDraw::MeasureText(0, 0, width, 80, text.c_str() + dropped) > maxHeight) {
    const bool pair = IsSjisLeadByte(static_cast<uint8_t>(text[dropped])) && dropped + 1 < text.size();
    dropped += pair ? 2 : 1;
  }
  return static_cast<int64_t>(dropped);
}

TEST_F(EngineText, FitTextTailDropsWhatTheDropOneAndMeasureLoopDrops) {
  const char* pieces[] = {"A", "B", "CD", " ", "  ", "\n", "\r\n", "\x82\xA0", "\x88\x9F", "\xE9\xFC", "\x82", "&"};
  const int32_t heights[] = {16, 8, 24, -12, 1, 0};
  std::mt19937 random(20270103);
  for (int32_t round = 0; round < 3000; ++round) {
    std::string text;
    const int32_t n = static_cast<int32_t>(random() % (round % 10 == 0 ? 400 : 60));
    for (int32_t i = 0; i < n; ++i) text += pieces[random() % std::size(pieces)];
    const int32_t height = heights[random() % std::size(heights)];
    const int32_t width = static_cast<int32_t>(random() % 90);
    const int64_t maxHeight = static_cast<int64_t>(random() % 120) - 10;
    voDraw::CreateFont(1, height, 0, 0, 0, 0);
    const int64_t want = DropOneAndMeasure(width, text, maxHeight);
    ASSERT_EQ(voDraw::FitTextTail(0, width, text.c_str(), maxHeight), want)
        << "text \"" << text << "\" height " << height << " width " << width << " max " << maxHeight;
    voDraw::ReleaseFont();
  }
  // Without a font nothing is too tall; any height beyond MeasureText's range always fits.
  EXPECT_EQ(voDraw::FitTextTail(0, 40, "AB CD EF", 0), 0);
  voDraw::CreateFont(1, 16, 0, 0, 0, 0);
  EXPECT_EQ(voDraw::FitTextTail(0, 8, std::string(300, 'A').append(" B").c_str(), int64_t{1} << 40), 0);
  EXPECT_EQ(voDraw::FitTextTail(0, 8, "AB CD", -1), 5);
  voDraw::ReleaseFont();
}

}  // namespace
