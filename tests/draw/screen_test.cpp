/*
 * Runs the screen set-up on a fake display and checks the global state it leaves: sizes, colour
 * depth, back buffer, internal surfaces and lookup table. A test first sets its request in globals
 * such as FullScreen, OutputWidth and ColorDepth, then opens the window, then calls
 * voDraw::Screen, which reads them and overwrites some with what it really got. Full-screen tests
 * skip the Open helper, because refused modes must be registered between the window and the screen
 * call.
 */
#include "draw/screen.h"

#include <gtest/gtest.h>

#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/pixel_format.h"
#include "draw/screen_fixture.h"
#include "draw/sine_table.h"

TEST_F(ScreenTest, WindowUsesTheDesktopDepth) {
  // A 24-bit desktop is expected to give depth 32, since its surfaces use four bytes per pixel.
  struct Case {
    int32_t desktopBits, depth, bytes;
  } cases[] = {{16, 16, 2}, {24, 32, 4}, {32, 32, 4}};
  for (const Case& c : cases) {
    SetDesktopBitsOverride(c.desktopBits);
    ColorDepth = 16;  // what the game asked for does not matter in a window
    ASSERT_EQ(Open(320, 240, 320, 240), 1);
    EXPECT_EQ(ColorDepth, c.depth);
    ASSERT_NE(BackBuffer, nullptr);
    EXPECT_EQ(RenderTarget, BackBuffer);
    EXPECT_EQ(BackBuffer->bytesPerPixel, c.bytes);
    EXPECT_EQ(BackBufferBits(), c.bytes * 8);
    // White sets all 16 bits in the two-byte format, but just the 24 colour bits in the four-byte
    // one, whose top byte is unused.
    EXPECT_EQ(PixelFormat.whitePixel, c.bytes == 2 ? 0xFFFFu : 0xFFFFFFu);
    FakeDisplay::Close();
  }
  EXPECT_TRUE(ScreenReports().empty());
}

// The window is twice the game size here, yet an output size of 0 becomes the game size, not the
// window size.
TEST_F(ScreenTest, SetUpFillsSizesSurfacesAndTables) {
  ASSERT_EQ(Open(640, 480, 320, 240), 1);
  EXPECT_EQ(ScreenWidth, 320);
  EXPECT_EQ(ScreenHeight, 240);
  EXPECT_EQ(OutputWidth, 320);  // 0 became the screen size
  EXPECT_EQ(ClipRect.right, 320);
  EXPECT_EQ(ClipRect.bottom, 240);
  EXPECT_EQ(PresentSourceRect.right, 320);
  EXPECT_EQ(PresentDestRect.right, 320);
  EXPECT_EQ(HardwareStretch, 1);
  for (int32_t i = 0; i < kInternalSurfaces; ++i) {
    ASSERT_NE(InternalSurfaces[i], nullptr);
    EXPECT_EQ(InternalSurfaces[i]->width, 320);
    EXPECT_EQ(InternalSurfaces[i]->format, BackBuffer->format);
    EXPECT_TRUE(InternalSurfaces[i]->hasColorKey);
    EXPECT_EQ(InternalSurfaces[i]->colorKey, 0u);
  }
  EXPECT_STREQ(InternalSurfaceNames[0], "内部用１");
  EXPECT_STREQ(InternalSurfaceNames[3], "内部用４");
  EXPECT_EQ(SineTable360[0], 0);
  EXPECT_EQ(SineTable360[90], 360);
  // sin(30 degrees) * 360 comes to 179.99999999999997 and is truncated, not rounded.
  EXPECT_EQ(SineTable360[30], 179);  // sin(30 degrees) is just below 0.5 in double precision
  EXPECT_EQ(SineTable360[270], -360);
  EXPECT_EQ(SineTable360[180], 0);
  // The table runs 90 entries past 359, so that cos(d) can be read as entry d + 90 without
  // wrapping: 359 + 90 = 449.
  EXPECT_EQ(SineTable360[449], 359);  // cos(359 degrees)
}

