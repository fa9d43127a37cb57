// The draw types that compose a sprite of several blits: numbers from digit cels,
// the wipe, the debug marker and the image-font text.
#include <chrono>
#include <limits>

#include "draw/sys_text.h"
#include "events/draw_type_fixture.h"

namespace {

class DrawCelTypes : public DrawTypeTest {
 protected:
  // A colour that neither the cels nor the system font sheet use.
  static uint32_t Background() { return Pixel(0x301020); }

  // A digit sheet of 4 x 4 cels, 4 per row, 3 rows: cel n is filled with CelColour(n).
  static uint32_t CelColour(int32_t n) { return Code(n, n); }
  static int32_t DigitSheet() {
    return MakeImage(16, 12, [](int32_t x, int32_t y) { return CelColour(x / 4 + 4 * (y / 4)); });
  }
  static EventRecord& NumberSprite(int32_t type, int32_t value, float x = 40.0f) {
    SetSceneImages({DigitSheet()}, {0});
    EventRecord& r = Sprite(type, x, 10.0f, 4, 4);
    r.celsPerRow = 4;
    r.dGapSz = 2;
    r.l[0] = value;
    return r;
  }
  // Which cel fills the 4 x 4 box at (x, y) of the screen, -1 for none.
  static int32_t CelAt(int32_t x, int32_t y) {
    for (int32_t n = 0; n < 12; ++n) {
      bool all = true;
      for (int32_t j = 0; j < 4 && all; ++j)
        for (int32_t i = 0; i < 4 && all; ++i) all = At(x + i, y + j) == CelColour(n);
      if (all) return n;
    }
    return -1;
  }
};

}  // namespace

TEST_P(DrawCelTypes, NumbersPutTheOnesDigitAtThePositionAndTheRestToTheLeft) {
  NumberSprite(22, 0);
  EXPECT_PRED2(SameRect, DrawnBox(Background()), (PixelRect{40, 10, 44, 14}));
  EXPECT_EQ(CelAt(40, 10), 0);

  NumberSprite(22, -45);
  EXPECT_PRED2(SameRect, DrawnBox(Background()), (PixelRect{28, 10, 44, 14}));
  EXPECT_EQ(CelAt(40, 10), 5);
  EXPECT_EQ(CelAt(34, 10), 4);  // x - (w + gap)
  EXPECT_EQ(CelAt(28, 10), 10);  // the minus sign at x - 2 (w + gap)

  // The most negative value has ten digits and the sign.
  NumberSprite(22, INT32_MIN, 60.0f).dGapSz = 0;
  DrawnBox(Background());
  const char digits[] = "2147483648";
  for (int32_t j = 0; j < 10; ++j) EXPECT_EQ(CelAt(60 - 4 * j, 10), digits[9 - j] - '0') << "digit " << j;
  EXPECT_EQ(CelAt(20, 10), 10);
  NumberSprite(22, INT32_MAX, 60.0f).dGapSz = 0;
  EXPECT_EQ(DrawnBox(Background()).left, 24);

  // cAnimY moves the sheet's origin down: digit 1 then shows cel 5.
  NumberSprite(22, 1).cAnimY = 4;
  DrawnBox(Background());
  EXPECT_EQ(CelAt(40, 10), 5);
}

TEST_P(DrawCelTypes, NumbersWithoutCelsPerRowOrCelsOutsideTheSheetDrawNothing) {
  NumberSprite(22, 123).celsPerRow = 0;
  EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{});
  NumberSprite(32, 123).celsPerRow = 0;
  EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{});
  // With the origin a row down, digits 8 and 9 fall in a fourth row the
  // sheet does not have and draw nothing; the others are drawn.
  EventRecord& shifted = NumberSprite(22, 98);
  shifted.dGapSz = 0;
  shifted.cAnimY = 4;
  EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{});
  Ev(0).l[0] = 87;
  EXPECT_PRED2(SameRect, DrawnBox(Background()), (PixelRect{40, 10, 44, 14}));
  EXPECT_EQ(CelAt(40, 10), 11);
  // A cel size that does not fit the int32 range.
  EventRecord& r = NumberSprite(22, 5);
  r.celWidth = INT32_MAX;
  EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{});
}

