// The screen tint: the TintFlat over a rectangle, added white to brighten or
// subtracted to darken.
#include "render3d/screen_tint.h"

#include <algorithm>

#include "draw/draw_state.h"
#include "render3d/flats.h"
#include "system/system_state.h"

// Level picks both colour and blend mode: 40 draws white at alpha 0.4 in mode 3, -40 draws black
// at alpha 0.4 in mode 4. Level 0 takes the second path with alpha 0.
int32_t DrawScreenTint(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t level) {
  left = std::max(left, ClipRect.left);
  top = std::max(top, ClipRect.top);
  right = std::min(right, ClipRect.right);
  bottom = std::min(bottom, ClipRect.bottom);
  level = std::clamp(level, -100, 100);
  // Clipping can cross the edges when the rectangle is outside ClipRect; equal edges pass.
  if (left > right || top > bottom || TintFlat == -1 || !Draw3DOn) return 1;
  const float l = static_cast<float>(left), t = static_cast<float>(top);
  const float r = static_cast<float>(right), b = static_cast<float>(bottom);
  // The corners go top-left, top-right, bottom-left, bottom-right, which is not the vertex order.
  vo4D::Flat::SetCorners(TintFlat, l, t, r, t, l, b, r, b);
  const float c = level >= 1 ? 1.0f : 0.0f;
  vo4D::Flat::SetColor(TintFlat, c, c, c);
  vo4D::Flat::SetAlpha(TintFlat, static_cast<float>(level >= 1 ? level : -level) * 0.01f);
  vo4D::Flat::DrawBlend(TintFlat, level >= 1 ? 3 : 4);
  return 1;
}
