// The draw types across both colour depths: which image copy and source each
// reads, where it draws, and the refusals of bad fields from scripts.
#include <cmath>
#include <limits>

#include "draw/blenders.h"
#include "draw/blits.h"
#include "draw/rotozoom.h"
#include "events/draw_type_fixture.h"

namespace {

enum class Copy { First, Second };

struct TypeCase {
  int32_t type;
  Copy copy;         // the image copy the type reads
  bool readsSource;  // whether dDrawX1..dDrawY2 choose what is drawn
  PixelRect box;     // what it changes for the standard sprite
  void (*setup)(EventRecord&);
};

// The standard sprite: an 8 x 8 cel of a 16 x 16 image at (20, 16), drawn
// 16 x 16 by the zoom types, l0 = 1 for the numbers.
constexpr PixelRect kCel{20, 16, 28, 24};
constexpr PixelRect kZoomed{16, 12, 32, 28};
constexpr PixelRect kScreen{0, 0, 64, 48};

const TypeCase kTypeCases[] = {
    {0, Copy::First, true, kCel, nullptr},
    {1, Copy::First, true, kCel, nullptr},
    {2, Copy::Second, true, kZoomed, nullptr},
    {3, Copy::Second, true, kZoomed, nullptr},
    {4, Copy::Second, true, kCel, nullptr},
    {5, Copy::Second, true, kCel, nullptr},
    {6, Copy::Second, true, kCel, nullptr},
    {7, Copy::Second, true, kCel, nullptr},
    {8, Copy::First, true, kCel, nullptr},
    {9, Copy::First, true, kScreen, nullptr},
    {10, Copy::First, true, kCel, nullptr},
    {11, Copy::First, true, {20, 17, 28, 24}, nullptr},  // row 0 is never drawn
    {12, Copy::First, true, kCel, nullptr},
    {13, Copy::First, true, {20, 16, 28, 25}, nullptr},
    {14, Copy::First, true, kCel, nullptr},  // dHalfAB is 1
    {16, Copy::Second, true, kZoomed, nullptr},
    {17, Copy::Second, true, kZoomed, nullptr},
    {18, Copy::Second, true, kZoomed, nullptr},
    {20, Copy::Second, true, kCel, nullptr},
    {21, Copy::Second, true, kCel, nullptr},
    {22, Copy::First, false, kCel, [](EventRecord& r) { r.l[0] = 1; }},
    {23, Copy::Second, true, kZoomed, nullptr},
    {24, Copy::First, true, kCel, [](EventRecord& r) { r.dDwType = 6, r.dWaveSp = 4; }},
    {25, Copy::First, true, kScreen, nullptr},
    {26, Copy::First, true, kScreen, nullptr},
    {27, Copy::First, true, kScreen, nullptr},
    {28, Copy::First, true, kScreen, nullptr},
    {29, Copy::Second, true, kCel, nullptr},
    {30, Copy::Second, true, kCel, nullptr},
    {31, Copy::First, false, kCel, [](EventRecord& r) { r.l[0] = 1; }},
    {32, Copy::First, false, kCel, [](EventRecord& r) { r.l[0] = 1; }},
    {33, Copy::Second, true, kZoomed, nullptr},
    {34, Copy::Second, true, kZoomed, nullptr},
    {38, Copy::First, false, kCel, [](EventRecord& r) { std::strcpy(r.drawText, "!"); }},
    {39, Copy::First, true, kCel, nullptr},
};

class DrawTypes : public DrawTypeTest {
 protected:
  static EventRecord& StandardSprite(const TypeCase& c) {
    EventRecord& r = Sprite(c.type, 20.0f, 16.0f);
    if (c.setup) c.setup(r);
    return r;
  }
  // A dark grey, in the format of the screen the test opened.
  static uint32_t Background() { return Pixel(0x202020); }
};

}  // namespace

TEST_P(DrawTypes, EachTypeReadsItsCopyAndDrawsWhereItShould) {
  for (const TypeCase& c : kTypeCases) {
    SCOPED_TRACE("draw type " + std::to_string(c.type));
    const int32_t first = CodedImage(), second = CodedImage();
    SetSceneImages({first}, {second});
    StandardSprite(c);
    EXPECT_PRED2(SameRect, DrawnBox(Background()), c.box) << RectText(DrawnBox(Background()));

    // Only the copy the type reads matters.
    SetSceneImages({c.copy == Copy::First ? 0 : first}, {c.copy == Copy::Second ? 0 : second});
    StandardSprite(c);
    EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{}) << "without its copy";
    SetSceneImages({c.copy == Copy::First ? first : 0}, {c.copy == Copy::Second ? second : 0});
    StandardSprite(c);
    EXPECT_PRED2(SameRect, DrawnBox(Background()), c.box) << "with its copy alone";
    voDraw::ReleaseObject(first);
    voDraw::ReleaseObject(second);
  }
}

