/*
 * Checks what voDraw::Present brings to the display: scaling, pixel conversion, refresh modes,
 * recovery from lost surfaces and full screen. Most tests open a 320 x 240 buffer on a 640 x 480
 * output with capture on, then draw, present and read the captured pixels or the present count.
 * The tests of the scan-line mode run on a fake clock, since that mode measures and waits by time.
 */
#include <gtest/gtest.h>

#include "draw/screen.h"
#include "draw/screen_fixture.h"
#include "support/fake_clock.h"

namespace {

class PresentTest : public ScreenTest {
 protected:
  void OpenScaled(int32_t desktopBits) {
    // Has to come before Open: the back buffer's format follows the desktop depth, Rgb565 for 16
    // and Xrgb8888 for 32.
    SetDesktopBitsOverride(desktopBits);
    OutputWidth = 640;
    OutputHeight = 480;
    ASSERT_EQ(Open(640, 480, 320, 240), 1);
    SetDisplayCapture(true);
  }
};

}  // namespace

TEST_F(PresentTest, HeadlessPresentScalesTheBackBufferByNearestPixels) {
  OpenScaled(16);
  ASSERT_EQ(BackBuffer->format, SurfaceFormat::Rgb565);
  PutSurfacePixel(BackBuffer, 0, 0, 0xF800);
  PutSurfacePixel(BackBuffer, 1, 0, 0x07E0);
  PutSurfacePixel(BackBuffer, 2, 0, 0x8410);
  PutSurfacePixel(BackBuffer, 319, 239, 0x001F);
  voDraw::Present();
  int32_t w = 0, h = 0;
  DisplayCapturedSize(&w, &h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // Each buffer pixel covers 2 x 2 output pixels: (1, 0) fills x 2 to 3, y 0 to 1, and (319, 239)
  // fills the last corner from (638, 478). The black neighbours show that nothing spills over or
  // is blended.
  struct Case {
    int32_t x, y;
    uint32_t argb;
  } cases[] = {
      {0, 0, 0xFFFF0000}, {1, 1, 0xFFFF0000}, {2, 0, 0xFF00FF00}, {3, 1, 0xFF00FF00},
      {4, 0, 0xFF848284},  // 5-6-5 channels widen by bit replication
      {6, 0, 0xFF000000}, {0, 2, 0xFF000000}, {638, 478, 0xFF0000FF}, {639, 479, 0xFF0000FF}, {637, 479, 0xFF000000},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayCapturedPixel(c.x, c.y), c.argb) << c.x << "," << c.y;
}

TEST_F(PresentTest, ThirtyTwoBitBufferAndAnotherRenderTarget) {
  OpenScaled(32);
  ASSERT_EQ(BackBuffer->format, SurfaceFormat::Xrgb8888);
  PutSurfacePixel(BackBuffer, 10, 10, 0x00123456);
  voDraw::Present();
  // 21 / 2 rounds down to 10, so this is the lower right output pixel of buffer pixel (10, 10).
  EXPECT_EQ(DisplayCapturedPixel(21, 21), 0xFF123456u);
  // Present shows whatever RenderTarget holds.
  RenderTarget = InternalSurfaces[1];
  FillSurface(RenderTarget, nullptr, 0x00ABCDEF);
  voDraw::Present();
  EXPECT_EQ(DisplayCapturedPixel(100, 100), 0xFFABCDEFu);
  RenderTarget = BackBuffer;
}

TEST_F(PresentTest, EveryRefreshModePresentsOnce) {
  OpenScaled(32);
  // Only modes 1 and 3 wait for vsync; values without a mode of their own, such as 7 and -1,
  // present at once. Mode 2 must stay last, because the loop leaves it in RefreshMode for the
  // present at the end.
  struct Case {
    int32_t mode;
    bool vsync;
  } cases[] = {{0, false}, {1, true}, {3, true}, {7, false}, {-1, false}, {2, false}};
  ScopedFakeClock clock(1000);
  // Every read moves the clock on by one, so polling for a time makes progress without real
  // waiting.
  FakeClock::SetReadStep(1);
  for (const Case& c : cases) {
    RefreshMode = c.mode;
    int32_t before = DisplayPresentCount();
    uint32_t t = voDraw::Present();
    EXPECT_NE(t, 0u);
    // The first scan-line present calibrates and so presents twice.
    EXPECT_EQ(DisplayPresentCount() - before, c.mode == 2 ? 2 : 1) << c.mode;
    EXPECT_EQ(DisplayVSyncOn(), c.vsync) << c.mode;
  }
  EXPECT_GT(ScanLineBottom, 0u);
  int32_t desktopW = 0, desktopH = 0;
  DisplayDesktopSize(&desktopW, &desktopH);
  EXPECT_LE(ScanLineBottom, static_cast<uint32_t>(desktopH));
  int32_t before = DisplayPresentCount();
  voDraw::Present();  // calibrated once for the run
  EXPECT_EQ(DisplayPresentCount() - before, 1);
}

TEST_F(PresentTest, ScanLinePollingEndsOnAClockThatStandsStill) {
  OpenScaled(32);
  ScopedFakeClock clock(5000);  // moves only by the calibration's sleeps
  RefreshMode = 2;
  uint32_t t = voDraw::Present();
  EXPECT_EQ(FakeClock::SleepCalls(), 10u);
  // Ten sleeps carry the clock from 5000 to 6000, 100 for each, and that final time is returned.
  EXPECT_EQ(t, 6000u);
  int32_t desktopW = 0, desktopH = 0;
  DisplayDesktopSize(&desktopW, &desktopH);
  EXPECT_EQ(ScanLineBottom, static_cast<uint32_t>(desktopH));  // no wrap seen: the desktop height stays
  // With calibration done nothing moves the clock any more, so this call passes simply by
  // returning.
  voDraw::Present();
}

TEST_F(PresentTest, LostSurfacesAreRestoredAndTheFrameDropped) {
  OpenScaled(32);
  int32_t before = DisplayPresentCount();
  // Both kinds of loss, the whole display and the back buffer alone, follow one pattern: the
  // present that finds the loss restores and shows nothing, and the next one counts again.
  MarkDisplayLost();
  voDraw::Present();
  EXPECT_EQ(DisplayPresentCount(), before);
  voDraw::Present();
  EXPECT_EQ(DisplayPresentCount(), before + 1);
  MarkSurfaceLost(BackBuffer);
  voDraw::Present();
  EXPECT_EQ(DisplayPresentCount(), before + 1);
  EXPECT_FALSE(IsSurfaceLost(BackBuffer));
  voDraw::Present();
  EXPECT_EQ(DisplayPresentCount(), before + 2);
}

TEST_F(PresentTest, FullScreenPresentDrawsIntoTheModeShown) {
  FullScreen = 1;
  ASSERT_TRUE(FakeDisplay::OpenWindow(320, 240));
  // Must come before Screen, which then has to fall back from the refused 320 x 240 to a 640 x 480
  // mode.
  FakeDisplay::RefuseSize(320, 240);
  ASSERT_EQ(voDraw::Screen(320, 240, 1), 1);
  EXPECT_EQ(OutputWidth, 640);
  SetDisplayCapture(true);
  FillSurface(BackBuffer, nullptr, 0xFFFF);
  voDraw::Present();
  EXPECT_EQ(DisplayPresentCount(), 1);
  int32_t w = 0, h = 0;
  DisplayCapturedSize(&w, &h);
  ASSERT_GT(w, 0);
  // The picture fills the 640 x 480 mode, which fills the output.
  EXPECT_NE(DisplayCapturedPixel(w / 2, h / 2) & 0xFFFFFF, 0u);
}

// Uses no fixture, so no screen exists; each call has to return without one.
TEST(PresentWithoutScreen, DoesNothing) {
  EXPECT_FALSE(voDraw::ScreenIsSetUp());
  voDraw::Present();
  voDraw::ClearScreen();
  voDraw::RestoreSurfaces();
  voDraw::Uninit();
  EXPECT_EQ(voDraw::GetScanLine(), 0u);
}
