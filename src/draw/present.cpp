// Present by vertical-sync mode: 0 none, 1 vsynced present, 2 scan-line poll,
// 3 vsynced present timed after the flush; any other mode acts as 0.
#include "draw/screen.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "system/system_state.h"

namespace {

// Every poll of the scan line is bounded, by time and by the number of reads
// (a clock that stands still must not hang the frame).
constexpr uint32_t kWrapTimeoutMs = 100;
constexpr uint32_t kWaitTimeoutMs = 20;
constexpr int32_t kMaxReads = 1 << 20;
constexpr int32_t kCalibrationWraps = 10;

void Blit() {
  if (DisplayPresent(RenderTarget, PresentSourceRect, PresentDestRect) == kSurfaceLost) voDraw::RestoreSurfaces();
}

// Reads the scan line until it wraps; the last line before the wrap, or 0
// when the beam was not seen to wrap in time.
uint32_t LastLineBeforeWrap() {
  uint32_t start = TimeGetTime();
  uint32_t previous = voDraw::GetScanLine();
  for (int32_t reads = 0; reads < kMaxReads && ElapsedMs(TimeGetTime(), start) < kWrapTimeoutMs; ++reads) {
    uint32_t line = voDraw::GetScanLine();
    if (line < previous) return previous;
    previous = line;
  }
  return 0;
}

void CalibrateScanLine() {
  int32_t w = 0, h = 0;
  DisplayDesktopSize(&w, &h);
  ScanLineBottom = h > 0 ? static_cast<uint32_t>(h) : 1;
  Blit();
  uint32_t last = 0;
  for (int32_t i = 0; i < kCalibrationWraps; ++i) {
    last = LastLineBeforeWrap();
    SleepMs(100);
  }
  if (last > 0 && last < ScanLineBottom) ScanLineBottom = last;
}

// Waits until the beam reaches the bottom line or wraps past it.
void WaitForScanLine() {
  uint32_t start = TimeGetTime();
  uint32_t s0 = voDraw::GetScanLine();
  uint32_t line = voDraw::GetScanLine();
  for (int32_t reads = 0; line < ScanLineBottom && line >= s0 && reads < kMaxReads; ++reads) {
    if (ElapsedMs(TimeGetTime(), start) >= kWaitTimeoutMs) break;
    line = voDraw::GetScanLine();
  }
}

}  // namespace

uint32_t voDraw::GetScanLine() { return DisplayIsOpen() ? DisplayScanLine() : 0; }

uint32_t voDraw::Present() {
  if (!ScreenIsSetUp()) return TimeGetTime();
  switch (RefreshMode) {
    case 1:
    case 3: {
      // A display that cannot switch vsync on still presents.
      DisplaySetVSync(true);
      Blit();
      return TimeGetTime();
    }
    case 2: {
      DisplaySetVSync(false);
      if (ScanLineBottom == 0) CalibrateScanLine();
      WaitForScanLine();
      uint32_t t = TimeGetTime();
      Blit();
      return t;
    }
    default: {
      DisplaySetVSync(false);
      uint32_t t = TimeGetTime();
      Blit();
      return t;
    }
  }
}
