/*
 * Limits a requested clip rectangle to the view rectangle in EventTrailer, so a view (0, 0, 640,
 * 480) turns (-10, 20, 700, 100) into (0, 20, 640, 100); 2D clip and 3D viewport always get the
 * same edges.
 */
#include "events/view_clip.h"

#include <algorithm>

#include "draw/clip_rect.h"
#include "events/event_table.h"
#include "render3d/device3d.h"
#include "system/system_state.h"

void SetViewClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t* view = EventTrailer.viewClip;
  const int32_t l = std::max(left, view[0]), t = std::max(top, view[1]);
  const int32_t r = std::min(right, view[2]), b = std::min(bottom, view[3]);
  voDraw::SetClipRect(l, t, r, b);
  if (Draw3DOn) vo4D::SetViewport(l, t, r, b);
}

void RestoreViewClipRect() {
  const int32_t* view = EventTrailer.viewClip;
  voDraw::SetClipRect(view[0], view[1], view[2], view[3]);
  if (Draw3DOn) vo4D::SetViewport(view[0], view[1], view[2], view[3]);
}
