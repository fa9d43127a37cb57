// The wipe: a cel of the first copy revealed bit by bit as its progress
// dDwSize grows, by the sub-mode dDwType: edges growing inward, a growing
// centred box, strips from one side with a delay per strip, edge pairs and
// centred bands. Every shown rectangle is a keyed blit from the cel.
#include <algorithm>

#include "draw/blits.h"
#include "draw/image_objects.h"
#include "events/draw_type_support.h"
#include "events/draw_types.h"

namespace {

struct Wipe {
  int32_t slot;
  int64_t x, y;            // screen position, truncated
  float fx, fy;            // screen position as the sprite holds it
  int64_t x1, y1, x2, y2;  // the source rectangle
  int64_t w, h, hw, hh;    // cel size and halves
  int64_t p, s, g;         // progress, strip size, strip delay
  int64_t imageW, imageH;
};

// Shows source (l, t)-(r, b) at (dx, dy), given as the truncated position plus
// an offset: the piece lands at trunc(position + offset). An empty rectangle
// draws nothing.
void Reveal(const Wipe& c, int64_t l, int64_t t, int64_t r, int64_t b, int64_t dx, int64_t dy) {
  PixelRect src;
  if (r <= l || b <= t || !MakeRect(l, t, r, b, &src)) return;
  dx = PositionPlus(c.fx, static_cast<double>(dx - c.x));
  dy = PositionPlus(c.fy, static_cast<double>(dy - c.y));
  if (!FitsInt32(dx) || !FitsInt32(dy)) return;
  voDraw::BlitKeyed(static_cast<int32_t>(dx), static_cast<int32_t>(dy), c.slot, src.left, src.top, src.right,
                    src.bottom);
}

// trunc((num / den) x b); a 1-pixel cel has a half of 0, whose ratio is 0.
int64_t Scaled(int64_t num, int64_t den, int64_t b) {
  if (den == 0) return 0;
  return TruncToInt32(static_cast<double>(num) / static_cast<double>(den) * static_cast<double>(b));
}

// The reveal along the cel's longer side grows by the progress up to its half;
// the other side follows in proportion.
void GrowInProportion(const Wipe& c, int64_t* horizontal, int64_t* vertical) {
  if (c.h < c.w) {
    *horizontal = std::min(c.p, c.hw);
    *vertical = Scaled(c.hh, c.hw, *horizontal);
  } else {
    *vertical = std::min(c.p, c.hh);
    *horizontal = Scaled(c.hw, c.hh, *vertical);
  }
}

void EdgesInward(const Wipe& c) {
  int64_t side, band;  // width of the side strips, height of the top and bottom strips
  GrowInProportion(c, &side, &band);
  Reveal(c, c.x1, c.y1, c.x1 + side, c.y2, c.x, c.y);
  Reveal(c, c.x1, c.y1, c.x2, c.y1 + band, c.x, c.y);
  Reveal(c, c.x2 - side, c.y1, c.x2, c.y2, c.x + c.w - side, c.y);
  Reveal(c, c.x1, c.y2 - band, c.x2, c.y2, c.x, c.y + c.h - band);
}

void CentredBox(const Wipe& c) {
  int64_t halfW, halfH;
  GrowInProportion(c, &halfW, &halfH);
  Reveal(c, c.x1 + c.hw - halfW, c.y1 + c.hh - halfH, c.x1 + c.hw + halfW, c.y1 + c.hh + halfH, c.x + c.hw - halfW,
        c.y + c.hh - halfH);
}

// How much of strip k shows: min(s, p - k g).
int64_t StripShown(const Wipe& c, int64_t k) { return std::min(c.s, c.p - k * c.g); }

// Strips of s rows (vertical: columns) from the far side inward: strip k has
// its near edge at B = L - k s and grows back from it. Strips whose source
// lies past the picture are skipped without a loop over them.
void StripsFromFarSide(const Wipe& c, bool columns) {
  const int64_t L = columns ? c.w : c.h;
  const int64_t origin = columns ? c.x1 : c.y1;
  const int64_t limit = columns ? c.imageW : c.imageH;
  int64_t k = origin + L > limit ? (origin + L - limit + c.s - 1) / c.s : 0;
  for (int64_t B = L - k * c.s; B > 0; ++k, B -= c.s) {
    const int64_t r = StripShown(c, k);
    if (r <= 0) continue;
    const int64_t from = std::max(origin, origin + B - r);
    if (columns)
      Reveal(c, from, c.y1, c.x1 + B, c.y2, c.x + from - c.x1, c.y);
    else
      Reveal(c, c.x1, from, c.x2, c.y1 + B, c.x, c.y + from - c.y1);
  }
}

// Strips from the near side: strip k starts at T = k s and grows by r, cut
// at the far edge of the source rectangle.
void StripsFromNearSide(const Wipe& c, bool columns) {
  const int64_t L = columns ? c.w : c.h;
  const int64_t origin = columns ? c.x1 : c.y1;
  const int64_t end = columns ? c.x2 : c.y2;
  for (int64_t k = 0, T = 0; T < L && origin + T < end; ++k, T += c.s) {
    const int64_t r = StripShown(c, k);
    if (r <= 0) continue;
    const int64_t stop = std::min(origin + T + r, end);
    if (columns)
      Reveal(c, c.x1 + T, c.y1, stop, c.y2, c.x + T, c.y);
    else
      Reveal(c, c.x1, c.y1 + T, c.x2, stop, c.x, c.y + T);
  }
}

void Strips(const Wipe& c, int32_t mode) {
  if (c.s <= 0) return;
  const bool columns = mode == 4 || mode == 5;
  const int64_t L = columns ? c.w : c.h;
  if (c.s + (L / c.s) * c.g < c.p) {
    Reveal(c, c.x1, c.y1, c.x2, c.y2, c.x, c.y);
    return;
  }
  if (mode == 2 || mode == 5)
    StripsFromFarSide(c, columns);
  else
    StripsFromNearSide(c, columns);
}

}  // namespace