// The -1 in the width makes both sides come from the client size; the height of 0 passed along is
// not used.
TEST_F(ScreenTest, WidthMinusOneTakesTheClientSize) {
  ClientWidth = 400;
  ClientHeight = 300;
  ASSERT_EQ(Open(400, 300, -1, 0), 1);
  EXPECT_EQ(ScreenWidth, 400);
  EXPECT_EQ(ScreenHeight, 300);
  ClientWidth = ClientHeight = 0;
}

// Scaling happens when presenting: the back buffer keeps 320 x 240 and the destination rectangle
// carries the 640 x 480.
TEST_F(ScreenTest, ScaledWindowKeepsTheGameSizedBackBuffer) {
  OutputWidth = 640;
  OutputHeight = 480;
  ASSERT_EQ(Open(640, 480, 320, 240), 1);
  EXPECT_EQ(BackBuffer->width, 320);
  EXPECT_EQ(PresentDestRect.right, 640);
  EXPECT_EQ(PresentDestRect.bottom, 480);
}

TEST_F(ScreenTest, OutputNeverExceedsTheWindow) {
  OutputWidth = 1280;
  OutputHeight = 960;
  ASSERT_EQ(Open(640, 480, 320, 240), 1);
  EXPECT_EQ(OutputWidth, 640);
  EXPECT_EQ(OutputHeight, 480);
}

// When the game's own size is refused, a larger mode is tried. The output is the picture scaled up
// by a whole factor, such as 320 x 240 doubled to 640 x 480, and can be smaller than the mode
// shown.
TEST_F(ScreenTest, FullScreenModeLadder) {
  struct Case {
    int32_t w, h;
    std::vector<std::pair<int32_t, int32_t>> refused;
    int32_t modeW, modeH, outW, outH;
  } cases[] = {
      {640, 480, {}, 640, 480, 640, 480},
      {320, 240, {{320, 240}}, 640, 480, 640, 480},
      {400, 300, {{400, 300}}, 800, 600, 800, 600},
      {640, 480, {{640, 480}}, 800, 600, 640, 480},
      {320, 240, {{320, 240}, {640, 480}}, 800, 600, 640, 480},
      // 1024 x 768 refused too: the picture is held within the 800 x 600 mode shown.
      {512, 384, {{512, 384}, {1024, 768}}, 800, 600, 800, 600},
      {256, 192, {{256, 192}}, 1024, 768, 1024, 768},
  };
  for (const Case& c : cases) {
    FullScreen = 1;
    // The previous round left its result in these globals, and it would be taken as a request now.
    OutputWidth = OutputHeight = 0;
    ColorDepth = 16;
    ASSERT_TRUE(FakeDisplay::OpenWindow(640, 480));
    // Refusals must not outlive a round: the last case needs 1024 x 768, which the case before it
    // refuses.
    for (auto [w, h] : c.refused) FakeDisplay::RefuseSize(w, h);
    ASSERT_EQ(voDraw::Screen(c.w, c.h, 1), 1) << c.w;
    int32_t aw = 0, ah = 0;
    DisplayAreaSize(&aw, &ah);
    EXPECT_EQ(aw, c.modeW) << c.w << "x" << c.h;
    EXPECT_EQ(ah, c.modeH) << c.w << "x" << c.h;
    EXPECT_EQ(OutputWidth, c.outW) << c.w << "x" << c.h;
    EXPECT_EQ(OutputHeight, c.outH) << c.w << "x" << c.h;
    EXPECT_EQ(BackBuffer->width, c.w);
    EXPECT_EQ(ColorDepth, 16);
    int32_t presents = DisplayPresentCount();
    voDraw::Present();
    EXPECT_EQ(DisplayPresentCount(), presents + 1);
    FakeDisplay::Close();
  }
}

