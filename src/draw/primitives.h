// Software pixel primitives on the locked RenderTarget: single pixels (plain
// and additive), lines and ellipse outlines, each in a 16-bit and a 32-bit
// form with the same arguments. Colours are COLORREF values. Every write is
// limited to ClipRect and to the locked surface; without a lock nothing is drawn.
#pragma once
#include <cstdint>

#include "platform/surface.h"

// Lock state, valid between a successful lock and the unlock. Pixel (x, y)
// is element x + y * LockedPitch of the pixel pointer of the depth.
extern int32_t LockedPitch;
extern uint16_t* LockedPixels16;
extern uint32_t* LockedPixels32;
extern Surface* LockedSurface;  // the surface the lock belongs to

namespace voDraw {
// 1 when RenderTarget (of that pixel width) is locked, else 0 and nothing changes.
int32_t LockScreen16();
int32_t LockScreen32();
// Unlocks the surface the last lock took.
void UnlockScreen();

// 1 when drawn, 0 outside the clip rectangle.
int32_t PutPixel16(int32_t x, int32_t y, int32_t colour);
int32_t PutPixel32(int32_t x, int32_t y, int32_t colour);
// The saturating per-channel sum of pixel (x, y) and the colour (not clipped
// to ClipRect; 0 outside the surface).
int32_t AddColor16(int32_t x, int32_t y, int32_t colour);
int32_t AddColor32(int32_t x, int32_t y, int32_t colour);
// Pixel (x, y) := that sum; 1 when drawn.
int32_t AddPixel16(int32_t x, int32_t y, int32_t colour);
int32_t AddPixel32(int32_t x, int32_t y, int32_t colour);
// Pixel (x, y) := the sum of pixel (x - 1, y) and the colour; needs left < x < right.
int32_t AddPixelFromLeft16(int32_t x, int32_t y, int32_t colour);
int32_t AddPixelFromLeft32(int32_t x, int32_t y, int32_t colour);
// Lines with both end points inclusive when mostly horizontal; a mostly
// vertical line leaves out its lower end. Clip mode 0 draws only a line whose
// end points are both inside (else returns 0); any other mode skips the
// pixels outside.
int32_t DrawLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
int32_t DrawLine32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
int32_t DrawLineAdd16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
int32_t DrawLineAdd32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
// The outline of the ellipse inscribed in the box of two inclusive corners;
// 0 when clip mode 0 rejects the box or a radius is too small.
int32_t DrawEllipse16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
int32_t DrawEllipse32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
}  // namespace voDraw

// The primitives of the colour depth in use, chosen once at start-up.
struct PixelPrimitiveSet {
  int32_t (*lockScreen)();
  int32_t (*putPixel)(int32_t x, int32_t y, int32_t colour);
  int32_t (*addColor)(int32_t x, int32_t y, int32_t colour);
  int32_t (*addPixel)(int32_t x, int32_t y, int32_t colour);
  int32_t (*addPixelFromLeft)(int32_t x, int32_t y, int32_t colour);
  int32_t (*drawLine)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
  int32_t (*drawLineAdd)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
  int32_t (*drawEllipse)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
};
// The 16-bit set until SelectPixelPrimitives picks by the depth.
extern PixelPrimitiveSet PixelPrimitives;

namespace voDraw {
// 16 picks the 16-bit set, anything else the 32-bit set (BackBufferBits()).
void SelectPixelPrimitives(int32_t bitsPerPixel);
}  // namespace voDraw