TEST_P(DrawTypes, AnImageNumberOutsideTheSceneDrawsNothing) {
  OneCodedImage();
  for (const TypeCase& c : kTypeCases) {
    for (int32_t image : {1, -1, 1000, INT32_MAX, INT32_MIN}) {
      StandardSprite(c).dBMPID = image;
      EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{}) << "draw type " << c.type << " image " << image;
    }
  }
  // No scene images at all.
  ImageSlotTable.clear();
  for (const TypeCase& c : kTypeCases) {
    StandardSprite(c);
    EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{}) << "draw type " << c.type;
  }
}

TEST_P(DrawTypes, ASourceRectangleNotInsideTheImageDrawsNothing) {
  OneCodedImage();
  struct Bad {
    int32_t x1, y1, x2, y2;
  } const bad[] = {{0, 0, 17, 8}, {-1, 0, 8, 8}, {0, -8, 8, 8}, {0, 0, 8, 17}, {8, 0, 8, 8}, {4, 4, 2, 8},
                   {INT32_MIN, 0, INT32_MAX, 8}};
  for (const TypeCase& c : kTypeCases) {
    if (!c.readsSource) continue;
    for (const Bad& b : bad) {
      EventRecord& r = StandardSprite(c);
      r.dDrawX1 = b.x1, r.dDrawY1 = b.y1, r.dDrawX2 = b.x2, r.dDrawY2 = b.y2;
      EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{})
          << "draw type " << c.type << " source " << RectText({b.x1, b.y1, b.x2, b.y2});
    }
  }
}

TEST_P(DrawTypes, PositionsFarOffTheScreenDrawNothingAndDoNotWrap) {
  OneCodedImage();
  for (const TypeCase& c : kTypeCases) {
    if (SameRect(c.box, kScreen)) continue;  // the screen-filling types ignore the position
    for (float pos : {3.0e9f, -3.0e9f, 2147483520.0f, std::numeric_limits<float>::quiet_NaN()}) {
      EventRecord& r = StandardSprite(c);
      r.dXdwpos = r.dYdwpos = pos;
      EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{}) << "draw type " << c.type << " at " << pos;
    }
  }
}

TEST_P(DrawTypes, KeyedTypesLeaveKeyPixelsAndTheOpaqueTypeCopiesThem) {
  // Pixel (1, 1) of the cel is the colour key 0.
  const int32_t img = MakeImage(16, 16, [](int32_t x, int32_t y) { return x == 1 && y == 1 ? 0u : Code(x, y); });
  SetSceneImages({img}, {img});
  Sprite(0, 20.0f, 16.0f);
  DrawnBox(Background());
  EXPECT_EQ(At(21, 17), Background());
  EXPECT_EQ(At(22, 17), Code(2, 1));
  Sprite(1, 20.0f, 16.0f);
  DrawnBox(Background());
  EXPECT_EQ(At(21, 17), 0u);
  EXPECT_EQ(At(20, 16), Code(0, 0));
  EXPECT_EQ(At(27, 23), Code(7, 7));
}

TEST_P(DrawTypes, OddAndEvenTypesDrawOnAlternateFrames) {
  OneCodedImage();
  struct Case {
    int32_t type;
    int32_t halfAB;
    bool draws;
  } const cases[] = {{14, 1, true}, {14, 0, false}, {15, 1, false}, {15, 0, true},
                     {18, 1, true}, {18, 0, false}, {19, 1, false}, {19, 0, true}};
  for (const Case& c : cases) {
    dHalfAB = c.halfAB;
    Sprite(c.type, 20.0f, 16.0f);
    EXPECT_EQ(!RectIsEmpty(DrawnBox(Background())), c.draws) << "type " << c.type << " dHalfAB " << c.halfAB;
  }
}