// The first try uses refresh 60, the second drops to refresh 0, and then the depth falls back to
// AltColorDepth1. The mode is 24-bit, but the buffer still has four bytes per pixel.
TEST_F(ScreenTest, RefusedDepthFallsBackAndKeepsA32BitBuffer) {
  FullScreen = 1;
  ColorDepth = 32;
  AltColorDepth1 = 24;
  ASSERT_TRUE(FakeDisplay::OpenWindow(640, 480));
  FakeDisplay::RefuseDepth(32);
  ASSERT_EQ(voDraw::Screen(640, 480, 1), 1);
  EXPECT_EQ(ColorDepth, 24);
  EXPECT_EQ(BackBuffer->format, SurfaceFormat::Xrgb8888);
  EXPECT_EQ(BackBufferBits(), 32);
  const auto& tried = FakeDisplay::Tried();
  ASSERT_EQ(tried.size(), 3u);
  EXPECT_EQ(tried[0].refresh, 60);
  EXPECT_EQ(tried[1].refresh, 0);
  EXPECT_EQ(tried[2].bits, 24);
}

// However many modes were refused on the way, a single report is made.
TEST_F(ScreenTest, NoModeLeftReportsAndFails) {
  FullScreen = 1;
  ASSERT_TRUE(FakeDisplay::OpenWindow(640, 480));
  FakeDisplay::RefuseAll();
  EXPECT_EQ(voDraw::Screen(1024, 768, 1), 0);
  ASSERT_EQ(ScreenReports().size(), 1u);
  EXPECT_EQ(ScreenReports()[0], "voDraw::Screen: 解像度が変更できません");
}

TEST_F(ScreenTest, WithoutAWindowTheDisplayFails) {
  EXPECT_EQ(voDraw::Screen(320, 240, 1), 0);
  ASSERT_EQ(ScreenReports().size(), 1u);
  EXPECT_EQ(ScreenReports()[0], "voDraw::Screen: DirectDrawが使用できません");
}

TEST_F(ScreenTest, RestoreSurfacesBringsLostSurfacesBack) {
  ASSERT_EQ(Open(320, 240, 320, 240), 1);
  const int32_t slot = voDraw::CreateObject(8, 8, 1);
  ASSERT_GE(slot, kFirstImageSlot);
  // One RestoreSurfaces call must bring back the back buffer, the internal surfaces and the image
  // objects.
  MarkAllSurfacesLost();
  voDraw::RestoreSurfaces();
  EXPECT_FALSE(IsSurfaceLost(BackBuffer));
  for (Surface* s : InternalSurfaces) EXPECT_FALSE(IsSurfaceLost(s));
  EXPECT_FALSE(IsSurfaceLost(voDraw::ObjectSurface(slot)));  // the image objects came back too
  // A fill that meets the lost back buffer restores it, and the image objects, and drops the fill.
  MarkSurfaceLost(BackBuffer);
  MarkSurfaceLost(voDraw::ObjectSurface(slot));
  voDraw::ClearScreen();
  EXPECT_FALSE(IsSurfaceLost(BackBuffer));
  EXPECT_FALSE(IsSurfaceLost(voDraw::ObjectSurface(slot)));
  voDraw::ReleaseObject(slot);
}

// Holding the DC keeps the render target locked, so a second request and a direct lock both fail
// until it is released.
TEST_F(ScreenTest, BackBufferDCLocksTheRenderTarget) {
  ASSERT_EQ(Open(320, 240, 320, 240), 1);
  ASSERT_TRUE(voDraw::GetBackBufferDC());
  EXPECT_NE(voDraw::BackBufferDC.pixels, nullptr);
  EXPECT_FALSE(voDraw::GetBackBufferDC());
  SurfaceLock lock{};
  EXPECT_EQ(LockSurface(RenderTarget, &lock), kSurfaceInvalid);
  voDraw::ReleaseBackBufferDC();
  EXPECT_EQ(voDraw::BackBufferDC.pixels, nullptr);
  EXPECT_EQ(LockSurface(RenderTarget, &lock), kSurfaceOk);
  UnlockSurface(RenderTarget);
}
