// The 3D drawing helpers: the screen tint, the tiled background and bitmap text.
#include <gtest/gtest.h>

#include "draw/clip_rect.h"
#include "render3d/bitmap_text3d.h"
#include "render3d/flats.h"
#include "render3d/render3d_fixture.h"
#include "render3d/screen_tint.h"
#include "render3d/tiled_background3d.h"

namespace {

// Creates TintFlat after Open3D, because Open3D is what starts the device and begins the scene.
class ScreenTintTest : public Render3DTest {
 protected:
  void SetUp() override {
    Render3DTest::SetUp();
    Open3D(32);
    TintFlat = vo4D::Flat::Create();
  }
};

TEST_F(ScreenTintTest, BrightensAndDarkensByTheLevel) {
  FillBack(0x000000);
  DrawScreenTint(0, 0, 64, 48, 50);
  // Half of full white over black: 255 * 50 / 100 = 127.5, which is cut to 127 = 0x7F in each
  // channel.
  EXPECT_EQ(Rgb(10, 10), 0x7F7F7Fu);
  FillBack(0x000000);
  DrawScreenTint(0, 0, 64, 48, 300);  // counts as 100
  EXPECT_EQ(Rgb(10, 10), 0xFFFFFFu);
  // Level 0 has to leave the white of the step before untouched, so the back buffer is not
  // refilled here.
  DrawScreenTint(0, 0, 64, 48, 0);
  EXPECT_EQ(Rgb(10, 10), 0xFFFFFFu);
  DrawScreenTint(0, 0, 64, 48, -100);
  EXPECT_EQ(Rgb(10, 10), 0u);
  EXPECT_EQ(CurrentBlendMode, 1);
}

TEST_F(ScreenTintTest, LimitedToTheClipRectAndOffWithout3D) {
  FillBack(0x000000);
  voDraw::SetClipRect(0, 0, 20, 20);
  // The rectangle reaches past the screen on every side, but the clip rect ends before 20: x = 19
  // is tinted, x = 20 is not.
  DrawScreenTint(-50, -50, 500, 500, 100);
  EXPECT_EQ(Rgb(19, 19), 0xFFFFFFu);
  EXPECT_EQ(Rgb(20, 19), 0u);
  voDraw::SetClipRect(0, 0, 64, 48);
  Draw3DOn = false;
  // Pixel (30, 30) lay outside the 20 x 20 clip rect, so it is still black and a tint drawn now
  // would show.
  DrawScreenTint(0, 0, 64, 48, 100);
  EXPECT_EQ(Rgb(30, 30), 0u);
}

class TiledBackgroundTest : public Render3DTest {
 protected:
  void SetUp() override {
    Render3DTest::SetUp();
    Open3D(32, 640, 480);
    flat_ = vo4D::Flat::Load(SolidTexture(128, 128, 0xFFFFFFFF));
  }
  int64_t Draws(float sx, float* scrollX, int32_t x2 = 64) {
    const int64_t before = FlatDrawCount;
    DrawTiledBackground3D(sx, 0, 0, 0, flat_, 0, 0, x2, 64, scrollX, &scrollY_, 0);
    return FlatDrawCount - before;
  }
  int32_t flat_ = 0;
  float scrollY_ = 0;
};

TEST_F(TiledBackgroundTest, A64TileOn640x480Makes13x10Draws) {
  float scroll = 0;
  // The screen holds 640 / 64 = 10 and 480 / 64 = 7 whole tiles; the expected count is three more
  // in each direction.
  EXPECT_EQ(Draws(0, &scroll), 13 * 10);
}

TEST_F(TiledBackgroundTest, TheScrollAdvancesAndWraps) {
  FrameDeltaSeconds = 0.5f;
  struct {
    // The step is speed * 0.5 s, wrapped by the tile width: -60 - 15 = -75, plus 64 is -11; -1 +
    // 1000 = 999, less 16 * 64 is -25.
    float speed, from, to;
  } const cases[] = {{-30, -10, -25}, {-30, -60, -11}, {30, -10, -59}, {-1000, 0, -52}, {2000, -1, -25}};
  for (const auto& c : cases) {
    float scroll = c.from;
    Draws(c.speed, &scroll);
    EXPECT_FLOAT_EQ(scroll, c.to) << c.speed << " from " << c.from;
  }
  float scroll = -10;
  EXPECT_EQ(Draws(-30, &scroll, 0), 0);  // a tile of width 0
  EXPECT_EQ(scroll, -10.0f);
}

TEST_F(TiledBackgroundTest, TilesStartOneTileBeforeTheScroll) {
  FillBack(0);
  float scroll = -10;
  vo4D::SetBlendMode(1);
  DrawTiledBackground3D(0, 0, 0, 0, flat_, 0, 0, 64, 64, &scroll, &scrollY_, 0);
  EXPECT_EQ(Rgb(0, 0), 0xFFFFFFu);
  EXPECT_EQ(Rgb(639, 479), 0xFFFFFFu);
}

class BitmapTextTest : public Render3DTest {};

TEST_F(BitmapTextTest, EachByteIsACellOfTheSheet) {
  Open3D(32);
  // A sheet of 16 cells of 8 x 8 per row: every cell its own colour.
  const int32_t sheet = SolidTexture(128, 48, 0);
  Surface* s = voDraw::ObjectSurface(sheet);
  // The cell number goes into the green channel, so a pixel read back names its cell. The raw ARGB
  // value relies on the 32-bit device format.
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 128; ++x) PutSurfacePixel(s, x, y, 0xFF000000u | uint32_t(x / 8 + 16 * (y / 8)) << 8);
  const int32_t flat = vo4D::Flat::Load(sheet);
  FillBack(0x0000FF);
  // One argument serves both %c, so two "A" are expected. Their cell is 65 - 32 = 33.
  DrawBitmapText3D(2, 3, flat, 16, 8, 8, 1, "%c%c", 'A');
  EXPECT_EQ(Rgb(2, 3), 33u << 8);     // "A": cell 33, row 2 column 1
  EXPECT_EQ(Rgb(10, 3), 0x0000FFu);   // the gap
  EXPECT_EQ(Rgb(11, 3), 33u << 8);    // the second "A" at x + 9
  EXPECT_EQ(Rgb(11, 11), 0x0000FFu);
  DrawBitmapText3D(30, 20, flat, 16, 8, 8, 1, "B", 0);
  EXPECT_EQ(Rgb(30, 20), 34u << 8);
  FillBack(0x0000FF);
  DrawBitmapText3D(2, 3, flat, 0, 8, 8, 1, "A", 0);  // no cells per row: nothing
  EXPECT_EQ(Rgb(2, 3), 0x0000FFu);
}

}  // namespace
