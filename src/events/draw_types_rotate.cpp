// Rotated sprites: the cel of the second copy turned by dAngle, and zoomed by
// dZoom percent, plain, alpha blended or additive.
#include <cmath>

#include "events/angles.h"
#include "events/draw_type_support.h"
#include "events/draw_types.h"
#include "events/event_table.h"

namespace {

// dAngle reduced to the circle (written back), as the blitters' degrees: the
// angle steps run the other way round, and a full turn is 0.
int32_t RotationDegrees(EventRecord& r) {
  r.dAngle &= AngleMask;
  if (AngleUnits <= 0) return 0;
  const int32_t d = TruncToInt32(360.0 - static_cast<double>(r.dAngle) / AngleUnits * 360.0);
  return d == 360 ? 0 : d;
}

// dZoom limited to lowest..100 (written back); false for NaN, which draws nothing.
bool ClampZoom(EventRecord& r, float lowest) {
  if (std::isnan(r.dZoom)) return false;
  if (r.dZoom < lowest) r.dZoom = lowest;
  if (r.dZoom > 100.0f) r.dZoom = 100.0f;
  return true;
}

template <typename Set>
void DrawRotatedWith(int32_t e) {
  // The angle is written back even when there is nothing to draw.
  EventRecord* found = FindEventOrSpare(e);
  if (!found) return;
  const int32_t degrees = RotationDegrees(*found);
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::Second, &d)) return;
  EventRecord& r = *d.r;
  PixelRect box;
  if (!MakeRect(d.x, d.y, static_cast<int64_t>(d.x) + r.celWidth, static_cast<int64_t>(d.y) + r.celHeight, &box))
    return;
  Set::Rotate(box, degrees, d.slot, d.src);
}

enum class Blend { Copy, Alpha, AddLevel };

template <typename Set, Blend kind>
void DrawRotoZoomWith(int32_t e) {
  // Angle and zoom are written back even when there is nothing to draw.
  EventRecord* found = FindEventOrSpare(e);
  if (!found) return;
  const int32_t degrees = RotationDegrees(*found);
  if (!ClampZoom(*found, kind == Blend::Copy ? 1.0f : 0.0f)) return;
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::Second, &d)) return;
  EventRecord& r = *d.r;
  const double z = static_cast<double>(r.dZoom) * 0.01;
  const int64_t w = r.celWidth, h = r.celHeight;
  const int64_t left = d.x + (w >> 1) - (static_cast<int64_t>(TruncToInt32(z * static_cast<double>(w))) >> 1);
  const int64_t top = d.y + (h >> 1) - (static_cast<int64_t>(TruncToInt32(z * static_cast<double>(h))) >> 1);
  PixelRect box;
  if (!MakeRect(left, top, left + w, top + h, &box)) return;
  const float zoom = static_cast<float>(z);
  switch (kind) {
    case Blend::Copy: Set::RotateZoom(box, degrees, zoom, d.slot, d.src); break;
    case Blend::Alpha: Set::RotateZoomAlpha(box, degrees, zoom, BlendLevel(r), d.slot, d.src); break;
    case Blend::AddLevel: Set::RotateZoomAdd(box, degrees, zoom, BlendLevel(r), d.slot, d.src); break;
  }
}

}  // namespace

void DrawRotated16(int32_t e) { DrawRotatedWith<BlendSet16>(e); }
void DrawRotated32(int32_t e) { DrawRotatedWith<BlendSet32>(e); }
void DrawRotoZoom16(int32_t e) { DrawRotoZoomWith<BlendSet16, Blend::Copy>(e); }
void DrawRotoZoom32(int32_t e) { DrawRotoZoomWith<BlendSet32, Blend::Copy>(e); }
void DrawRotoZoomAlpha16(int32_t e) { DrawRotoZoomWith<BlendSet16, Blend::Alpha>(e); }
void DrawRotoZoomAlpha32(int32_t e) { DrawRotoZoomWith<BlendSet32, Blend::Alpha>(e); }
void DrawRotoZoomAdd16(int32_t e) { DrawRotoZoomWith<BlendSet16, Blend::AddLevel>(e); }
void DrawRotoZoomAdd32(int32_t e) { DrawRotoZoomWith<BlendSet32, Blend::AddLevel>(e); }
