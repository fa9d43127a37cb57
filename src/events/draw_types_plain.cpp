// Plain blits of a sprite's cel from the first copy, keyed or opaque; the odd
// and even forms draw on alternate frames by dHalfAB.
#include "draw/blits.h"
#include "events/draw_type_support.h"
#include "events/draw_types.h"
#include "events/event_pass.h"

namespace {

void DrawPlain(int32_t e, bool keyed) {
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::First, &d)) return;
  if (keyed)
    voDraw::BlitKeyed(d.x, d.y, d.slot, d.src.left, d.src.top, d.src.right, d.src.bottom);
  else
    voDraw::BlitOpaque(d.x, d.y, d.slot, d.src.left, d.src.top, d.src.right, d.src.bottom);
}

}  // namespace

void DrawNormal(int32_t e) { DrawPlain(e, true); }

void DrawOpaque(int32_t e) { DrawPlain(e, false); }

void DrawNormalOdd(int32_t e) {
  if (dHalfAB != 0) DrawPlain(e, true);
}

void DrawNormalEven(int32_t e) {
  if (dHalfAB == 0) DrawPlain(e, true);
}