void DrawWipe(int32_t e) {
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::First, &d)) return;
  const EventRecord& r = *d.r;
  const Surface* image = voDraw::ObjectSurface(d.slot);
  Wipe c;
  c.slot = d.slot;
  c.x = d.x;
  c.y = d.y;
  c.fx = r.dXdwpos;
  c.fy = r.dYdwpos;
  c.x1 = d.src.left;
  c.y1 = d.src.top;
  c.x2 = d.src.right;
  c.y2 = d.src.bottom;
  c.w = r.celWidth;
  c.h = r.celHeight;
  c.hw = c.w >> 1;
  c.hh = c.h >> 1;
  // dDwSize and dLineIv share the fields of dWaveSp and dWaveMd.
  c.p = r.dWaveSp;
  c.s = r.dWaveMd;
  c.g = r.dGapSz;
  c.imageW = image->width;
  c.imageH = image->height;
  switch (r.dDwType) {
    case 0: EdgesInward(c); break;
    case 1: CentredBox(c); break;
    case 2: case 3: case 4: case 5: Strips(c, r.dDwType); break;
    case 6: {
      const int64_t b = std::min(c.p, c.hw);
      Reveal(c, c.x1, c.y1, c.x1 + b, c.y2, c.x, c.y);
      Reveal(c, c.x2 - b, c.y1, c.x2, c.y2, c.x + c.w - b, c.y);
      break;
    }
    case 7: {
      const int64_t b = std::min(c.p, c.hw);
      Reveal(c, c.x1 + c.hw - b, c.y1, c.x1 + c.hw + b, c.y2, c.x + c.hw - b, c.y);
      break;
    }
    case 8: {
      const int64_t b = std::min(c.p, c.hh);
      Reveal(c, c.x1, c.y1, c.x2, c.y1 + b, c.x, c.y);
      Reveal(c, c.x1, c.y2 - b, c.x2, c.y2, c.x, c.y + c.h - b);
      break;
    }
    case 9: {
      const int64_t b = std::min(c.p, c.hh);
      Reveal(c, c.x1, c.y1 + c.hh - b, c.x2, c.y1 + c.hh + b, c.x, c.y + c.hh - b);
      break;
    }
    default: break;
  }
}