TEST_P(DrawCelTypes, BlendedNumbersBlendEachDigit) {
  for (int32_t type : {31, 32}) {
    NumberSprite(type, -7).dBlend = 100;
    EXPECT_PRED2(SameRect, DrawnBox(Background()), (PixelRect{34, 10, 44, 14})) << "type " << type;
    if (type == 31) {
      EXPECT_EQ(CelAt(40, 10), 7);
      EXPECT_EQ(CelAt(34, 10), 10);
    }
    NumberSprite(type, -7).dBlend = 0;
    EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{}) << "type " << type;
  }
}

namespace {

struct WipeCase {
  const char* name;
  int32_t mode;
  int32_t w, h;
  int32_t p, s, g;
  std::vector<const char*> shown;  // per cel row: '#' shown, '.' not
};

const std::vector<WipeCase>& WipeCases() {
  static const std::vector<WipeCase> cases = {
      {"edges inward, wide", 0, 8, 4, 2, 0, 0, {"########", "##....##", "##....##", "########"}},
      {"edges inward, tall", 0, 4, 8, 2, 0, 0,
       {"####", "####", "#..#", "#..#", "#..#", "#..#", "####", "####"}},
      {"centred box", 1, 8, 4, 2, 0, 0, {"........", "..####..", "..####..", "........"}},
      {"strips bottom up", 2, 8, 4, 2, 1, 1, {"........", "........", "########", "########"}},
      {"strips top down", 3, 8, 4, 2, 1, 1, {"########", "########", "........", "........"}},
      {"strips top down, done", 3, 8, 4, 6, 1, 1, {"########", "########", "########", "########"}},
      {"strips from the left", 4, 8, 4, 3, 2, 2, {"###.....", "###.....", "###.....", "###....."}},
      {"strips from the right", 5, 8, 4, 3, 2, 2, {".....###", ".....###", ".....###", ".....###"}},
      {"strips of size 0", 2, 8, 4, 100, 0, 0, {"........", "........", "........", "........"}},
      {"left and right edges", 6, 8, 4, 2, 0, 0, {"##....##", "##....##", "##....##", "##....##"}},
      {"left and right edges meet", 6, 8, 4, 4, 0, 0, {"########", "########", "########", "########"}},
      {"left and right edges, past", 6, 8, 4, 50, 0, 0, {"########", "########", "########", "########"}},
      {"vertical band", 7, 8, 4, 2, 0, 0, {"..####..", "..####..", "..####..", "..####.."}},
      {"top and bottom edges", 8, 8, 4, 1, 0, 0, {"########", "........", "........", "########"}},
      {"horizontal band", 9, 8, 4, 1, 0, 0, {"........", "########", "########", "........"}},
      {"no progress", 6, 8, 4, 0, 0, 0, {"........", "........", "........", "........"}},
      {"negative progress", 0, 8, 4, -5, 0, 0, {"........", "........", "........", "........"}},
      {"unknown mode", 10, 8, 4, 50, 0, 0, {"........", "........", "........", "........"}},
  };
  return cases;
}

}  // namespace

