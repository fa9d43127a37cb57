#include "draw/screen.h"

#include <algorithm>

#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/pixel_format.h"
#include "draw/sine_table.h"
#include "platform/display.h"
#include "platform/failure_sink.h"
#include "system/system_state.h"

const char* const InternalSurfaceNames[kInternalSurfaces] = {"内部用１", "内部用２", "内部用３", "内部用４"};

namespace {
bool SetUp = false;
}  // namespace

namespace {

int32_t Fail(const char* message) { return ReportFailure(ScreenMessage::kOperation, message); }

// The full-screen mode ladder: the game's size at the asked depth, then the
// alternative depths, then the larger standard modes with the picture scaled
// or placed at the top-left. False when no mode is left to try.
bool ChooseFullScreenMode(int32_t width, int32_t height, int32_t* modeWidth, int32_t* modeHeight) {
  const int32_t b = ColorDepth;
  auto Try = [&](int32_t w, int32_t h, int32_t bits, int32_t refresh) {
    if (!DisplaySetMode(w, h, bits, refresh)) return false;
    *modeWidth = w;
    *modeHeight = h;
    return true;
  };
  if (Try(width, height, b, 60) || Try(width, height, b, 0)) return true;
  if (AltColorDepth1 != 0) {
    ColorDepth = AltColorDepth1;
    if (Try(width, height, AltColorDepth1, 0)) return true;
    if (AltColorDepth2 != 0) {
      ColorDepth = AltColorDepth2;
      if (Try(width, height, AltColorDepth2, 0)) return true;
    }
  }
  if (width == 320 && height == 240) {
    ColorDepth = b;
    OutputWidth = 640;
    OutputHeight = 480;
    if (Try(640, 480, b, 60)) return true;
  }
  if ((width == 512 && height == 384) || (width == 256 && height == 192)) {
    ColorDepth = b;
    OutputWidth = 1024;
    OutputHeight = 768;
    if (Try(1024, 768, b, 60)) return true;
  }
  if (width <= 800 && height <= 600) {
    ColorDepth = b;
    if (width <= 400 && height <= 300) {
      OutputWidth = width * 2;
      OutputHeight = height * 2;
    }
    if (Try(800, 600, b, 60)) return true;
  }
  return false;
}

}  // namespace

int32_t voDraw::Screen(int32_t width, int32_t height, int32_t type) {
  (void)type;
  if (SetUp) Uninit();
  // 1. Sizes and the clip rectangle.
  if (width == -1) {
    width = ClientWidth;
    height = ClientHeight;
  }
  if (!ScreenSizeFits(width, height)) return Fail(ScreenMessage::kNoBackBuffer);
  ScreenWidth = width;
  ScreenHeight = height;
  if (OutputWidth == 0) OutputWidth = width;
  if (OutputHeight == 0) OutputHeight = height;
  SetClipRect(0, 0, width, height);
  // 2. Our 3D renderer and stretch blits need no special device.
  Has3DDevice = 1;
  // 3. The display on the main window.
  if (!DisplayOpen()) return Fail(ScreenMessage::kNoDisplay);
  SetUp = true;
  // 4, 5. Full screen with a display mode, or the window at the desktop's depth.
  if (!DisplaySetFullScreen(FullScreen != 0)) return Fail(ScreenMessage::kNoFullScreen);
  int32_t areaWidth = 0, areaHeight = 0;
  if (FullScreen) {
    if (!ChooseFullScreenMode(width, height, &areaWidth, &areaHeight)) return Fail(ScreenMessage::kNoDisplayMode);
  } else {
    ColorDepth = DisplayDesktopBitsPerPixel();
    DisplayAreaSize(&areaWidth, &areaHeight);
  }
  // The picture never spills out of the mode or the client area.
  if (areaWidth > 0) OutputWidth = std::min(OutputWidth, areaWidth);
  if (areaHeight > 0) OutputHeight = std::min(OutputHeight, areaHeight);
  // 7. The front buffer the presents go through.
  if (!DisplayCreateFrontBuffer(width, height)) return Fail(ScreenMessage::kNoPrimary);
  // 8. The back buffer: 16-bit 5-6-5 for 16 bits or fewer, else 32-bit.
  SurfaceFormat format = ColorDepth <= 16 ? SurfaceFormat::Rgb565 : SurfaceFormat::Xrgb8888;
  BackBuffer = CreateSurface(width, height, format);
  if (!BackBuffer) return Fail(ScreenMessage::kNoBackBuffer);
  RenderTarget = BackBuffer;
  // 10. The internal scratch surfaces of image object slots 0..3.
  for (int32_t i = 0; i < kInternalSurfaces; ++i) {
    InternalSurfaces[i] = CreateSurface(width, height, format);
    if (!InternalSurfaces[i]) return Fail(ScreenMessage::kNoInternal[i]);
    SetSurfaceColorKey(InternalSurfaces[i], 0);
  }
  // 11. Stretching is always done by our own blitter.
  HardwareStretch = 1;
  // 12, 13. Pixel format and the sine table.
  if (!FillPixelFormatInfo(FormatMasks(BackBuffer->format), &PixelFormat)) return Fail(ScreenMessage::kNoPixelFormat);
  FillSineTable360();
  // 15. Present rectangles.
  PresentSourceRect = {0, 0, width, height};
  PresentDestRect = {0, 0, OutputWidth, OutputHeight};
  // 16. The devices that start with the screen are the shell's to start
  // (SetUpScreen).
  return 1;
}

bool voDraw::ScreenSizeFits(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide;
}

bool voDraw::ScreenIsSetUp() { return SetUp; }

void voDraw::ClearScreen() {
  if (FillSurface(RenderTarget, nullptr, 0) == kSurfaceLost) RestoreSurfaces();
}

void voDraw::RestoreSurfaces() {
  DisplayRestore();
  if (IsSurfaceLost(BackBuffer)) RestoreSurface(BackBuffer);
  if (IsSurfaceLost(RenderTarget)) RestoreSurface(RenderTarget);
  for (Surface* s : InternalSurfaces)
    if (IsSurfaceLost(s)) RestoreSurface(s);
  voDraw::RestoreObjects();
}

void voDraw::Uninit() {
  if (!SetUp) return;
  ReleaseBackBufferDC();
  voDraw::ReleaseAllObjects();
  for (Surface*& s : InternalSurfaces) {
    ReleaseSurface(s);
    s = nullptr;
  }
  ReleaseSurface(BackBuffer);
  BackBuffer = nullptr;
  RenderTarget = nullptr;
  if (DisplayIsFullScreen()) {
    DisplayRestoreMode();
    DisplaySetFullScreen(false);
  }
  DisplayClose();
  SetUp = false;
}

bool voDraw::GetBackBufferDC() {
  if (BackBufferDC.pixels) return false;
  SurfaceLock lock{};
  if (LockSurface(RenderTarget, &lock) != kSurfaceOk) return false;
  BackBufferDC = lock;
  return true;
}

void voDraw::ReleaseBackBufferDC() {
  if (!BackBufferDC.pixels) return;
  UnlockSurface(RenderTarget);
  BackBufferDC = {nullptr, 0};
}

int32_t BackBufferBits() { return BackBuffer && BackBuffer->bytesPerPixel == 2 ? 16 : 32; }