TEST_P(DrawTypes, BlendsReachIntoAViewClipThatStartsInsideTheSprite) {
  OneCodedImage();
  // A view clip whose left and top lie inside the sprite: what lies inside the
  // clip is blended, nothing outside it changes.
  for (int32_t type : {4, 5, 20, 21, 17, 23, 33, 34, 29, 30}) {
    voDraw::SetClipRect(22, 18, 64, 48);
    const TypeCase* c = nullptr;
    for (const TypeCase& k : kTypeCases)
      if (k.type == type) c = &k;
    ASSERT_NE(c, nullptr);
    StandardSprite(*c);
    const PixelRect expected = IntersectRects(c->box, ClipRect);
    EXPECT_PRED2(SameRect, DrawnBox(Background()), expected) << "type " << type;
  }
}

TEST_P(DrawTypes, BlendedTypesUseTheLevelAndStayInsideTheCelBox) {
  OneCodedImage();
  // A source twice the cel: only the cel box w x h is blended.
  EventRecord& r = Sprite(4, 20.0f, 16.0f, 16, 16);
  r.celWidth = r.celHeight = 8;
  r.dBlend = 30;
  EXPECT_PRED2(SameRect, DrawnBox(Background()), kCel);
  TestSurfacePtr drawn = Snapshot();
  // The same as the alpha blender by 30 x 0.01 (single precision) of the cel
  // straight onto the screen.
  FillSurface(BackBuffer, nullptr, Background());
  const int32_t second = ImageSlotTable[1];
  const float level = 30.0f * 0.01f;
  if (GetParam() == 16)
    voDraw::AlphaBlend16(20, 16, level, second, 0, 0, 8, 8);
  else
    voDraw::AlphaBlend32(20, 16, level, second, 0, 0, 8, 8);
  EXPECT_TRUE(SameSurfacePixels(drawn.get(), BackBuffer));

  // Levels beyond 0..100 percent are not limited: the blender extrapolates
  // and each channel saturates (a negative one to max), so the cel shows.
  for (int32_t blend : {250, -50}) {
    Sprite(4, 20.0f, 16.0f).dBlend = blend;
    EXPECT_PRED2(SameRect, DrawnBox(Background()), kCel) << blend;
    TestSurfacePtr beyond = Snapshot();
    FillSurface(BackBuffer, nullptr, Background());
    const float beyondLevel = static_cast<float>(blend) * 0.01f;
    if (GetParam() == 16)
      voDraw::AlphaBlend16(20, 16, beyondLevel, second, 0, 0, 8, 8);
    else
      voDraw::AlphaBlend32(20, 16, beyondLevel, second, 0, 0, 8, 8);
    EXPECT_TRUE(SameSurfacePixels(beyond.get(), BackBuffer)) << blend;
  }
  Sprite(20, 20.0f, 16.0f).dBlend = INT32_MIN;
  EXPECT_PRED2(SameRect, DrawnBox(Background()), kCel);
}

TEST_P(DrawTypes, ZoomTypesStretchAboutTheCelBox) {
  OneCodedImage();
  Sprite(3, 20.0f, 16.0f);
  DrawnBox(Background());
  for (int32_t j = 0; j < 8; ++j)
    for (int32_t i = 0; i < 8; ++i) {
      ASSERT_EQ(At(16 + 2 * i, 12 + 2 * j), Code(i, j)) << i << ", " << j;
      ASSERT_EQ(At(17 + 2 * i, 13 + 2 * j), Code(i, j)) << i << ", " << j;
    }
  // An odd growth: the shift is (W - w) >> 1, so 9 - 8 moves nothing and 7 - 8 moves one right.
  Sprite(3, 20.0f, 16.0f).dSXsiz = 9.0f;
  EXPECT_EQ(DrawnBox(Background()).left, 20);
  Sprite(3, 20.0f, 16.0f).dSXsiz = 7.0f;
  EXPECT_EQ(DrawnBox(Background()).left, 21);
  // The shift comes off the float position before the truncation: 3.5 - 10
  // lands at -6, so screen column 0 shows stretched column 6 (source column 1).
  Sprite(3, 3.5f, 16.0f).dSXsiz = 28.0f;
  DrawnBox(Background());
  EXPECT_EQ(At(0, 12), Code(1, 0));
}

