/*
 * Keeps one screen and its painted images alive between benchmarks, reopening them when the depth
 * changes or the engine state has lost them. Prepare asks Use, which falls through to Open; that
 * closes the old screen, sets the engine globals, opens the window and paints the images. Slots
 * taken from Objects go stale at the next reopening, so fetch them after Prepare.
 */
#include "bench_screen.h"

#include <cstdio>
#include <cstdlib>

#include "draw/draw_state.h"
#include "draw/image_objects.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "platform/display.h"
#include "platform/failure_sink.h"
#include "shell/engine_state.h"
#include "system/system_state.h"
#include "support/fake_display.h"

namespace {

// Depth of the open screen; 0 means none is open and turns Close into a no-op.
int32_t OpenBits = 0;
BenchScreen::Images Made{};

int32_t PrintFailure(const char* operation, const char* message) {
  std::fprintf(stderr, "%s: %s\n", operation, message);
  return 0;
}

// Red goes in the lowest byte; each channel must stay within 0..255 or it spills into the next.
uint32_t Pixel(int32_t r, int32_t g, int32_t b) {
  return ColorToPixel(PixelFormat, static_cast<uint32_t>(r | g << 8 | b << 16));
}

// Every channel at least 40, so that no painted pixel is 0 in either format.
uint32_t Shade(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Multiplying first keeps the integer gradient: x = 31, w = 32 gives 40 + 6200 / 32 = 233.
  return Pixel(40 + 200 * x / w, 40 + 200 * y / h, 160);
}

template <typename F>
int32_t Paint(int32_t w, int32_t h, F value) {
  const int32_t slot = voDraw::CreateObject(w, h, kMemoryDriver);
  Surface* s = voDraw::ObjectSurface(slot);
  if (!s) return 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) PutSurfacePixel(s, x, y, value(x, y));
  return slot;
}

int32_t Disc(int32_t side) {
  return Paint(side, side, [side](int32_t x, int32_t y) -> uint32_t {
    // Doubled coordinates centre the disc between pixels: for side 32, x runs from -31 to 31, and
    // a corner's 961 + 961 exceeds 1024, so it stays 0.
    const int32_t dx = 2 * x + 1 - side, dy = 2 * y + 1 - side;
    return dx * dx + dy * dy <= side * side ? Shade(x, y, side, side) : 0;
  });
}

int32_t Picture() {
  return Paint(BenchScreen::kPictureWidth, BenchScreen::kPictureHeight, [](int32_t x, int32_t y) -> uint32_t {
    return (x + y) % 64 < 8 ? 0 : Shade(x, y, BenchScreen::kPictureWidth, BenchScreen::kPictureHeight);
  });
}

void Close() {
  if (OpenBits == 0) return;
  FakeDisplay::Close();  // releases the image objects with the screen
  OpenBits = 0;
  Made = {};
}

bool Open(int32_t bits) {
  Close();
  ResetEngineState();
  // No window appears: the benchmarks draw into memory only.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SetFailureSink(PrintFailure);
  FullScreen = 0;
  OutputWidth = OutputHeight = 0;
  GameWidth = BenchScreen::kWidth;
  GameHeight = BenchScreen::kHeight;
  DefaultColorKey = 0;
  SetDesktopBitsOverride(bits);
  if (!FakeDisplay::OpenWindow(BenchScreen::kWidth, BenchScreen::kHeight) ||
      voDraw::Screen(BenchScreen::kWidth, BenchScreen::kHeight, 1) != 1 || BackBufferBits() != bits) {
    // Close would return early here, as OpenBits is still 0.
    FakeDisplay::Close();
    return false;
  }
  // Set before painting, so that Close does its work if an image fails.
  OpenBits = bits;
  // Registered once the first surfaces exist, so that the close at exit runs
  // before the surface registry of the platform layer goes away.
  static const bool closeAtExit = [] { return std::atexit(Close) == 0; }();
  (void)closeAtExit;
  Made.disc32 = Disc(32);
  Made.disc64 = Disc(64);
  Made.disc32b = Disc(32);
  Made.disc64b = Disc(64);
  Made.picture = Picture();
  if (Made.disc32 == 0 || Made.disc64 == 0 || Made.disc32b == 0 || Made.disc64b == 0 || Made.picture == 0) {
    Close();
    return false;
  }
  return true;
}

}  // namespace

// Opened again when another benchmark's engine reset took the screen and its
// font list away since.
bool BenchScreen::Use(int32_t bits) {
  return (bits == OpenBits && BackBuffer && FontListCount > 0) || Open(bits);
}

const BenchScreen::Images& BenchScreen::Objects() { return Made; }

void BenchScreen::FillGrey() { FillSurface(BackBuffer, nullptr, Pixel(128, 128, 128)); }

bool BenchScreen::Prepare(benchmark::State& state) {
  const int32_t bits = static_cast<int32_t>(state.range(0));
  if (Use(bits)) return true;
  state.SkipWithError("the headless screen could not be set up");
  return false;
}

void BenchScreen::CountPixels(benchmark::State& state, int64_t pixelsPerIteration) {
  const int64_t pixels = static_cast<int64_t>(state.iterations()) * pixelsPerIteration;
  state.SetItemsProcessed(pixels);
  // A 64 x 64 cel at 16 bits counts 4096 pixels and 8192 bytes per iteration.
  state.SetBytesProcessed(pixels * (state.range(0) / 8));
}
