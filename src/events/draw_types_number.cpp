// Numbers: the integer l0 in digit cels of the first copy, the ones digit at
// the sprite's position and higher digits to its left, a minus sign (cel 10)
// before them; each cel keyed, alpha blended or additive.
#include "draw/blits.h"
#include "events/draw_type_support.h"
#include "events/draw_types.h"
#include "events/event_table.h"

namespace {

enum class Blend { Keyed, Alpha, AddLevel };

// Cels are counted row by row: with 4 cels per row, cel 10 lies in column 2, row 2. The caller
// must rule out celsPerRow 0 first, since both coordinates divide by it.
template <typename Set, Blend kind>
void DrawCel(const EventRecord& r, int32_t slot, int32_t cel, int32_t j) {
  const int64_t w = r.celWidth, h = r.celHeight;
  const int64_t left = w * (cel % r.celsPerRow);
  const int64_t top = static_cast<int64_t>(r.cAnimY) + (cel / r.celsPerRow) * h;
  PixelRect src;
  if (!MakeRect(left, top, left + w, top + h, &src)) return;
  // j counts places from the right, so the ones digit (j = 1) is not shifted; with w 16 and dGapSz
  // 2, j = 3 lands 36 pixels to the left. The 64-bit sum cannot wrap before the range test.
  const int64_t x = static_cast<int64_t>(DrawPosX(r)) - (j - 1) * (w + r.dGapSz);
  if (!FitsInt32(x)) return;
  const int32_t y = DrawPosY(r);
  switch (kind) {
    case Blend::Keyed:
      voDraw::BlitKeyed(static_cast<int32_t>(x), y, slot, src.left, src.top, src.right, src.bottom);
      break;
    case Blend::Alpha: Set::Alpha(static_cast<int32_t>(x), y, BlendLevel(r), slot, src); break;
    case Blend::AddLevel: Set::AddScaled(static_cast<int32_t>(x), y, BlendLevel(r), slot, src); break;
  }
}

template <typename Set, Blend kind>
void DrawNumberWith(int32_t e) {
  const EventRecord* r = FindEventOrSpare(e);
  if (!r || r->celsPerRow == 0) return;
  const int32_t slot = SceneImageObject(r->dBMPID, ImageCopy::First);
  if (slot == 0) return;
  const int32_t v = r->l[0];
  // Unsigned, because the magnitude of the lowest int32_t, 2147483648, does not fit a signed one.
  // For -42, n is 2: digit 2 takes place 1, digit 4 place 2 and the minus place 3.
  const uint32_t a = AbsoluteValue(v);
  const int32_t n = NumberDigitCount(a);
  for (int32_t j = 1; j <= n; ++j) DrawCel<Set, kind>(*r, slot, static_cast<int32_t>(NumberDigit(a, j)), j);
  if (v < 0) DrawCel<Set, kind>(*r, slot, kMinusCel, n + 1);
}

}  // namespace

// The keyed case does not use Set, so the choice of BlendSet16 has no effect here.
void DrawNumber(int32_t e) { DrawNumberWith<BlendSet16, Blend::Keyed>(e); }
void DrawNumberAlpha16(int32_t e) { DrawNumberWith<BlendSet16, Blend::Alpha>(e); }
void DrawNumberAlpha32(int32_t e) { DrawNumberWith<BlendSet32, Blend::Alpha>(e); }
void DrawNumberAdd16(int32_t e) { DrawNumberWith<BlendSet16, Blend::AddLevel>(e); }
void DrawNumberAdd32(int32_t e) { DrawNumberWith<BlendSet32, Blend::AddLevel>(e); }
