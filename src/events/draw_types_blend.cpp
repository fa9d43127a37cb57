// Sprites blended in place: the cel of the second copy mixed into what lies
// under it. The blend goes straight onto the render target, clipped there;
// the result is that of blending a grabbed copy of the background in the work
// object and copying it back, without a view clip cutting the copy's first
// columns and rows. As with that copy, at most the cel box w x h is blended.
#include <algorithm>

#include "events/draw_type_support.h"
#include "events/draw_types.h"

namespace {

enum class Blend { Alpha, Half, AddLevel, Add };

template <typename Set, Blend kind>
void DrawBlended(int32_t e) {
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::Second, &d)) return;
  const EventRecord& r = *d.r;
  if (r.celWidth <= 0 || r.celHeight <= 0) return;
  PixelRect s = d.src;
  s.right = static_cast<int32_t>(std::min<int64_t>(s.right, static_cast<int64_t>(s.left) + r.celWidth));
  s.bottom = static_cast<int32_t>(std::min<int64_t>(s.bottom, static_cast<int64_t>(s.top) + r.celHeight));
  switch (kind) {
    case Blend::Alpha: Set::Alpha(d.x, d.y, BlendLevel(r), d.slot, s); break;
    case Blend::Half: Set::Half(d.x, d.y, d.slot, s); break;
    case Blend::AddLevel: Set::AddScaled(d.x, d.y, BlendLevel(r), d.slot, s); break;
    case Blend::Add: Set::Add(d.x, d.y, d.slot, s); break;
  }
}

}  // namespace

void DrawAlpha16(int32_t e) { DrawBlended<BlendSet16, Blend::Alpha>(e); }
void DrawAlpha32(int32_t e) { DrawBlended<BlendSet32, Blend::Alpha>(e); }
void DrawHalf16(int32_t e) { DrawBlended<BlendSet16, Blend::Half>(e); }
void DrawHalf32(int32_t e) { DrawBlended<BlendSet32, Blend::Half>(e); }
void DrawAddLevel16(int32_t e) { DrawBlended<BlendSet16, Blend::AddLevel>(e); }
void DrawAddLevel32(int32_t e) { DrawBlended<BlendSet32, Blend::AddLevel>(e); }
void DrawAdd16(int32_t e) { DrawBlended<BlendSet16, Blend::Add>(e); }
void DrawAdd32(int32_t e) { DrawBlended<BlendSet32, Blend::Add>(e); }
