/*
 * Checks the global clip rectangle: how it is set, how points are tested against it and how it
 * cuts other rectangles. Setting it holds the edges within the screen size, and the view form also
 * intersects them with the rectangle in EventTrailer. The tests share these globals, so the
 * fixture resets the engine state and gives the screen a size of 320 x 240 first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "draw/clip_rect.h"
#include "events/view_clip.h"
#include "draw/screen.h"
#include "events/event_table.h"
#include "shell/engine_state.h"

namespace {

class ClipRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    ScreenWidth = 320;
    ScreenHeight = 240;
  }
  void TearDown() override { ResetEngineState(); }
  static void ExpectClip(int32_t l, int32_t t, int32_t r, int32_t b) {
    EXPECT_EQ(ClipRect.left, l);
    EXPECT_EQ(ClipRect.top, t);
    EXPECT_EQ(ClipRect.right, r);
    EXPECT_EQ(ClipRect.bottom, b);
  }
};

}  // namespace

TEST_F(ClipRectTest, ClampsToTheScreenAndKeepsInvertedRectangles) {
  voDraw::SetClipRect(-5, -5, 10000, 10000);
  ExpectClip(0, 0, 320, 240);
  voDraw::SetClipRect(50, 50, 10, 10);
  // The edges are neither swapped nor emptied. No x is both at least 50 and below 10, so an
  // inverted rectangle contains no point.
  ExpectClip(50, 50, 10, 10);
  EXPECT_FALSE(InsideClipRect(50, 50));
  EXPECT_FALSE(InsideClipRect(20, 20));
}

TEST_F(ClipRectTest, RightAndBottomAreOutside) {
  voDraw::SetClipRect(10, 20, 30, 40);
  EXPECT_TRUE(InsideClipRect(10, 20));
  EXPECT_TRUE(InsideClipRect(29, 39));
  EXPECT_FALSE(InsideClipRect(30, 39));
  EXPECT_FALSE(InsideClipRect(29, 40));
  EXPECT_FALSE(InsideClipRect(9, 20));
}

TEST_F(ClipRectTest, ViewClipIntersectsWithTheScenesViewRectangle) {
  // The four entries are left, top, right and bottom.
  EventTrailer.viewClip[0] = 16;
  EventTrailer.viewClip[1] = 8;
  EventTrailer.viewClip[2] = 300;
  EventTrailer.viewClip[3] = 200;
  SetViewClipRect(0, 0, 320, 240);
  ExpectClip(16, 8, 300, 200);
  // The tighter edge wins on each side: left max(100, 16), top max(-50, 8), right min(400, 300),
  // bottom min(150, 200).
  SetViewClipRect(100, -50, 400, 150);
  ExpectClip(100, 8, 300, 150);
  // A view rectangle beyond the screen is still held within it.
  EventTrailer.viewClip[0] = -10;
  EventTrailer.viewClip[2] = 9999;
  SetViewClipRect(-100, 0, 9999, 240);
  ExpectClip(0, 8, 320, 200);
}

TEST_F(ClipRectTest, AFillClippedByTheClipRectangle) {
  std::unique_ptr<Surface, void (*)(Surface*)> s(CreateSurface(320, 240, SurfaceFormat::Rgb565), ReleaseSurface);
  voDraw::SetClipRect(10, 10, 20, 15);
  // Cut by the clip rectangle, this becomes {10, 12, 20, 15}: 10 columns by 3 rows.
  PixelRect r{0, 12, 100, 100};
  ASSERT_TRUE(ClipToClipRect(&r, s.get()));
  FillSurface(s.get(), &r, 0xFFFF);
  int32_t filled = 0;
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 320; ++x)
      if (GetSurfacePixel(s.get(), x, y) == 0xFFFF) {
        ++filled;
        EXPECT_TRUE(x >= 10 && x < 20 && y >= 12 && y < 15) << x << "," << y;
      }
  EXPECT_EQ(filled, 10 * 3);
  // False means that nothing is left to fill.
  PixelRect away{50, 50, 60, 60};
  EXPECT_FALSE(ClipToClipRect(&away, s.get()));
  // A surface smaller than the clip rectangle cuts further.
  std::unique_ptr<Surface, void (*)(Surface*)> small(CreateSurface(12, 12, SurfaceFormat::Rgb565), ReleaseSurface);
  PixelRect all{0, 0, 320, 240};
  ASSERT_TRUE(ClipToClipRect(&all, small.get()));
  EXPECT_EQ(all.right, 12);
  EXPECT_EQ(all.bottom, 12);
}