TEST_P(DrawTypes, ZoomSizesBeyondTheGameOrBelowOnePixelDrawNothing) {
  OneCodedImage();
  struct Case {
    float w, h;
    bool draws;
  } const cases[] = {{64.0f, 48.0f, true},  {65.0f, 16.0f, false}, {16.0f, 49.0f, false},
                     {64.5f, 16.0f, false}, {0.0f, 16.0f, false},  {16.0f, -3.0f, false},
                     {0.9f, 16.0f, false},  {std::numeric_limits<float>::quiet_NaN(), 16.0f, false},
                     {std::numeric_limits<float>::infinity(), 16.0f, false}};
  for (int32_t type : {2, 3, 16, 17, 18, 23, 33, 34}) {
    for (const Case& c : cases) {
      EventRecord& r = Sprite(type, 20.0f, 16.0f);
      r.dSXsiz = c.w;
      r.dSYsiz = c.h;
      EXPECT_EQ(!RectIsEmpty(DrawnBox(Background())), c.draws) << "type " << type << " size " << c.w << " x " << c.h;
    }
  }
}

TEST_P(DrawTypes, AnglesTurnTheOtherWayRoundAndAreMaskedToTheCircle) {
  OneCodedImage();
  auto reference = [&](int32_t degrees) {
    FillSurface(BackBuffer, nullptr, Background());
    const int32_t second = ImageSlotTable[1];
    if (GetParam() == 16)
      voDraw::RotateBlit16(20, 16, 28, 24, degrees, second, 0, 0, 8, 8);
    else
      voDraw::RotateBlit32(20, 16, 28, 24, degrees, second, 0, 0, 8, 8);
    return DrawTypeTest::Snapshot();
  };
  struct Case {
    int32_t angle;
    int32_t units;
    int32_t degrees;
    int32_t writtenBack;
  } const cases[] = {{64, 256, 270, 64},    {0, 256, 0, 0},        {256, 256, 0, 0},      {320, 256, 270, 64},
                     {-192, 256, 270, 64},  {192, 256, 90, 192},   {1024, 4096, 270, 1024},
                     {1, 4096, 359, 1},     {INT32_MIN, 256, 0, 0}};
  for (const Case& c : cases) {
    SetAngleUnits(c.units);
    TestSurfacePtr expected = reference(c.degrees);
    EventRecord& r = Sprite(6, 20.0f, 16.0f);
    r.dAngle = c.angle;
    DrawnBox(Background());
    EXPECT_TRUE(SameSurfacePixels(expected.get(), BackBuffer)) << "dAngle " << c.angle << " of " << c.units;
    EXPECT_EQ(Ev(0).dAngle, c.writtenBack);
  }
  // Angle 0 is the cel as it stands.
  SetAngleUnits(256);
  Sprite(6, 20.0f, 16.0f);
  DrawnBox(Background());
  TestSurfacePtr turned = Snapshot();
  Sprite(0, 20.0f, 16.0f);
  DrawnBox(Background());
  EXPECT_TRUE(SameSurfacePixels(turned.get(), BackBuffer));
}

TEST_P(DrawTypes, RotoZoomLimitsTheZoomAndWritesItBack) {
  OneCodedImage();
  Sprite(6, 20.0f, 16.0f).dAngle = 32;
  DrawnBox(Background());
  TestSurfacePtr unzoomed = Snapshot();

  EventRecord& r = Sprite(7, 20.0f, 16.0f);
  r.dAngle = 32;
  r.dZoom = 150.0f;
  DrawnBox(Background());
  EXPECT_EQ(Ev(0).dZoom, 100.0f);
  EXPECT_TRUE(SameSurfacePixels(unzoomed.get(), BackBuffer));

  struct Case {
    int32_t type;
    float zoom;
    float writtenBack;
    bool draws;
  } const cases[] = {{7, 0.0f, 1.0f, true},    {7, -20.0f, 1.0f, true}, {7, 50.0f, 50.0f, true},
                     {29, -5.0f, 0.0f, false}, {29, 0.0f, 0.0f, false}, {29, 150.0f, 100.0f, true},
                     {30, -5.0f, 0.0f, false}, {30, 0.0f, 0.0f, false}, {30, 50.0f, 50.0f, true}};
  for (const Case& c : cases) {
    Sprite(c.type, 20.0f, 16.0f).dZoom = c.zoom;
    EXPECT_EQ(!RectIsEmpty(DrawnBox(Background())), c.draws) << "type " << c.type << " zoom " << c.zoom;
    EXPECT_EQ(Ev(0).dZoom, c.writtenBack) << "type " << c.type << " zoom " << c.zoom;
  }
  // Half the size is centred in the cel box.
  Sprite(7, 20.0f, 16.0f).dZoom = 50.0f;
  EXPECT_PRED2(SameRect, DrawnBox(Background()), (PixelRect{22, 18, 26, 22}));
  for (int32_t type : {7, 29, 30}) {
    Sprite(type, 20.0f, 16.0f).dZoom = std::numeric_limits<float>::quiet_NaN();
    EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{}) << "type " << type;
  }  // Written back also when the image number names no image.
  EventRecord& missing = Sprite(7, 20.0f, 16.0f);
  missing.dBMPID = 9;
  missing.dZoom = 150.0f;
  missing.dAngle = AngleUnits + 3;
  DrawnBox(Background());
  EXPECT_EQ(Ev(0).dZoom, 100.0f);
  EXPECT_EQ(Ev(0).dAngle, 3);
}