TEST_P(DrawCelTypes, WipeRevealsTheCelPieceByPiece) {
  for (const WipeCase& c : WipeCases()) {
    SCOPED_TRACE(c.name);
    OneCodedImage();
    EventRecord& r = Sprite(24, 10.0f, 10.0f, c.w, c.h);
    r.dDwType = c.mode;
    r.dWaveSp = c.p;  // dDwSize
    r.dWaveMd = c.s;  // dLineIv
    r.dGapSz = c.g;
    const PixelRect box = DrawnBox(Background());
    if (!RectIsEmpty(box)) {
      EXPECT_GE(box.left, 10);
      EXPECT_GE(box.top, 10);
      EXPECT_LE(box.right, 10 + c.w);
      EXPECT_LE(box.bottom, 10 + c.h);
    }
    for (int32_t j = 0; j < c.h; ++j) {
      std::string row;
      for (int32_t i = 0; i < c.w; ++i) {
        const uint32_t p = At(10 + i, 10 + j);
        row += p == Code(i, j) ? '#' : p == Background() ? '.' : '?';
      }
      EXPECT_EQ(row, c.shown[static_cast<size_t>(j)]) << "row " << j;
    }
  }
}

TEST_P(DrawCelTypes, WipeOfOnePixelCelsAndHugeCelsStaysSafe) {
  OneCodedImage();
  // Halves of 0: the ratios are 0, nothing is divided by 0.
  for (int32_t mode : {0, 1}) {
    for (int32_t w : {1, 2}) {
      EventRecord& r = Sprite(24, 10.0f, 10.0f, w, 1);
      r.dDwType = mode;
      r.dWaveSp = 5;
      const PixelRect box = DrawnBox(Background());
      EXPECT_TRUE(RectIsEmpty(box) || (box.left >= 10 && box.right <= 10 + w && box.top == 10 && box.bottom == 11))
          << "mode " << mode << " width " << w << ": " << RectText(box);
    }
  }
  // A cel size from a script far beyond the picture: the strips that could
  // show lie inside it, and the rest is not walked through.
  const auto start = std::chrono::steady_clock::now();
  for (int32_t mode : {2, 3, 4, 5}) {
    EventRecord& r = Sprite(24, 10.0f, 10.0f, 8, 8);
    r.celWidth = r.celHeight = INT32_MAX;
    r.dDwType = mode;
    r.dWaveSp = INT32_MAX;
    r.dWaveMd = 1;
    r.dGapSz = 0;
    DrawnBox(Background());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_P(DrawCelTypes, MarkerShowsBoxHitBoxCrossAndLabel) {
  EventRecord& r = Sprite(37, 8.0f, 8.0f);
  r.dBMPID = -1;  // the marker reads no image
  r.dSXsiz = 20.0f;
  r.dSYsiz = 12.0f;
  r.cHitX1 = 2, r.cHitY1 = 10, r.cHitX2 = 10, r.cHitY2 = 11;
  r.cCentX = 5, r.cCentY = 4;
  r.cHitRan = 3;
  DrawnBox(Background());
  const uint32_t white = Pixel(0xFFFFFF), red = Pixel(0x0000FF), cyan = Pixel(0xFFFF00);
  EXPECT_EQ(At(28, 20), white);  // the box's far corner, inclusive
  EXPECT_EQ(At(8, 20), white);
  EXPECT_EQ(At(28, 16), white);
  EXPECT_EQ(At(18, 19), red);  // hit box (10, 18)-(18, 19)
  EXPECT_EQ(At(10, 18), red);
  EXPECT_EQ(At(13, 17), cyan);  // the cross at x + cCentX
  EXPECT_EQ(At(26, 12), cyan);  // and at y + cCentY
  // The label "0" after the lead-in cell covers (8, 8)-(24, 16), the cross with it.
  EXPECT_EQ(At(13, 15), Pixel(0x202020));
  EXPECT_EQ(At(23, 8), Pixel(0x606060));
  EXPECT_EQ(At(24, 8), white);  // the top edge goes on past the label
  EXPECT_EQ(At(24, 9), Background());
}

TEST_P(DrawCelTypes, MarkerLabelIsTheEventNumberOrDrawTextFormattedRestrictedly) {
  struct Case {
    const char* drawText;
    int32_t l0;
    const char* label;
  } const cases[] = {{"", 99, "1"}, {"L%d", 7, "L7"}, {"%s%s%n%f", 7, "%s%s%n%f"}, {"%05x%%", 255, "000ff%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawText);
    // All geometry at the label's corner, so that only the label shows.
    EventRecord& r = Ev(1);
    r = EventRecord{};
    r.kind = kKindSprite;
    r.dDrawFn = 37;
    r.dXdwpos = 4.0f;
    r.dYdwpos = 30.0f;
    std::strcpy(r.drawText, c.drawText);
    r.l[0] = c.l0;
    DrawnBox(Background(), 1);
    TestSurfacePtr marker = Snapshot();
    FillSurface(BackBuffer, nullptr, Background());
    DrawSysTextString(4, 30, c.label);
    EXPECT_TRUE(SameSurfacePixels(marker.get(), BackBuffer));
  }
  // A drawText of twelve bytes without NUL: the twelfth is cut off and written back.
  EventRecord& r = Sprite(37, 4.0f, 30.0f);
  r.dSXsiz = r.dSYsiz = 0.0f;
  std::memcpy(r.drawText, "ABCDEFGHIJKL", 12);
  DrawnBox(Background());
  TestSurfacePtr marker = Snapshot();
  EXPECT_EQ(std::string(Ev(0).drawText), "ABCDEFGHIJK");
  FillSurface(BackBuffer, nullptr, Background());
  DrawSysTextString(4, 30, "ABCDEFGHIJK");
  EXPECT_TRUE(SameSurfacePixels(marker.get(), BackBuffer));
}

TEST_P(DrawCelTypes, MarkerWithFarOffGeometryReturnsPromptly) {
  const auto start = std::chrono::steady_clock::now();
  EventRecord& r = Sprite(37, -3.0e9f, 3.0e9f);
  r.dSXsiz = std::numeric_limits<float>::infinity();
  r.dSYsiz = -3.0e9f;
  r.cHitX1 = INT32_MIN, r.cHitX2 = INT32_MAX, r.cHitY1 = INT32_MIN, r.cHitY2 = INT32_MAX;
  r.cCentX = INT32_MAX, r.cCentY = INT32_MIN;
  r.cHitRan = INT32_MAX;
  DrawnBox(Background());
  EventRecord& s = Sprite(37, 10.0f, 10.0f);
  s.dSXsiz = 3.0e9f, s.dSYsiz = 3.0e9f;
  s.cHitX1 = -2000000000, s.cHitX2 = 2000000000, s.cHitY1 = -2000000000, s.cHitY2 = 2000000000;
  EXPECT_FALSE(RectIsEmpty(DrawnBox(Background())));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_P(DrawCelTypes, TextTypeFormatsDrawTextWithL0InTheImageFont) {
  // A font sheet of 10 columns of 4 x 4 cels, codes 32 to 131.
  const int32_t sheet = MakeImage(40, 40, [](int32_t x, int32_t y) { return Code(x % 16, y % 16); });
  SetSceneImages({sheet}, {0});
  struct Case {
    const char* drawText;
    int32_t l0;
    const char* text;
  } const cases[] = {{"N%03d", 5, "N005"}, {"%s", 1, "%s"}, {"%c", 65, "A"}, {"", 5, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawText);
    EventRecord& r = Sprite(38, 6.0f, 20.0f, 4, 4);
    r.celsPerRow = 10;
    r.dGapSz = 1;
    std::strcpy(r.drawText, c.drawText);
    r.l[0] = c.l0;
    DrawnBox(Background());
    TestSurfacePtr drawn = Snapshot();
    FillSurface(BackBuffer, nullptr, Background());
    DrawImageFontString(6, 20, sheet, 10, 4, 4, 1, c.text);
    EXPECT_TRUE(SameSurfacePixels(drawn.get(), BackBuffer));
  }
  EventRecord& r = Sprite(38, 6.0f, 20.0f, 4, 4);
  r.celsPerRow = 0;
  std::strcpy(r.drawText, "ABC");
  EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{});
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawCelTypes, ::testing::Values(16, 32));
