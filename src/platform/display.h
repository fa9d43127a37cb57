// The display: an SDL renderer on the main window with one streaming texture
// (the front buffer). Present converts a memory surface into the texture and
// draws it scaled (nearest) into the mode shown. A full-screen display mode
// is always accepted: it is a picture area of that size scaled to fill a
// desktop-size full screen. The scan line is synthesised from the clock.
#pragma once
#include <cstdint>

#include "platform/surface.h"

bool DisplayOpen();  // on the main window; needs WindowCreate first
void DisplayClose();
bool DisplayIsOpen();

// The desktop's depth (24 bits or more report 32) and size.
int32_t DisplayDesktopBitsPerPixel();
void DisplayDesktopSize(int32_t* width, int32_t* height);

// Desktop-size full screen on, or back to the window.
bool DisplaySetFullScreen(bool on);
bool DisplayIsFullScreen();
// Shows a width x height picture area (full screen); false when refused.
bool DisplaySetMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refresh);
void DisplayRestoreMode();
// The size of the area the picture is drawn into: the mode shown in full
// screen, else the window's client size.
void DisplayAreaSize(int32_t* width, int32_t* height);

// How the area is fitted into an output of outW x outH pixels: scaled to fit,
// centred with black bars.
struct Letterbox {
  double scale;
  double offsetX, offsetY;
};
bool FitArea(int32_t areaW, int32_t areaH, int32_t outW, int32_t outH, Letterbox* out);
// A point of the window (mouse coordinates) as a pixel of the area, clamped
// into it; unchanged while no display is open.
void DisplayWindowToArea(int32_t* x, int32_t* y);

// A pixel of the area as the window point at its centre (to place the cursor).
void DisplayAreaToWindow(int32_t* x, int32_t* y);

// The front buffer the presents go through.
bool DisplayCreateFrontBuffer(int32_t width, int32_t height);
// Converts `source` (inside the surface and the front buffer) into the front
// buffer and shows it stretched to `dest` (in the area's pixels).
// kSurfaceLost when the source or the display is lost.
SurfaceResult DisplayPresent(Surface* source, const PixelRect& sourceRect, const PixelRect& dest);
// Makes a lost display usable again.
void DisplayRestore();

// Presents wait for the vertical blank while on (switchable at any time).
bool DisplaySetVSync(bool on);
bool DisplayVSyncOn();
// The beam's line 0 .. (desktop height + vertical blank - 1), from the clock.
uint32_t DisplayScanLine();
int32_t DisplayRefreshRate();

// A 5-6-5 pixel as X8R8G8B8; each channel widens by replicating its top bits.
inline uint32_t Rgb565ToXrgb8888(uint16_t p) {
  uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Test hooks.
using DisplayModeFilter = bool (*)(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refresh);
void SetDisplayModeFilter(DisplayModeFilter filter);  // nullptr accepts every mode
void SetDesktopBitsOverride(int32_t bitsPerPixel);    // 0: the real desktop
void MarkDisplayLost();
// Keeps a copy of each presented area (X8R8G8B8) for inspection.
void SetDisplayCapture(bool on);
uint32_t DisplayCapturedPixel(int32_t x, int32_t y);
void DisplayCapturedSize(int32_t* width, int32_t* height);
int32_t DisplayPresentCount();
