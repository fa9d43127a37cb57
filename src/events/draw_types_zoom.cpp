// Zoomed sprites: the cel of the second copy stretched to dSXsiz x dSYsiz in
// the work object, then drawn centred on the cel box, keyed, opaque or
// blended. The stretch goes into the work object alone, so no view clip cuts
// the scratch copy.
#include <algorithm>

#include "draw/blits.h"
#include "draw/image_objects.h"
#include "events/draw_type_support.h"
#include "events/draw_types.h"
#include "events/event_pass.h"
#include "system/system_state.h"

namespace {

struct ZoomedCel {
  PixelRect box;  // the stretched cel in the work object
  int32_t x, y;   // where its corner goes
  float level;
};

// Stretches the sprite's cel into the work object; false when nothing is to be drawn.
bool StretchCel(int32_t e, ZoomedCel* out) {
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::Second, &d)) return false;
  const EventRecord& r = *d.r;
  if (!FitsGameSize(r)) return false;
  const int32_t W = TruncToInt32(r.dSXsiz);
  const int32_t H = TruncToInt32(r.dSYsiz);
  if (W <= 0 || H <= 0) return false;
  const Surface* work = voDraw::ObjectSurface(WorkObject);
  if (!work) return false;
  if (voDraw::StretchIntoObject(WorkObject, 0, 0, d.slot, d.src.left, d.src.top, d.src.right, d.src.bottom, W, H) !=
      kSurfaceOk)
    return false;
  const int64_t x = PositionPlus(r.dXdwpos, -static_cast<double>((static_cast<int64_t>(W) - r.celWidth) >> 1));
  const int64_t y = PositionPlus(r.dYdwpos, -static_cast<double>((static_cast<int64_t>(H) - r.celHeight) >> 1));
  if (!FitsInt32(x) || !FitsInt32(y)) return false;
  out->box = {0, 0, std::min(W, work->width), std::min(H, work->height)};
  out->x = static_cast<int32_t>(x);
  out->y = static_cast<int32_t>(y);
  out->level = BlendLevel(r);
  return true;
}

void DrawZoomKeyed(int32_t e) {
  ZoomedCel z;
  if (StretchCel(e, &z)) voDraw::BlitKeyed(z.x, z.y, WorkObject, z.box.left, z.box.top, z.box.right, z.box.bottom);
}

enum class Blend { Half, Add, Alpha, AddLevel };

template <typename Set, Blend kind>
void DrawZoomBlended(int32_t e) {
  ZoomedCel z;
  if (!StretchCel(e, &z)) return;
  switch (kind) {
    case Blend::Half: Set::Half(z.x, z.y, WorkObject, z.box); break;
    case Blend::Add: Set::Add(z.x, z.y, WorkObject, z.box); break;
    case Blend::Alpha: Set::Alpha(z.x, z.y, z.level, WorkObject, z.box); break;
    case Blend::AddLevel: Set::AddScaled(z.x, z.y, z.level, WorkObject, z.box); break;
  }
}

}  // namespace

void DrawZoom(int32_t e) { DrawZoomKeyed(e); }

void DrawZoomOpaque(int32_t e) {
  ZoomedCel z;
  if (StretchCel(e, &z)) voDraw::BlitOpaque(z.x, z.y, WorkObject, z.box.left, z.box.top, z.box.right, z.box.bottom);
}

void DrawZoomOdd(int32_t e) {
  if (dHalfAB != 0) DrawZoomKeyed(e);
}

void DrawZoomEven(int32_t e) {
  if (dHalfAB == 0) DrawZoomKeyed(e);
}

void DrawZoomHalf16(int32_t e) { DrawZoomBlended<BlendSet16, Blend::Half>(e); }
void DrawZoomHalf32(int32_t e) { DrawZoomBlended<BlendSet32, Blend::Half>(e); }
void DrawZoomAdd16(int32_t e) { DrawZoomBlended<BlendSet16, Blend::Add>(e); }
void DrawZoomAdd32(int32_t e) { DrawZoomBlended<BlendSet32, Blend::Add>(e); }
void DrawZoomAlpha16(int32_t e) { DrawZoomBlended<BlendSet16, Blend::Alpha>(e); }
void DrawZoomAlpha32(int32_t e) { DrawZoomBlended<BlendSet32, Blend::Alpha>(e); }
void DrawZoomAddLevel16(int32_t e) { DrawZoomBlended<BlendSet16, Blend::AddLevel>(e); }
void DrawZoomAddLevel32(int32_t e) { DrawZoomBlended<BlendSet32, Blend::AddLevel>(e); }