TEST_P(DrawTypes, RowEffectsKeepTheirParameters) {
  OneCodedImage();
  Sprite(0, 20.0f, 16.0f);
  DrawnBox(Background());
  TestSurfacePtr plain = Snapshot();

  EventRecord& mosaic = Sprite(10, 20.0f, 16.0f);
  mosaic.dWaveSp = -3;  // dDwSize
  DrawnBox(Background());
  EXPECT_EQ(Ev(0).dWaveSp, 1);
  EXPECT_TRUE(SameSurfacePixels(plain.get(), BackBuffer));

  Sprite(10, 20.0f, 16.0f).dWaveSp = 2;  // rows 0, 0, 2, 2, ...
  DrawnBox(Background());
  EXPECT_EQ(At(20, 17), Code(0, 0));
  EXPECT_EQ(At(20, 19), Code(0, 2));

  EventRecord& lines = Sprite(11, 20.0f, 16.0f);
  lines.dWaveMd = 0;  // dLineIv: every row but the first, not written back
  EXPECT_PRED2(SameRect, DrawnBox(Background()), (PixelRect{20, 17, 28, 24}));
  EXPECT_EQ(Ev(0).dWaveMd, 0);
  Sprite(11, 20.0f, 16.0f).dWaveMd = 3;
  DrawnBox(Background());
  EXPECT_EQ(At(20, 19), Code(0, 3));
  EXPECT_EQ(At(20, 18), Background());

  Sprite(12, 20.0f, 16.0f).dGapSz = 0;  // no jitter
  DrawnBox(Background());
  EXPECT_TRUE(SameSurfacePixels(plain.get(), BackBuffer));
  EventRecord& wave = Sprite(8, 20.0f, 16.0f);
  wave.dWaveWt = 3;  // amplitude: row 0 moves by trunc(3 cos 0) = 3
  wave.dWaveSz = 100;
  DrawnBox(Background());
  EXPECT_EQ(At(23, 16), Code(0, 0));
}

TEST_P(DrawTypes, BackgroundsTileTheScreenFromTheWorkObject) {
  OneCodedImage();
  for (int32_t type : {25, 26, 27, 28}) {
    Sprite(type, 0.0f, 0.0f);
    EXPECT_PRED2(SameRect, DrawnBox(Background()), kScreen) << "type " << type;
    if (type == 25 || type == 26 || type == 27) {
      // Level 1 alpha and the unmoved row effects show the tiles as they are.
      for (int32_t y = 0; y < kH; y += 5)
        for (int32_t x = 0; x < kW; x += 3) ASSERT_EQ(At(x, y), Code(x % 8, y % 8)) << "type " << type;
    }
    EventRecord& r = Sprite(type, 0.0f, 0.0f);
    r.dSXsiz = 65.0f;
    EXPECT_PRED2(SameRect, DrawnBox(Background()), PixelRect{}) << "type " << type;
    // A game width of -1 (desktop-size popup) bounds by the screen, which
    // then has the desktop's size.
    GameWidth = -1;
    Sprite(type, 0.0f, 0.0f).dSXsiz = 64.0f;
    EXPECT_PRED2(SameRect, DrawnBox(Background()), kScreen) << "type " << type;
    GameWidth = kW;
  }
  // Scrolled by the position.
  Sprite(26, 3.0f, 0.0f);
  DrawnBox(Background());
  EXPECT_EQ(At(3, 0), Code(0, 0));
  // A view clip that starts inside the screen takes the tiles at their screen places.
  voDraw::SetClipRect(10, 6, 64, 48);
  Sprite(27, 0.0f, 0.0f);
  EXPECT_PRED2(SameRect, DrawnBox(Background()), (PixelRect{10, 6, 64, 48}));
  EXPECT_EQ(At(10, 6), Code(2, 6));
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawTypes, ::testing::Values(16, 32));
