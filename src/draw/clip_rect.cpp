#include "draw/clip_rect.h"

#include <algorithm>

#include "draw/screen.h"
#include "events/event_table.h"

PixelRect ClipRect{0, 0, 0, 0};

void voDraw::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ClipRect = {std::max(0, left), std::max(0, top), std::min(ScreenWidth, right), std::min(ScreenHeight, bottom)};
}

void SetViewClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t* view = EventTrailer.viewClip;
  voDraw::SetClipRect(std::max(left, view[0]), std::max(top, view[1]), std::min(right, view[2]),
                      std::min(bottom, view[3]));
}

bool ClipToClipRect(PixelRect* rect, const Surface* target) {
  if (!rect || !target) return false;
  *rect = IntersectRects(IntersectRects(*rect, ClipRect), {0, 0, target->width, target->height});
  return !RectIsEmpty(*rect);
}
