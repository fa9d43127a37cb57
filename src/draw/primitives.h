// Software pixel primitives on the locked RenderTarget: single pixels (plain
// and additive), lines and ellipse outlines, each in a 16-bit and a 32-bit
// form with the same arguments. Colours are COLORREF values. Every write is
// limited to ClipRect and to the locked surface; without a lock nothing is drawn.
#pragma once
#include <cstdint>

#include "draw/draw_state.h"
#include "platform/surface.h"

// The lock state (LockedPitch, LockedPixels16/32, LockedSurface): draw/draw_state.h.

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

// PixelPrimitives, the set of the colour depth in use: draw/draw_state.h.

namespace voDraw {
// 16 picks the 16-bit set, anything else the 32-bit set (BackBufferBits()).
void SelectPixelPrimitives(int32_t bitsPerPixel);
}  // namespace voDraw
