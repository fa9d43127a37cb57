// The one 2D clip rectangle every software primitive, blender, raster effect
// and clipped blit obeys; left and top inclusive, right and bottom exclusive,
// always within 0..ScreenWidth x 0..ScreenHeight (it may be empty).
#pragma once
#include <cstdint>

#include "draw/draw_state.h"
#include "platform/surface.h"

// ClipRect: draw/draw_state.h.

namespace voDraw {
// Clamps the rectangle to the screen and makes it the clip rectangle; an
// inverted rectangle is kept and clips everything away.
void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
}  // namespace voDraw

inline bool InsideClipRect(int32_t x, int32_t y) {
  return x >= ClipRect.left && x < ClipRect.right && y >= ClipRect.top && y < ClipRect.bottom;
}

// Cuts `rect` to the clip rectangle and to the target surface; false when
// nothing is left to draw.
bool ClipToClipRect(PixelRect* rect, const Surface* target);
