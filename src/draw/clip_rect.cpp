/*
 * Sets the shared ClipRect and cuts drawing rectangles to it; ClipToClipRect writes the cut
 * rectangle back even when it returns false.
 */
#include "draw/clip_rect.h"

#include <algorithm>

#include "draw/screen.h"


void voDraw::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ClipRect = {std::max(0, left), std::max(0, top), std::min(ScreenWidth, right), std::min(ScreenHeight, bottom)};
}

bool ClipToClipRect(PixelRect* rect, const Surface* target) {
  if (!rect || !target) return false;
  *rect = IntersectRects(IntersectRects(*rect, ClipRect), {0, 0, target->width, target->height});
  return !RectIsEmpty(*rect);
}
