#include "draw/rotozoom.h"

#include <algorithm>

#include "draw/blenders_impl.h"
#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/screen.h"
#include "draw/sine_table.h"

namespace {

using blend::PixelAt;

// The inverse mapping, counted from the destination rectangle's corner:
//   u = (360 - c) hw + s hh + col c - row s,  v = (360 - c) hh - s hw + col s + row c,
// source (u / 360 - offX, v / 360 - offY), divided by the zoom when zoomed.
struct Mapping {
  int64_t W, H, cx0, cx1, cy0, cy1;  // the rectangle and its visible columns and rows
  int64_t cs, sn;                    // 360 cos, 360 sin
  int64_t u0, v0;                    // u and v at (0, 0)
  int64_t offX, offY;
  int64_t srcW, srcH;
  float zoom;
};

// Every visible pixel with the full range test per pixel, in 64 bits, so that
// rectangles and zooms from scripts of any size map as the formulas say.
template <typename Pixel, bool Zoomed, typename Op>
void RotateChecked(const Mapping& m, const SurfaceLock& sl, const SurfaceLock& dl, const PixelRect& dr,
                   const PixelRect& sr, const Op& op) {
  for (int64_t row = m.cy0; row < m.cy1; ++row) {
    int64_t u = m.u0 + m.cx0 * m.cs - row * m.sn;
    int64_t v = m.v0 + m.cx0 * m.sn + row * m.cs;
    Pixel* d = PixelAt<Pixel>(dl, dr.left + m.cx0, dr.top + row);
    for (int64_t col = m.cx0; col < m.cx1; ++col, ++d, u += m.cs, v += m.sn) {
      int64_t su = u / 360 - m.offX;
      int64_t sv = v / 360 - m.offY;
      if constexpr (Zoomed) {
        su = TruncToInt32(static_cast<float>(su) / m.zoom);
        sv = TruncToInt32(static_cast<float>(sv) / m.zoom);
      }
      if (su < 0 || su >= m.srcW || sv < 0 || sv >= m.srcH) continue;
      const Pixel s = *PixelAt<Pixel>(sl, sr.left + su, sr.top + sv);
      if (s != 0) *d = op(*d, s);
    }
  }
}

// The source coordinate of one axis for a quotient q = u / 360: q - off, then
// divided by the zoom through a table made once per call (the quotients of a
// call span a few hundred values, the pixels thousands).
constexpr int32_t kQuotientTable = 4096;

struct Axis {
  int32_t base;  // the smallest quotient of the call
  const int32_t* table;
};

template <bool Zoomed>
inline int32_t Source(int32_t w, int32_t off, const Axis& axis) {
  const int32_t q = (w / 360);
  if constexpr (Zoomed)
    return axis.table[q - axis.base];
  else
    return q - off;
}

// The first column in [lo, hi) at which a predicate that is false and then
// true along the row holds (hi when none), searched from a guess.
template <typename P>
int64_t FirstTrue(const P& holds, double guess, int64_t lo, int64_t hi) {
  int64_t t = lo;
  if (guess > static_cast<double>(lo)) t = guess < static_cast<double>(hi) ? static_cast<int64_t>(guess) : hi;
  while (t > lo && holds(t - 1)) --t;
  while (t < hi && !holds(t)) ++t;
  return t;
}

// The columns [first, last) of a row at which 0 <= coordinate < size, for a
// coordinate that moves monotonically with the column by `step` per column
// (u steps by cs, v by sn). `at(col)` gives the coordinate.
template <typename At>
void SolveSpan(const At& at, int64_t step, double start, double off, double zoom, int64_t size, int64_t lo,
               int64_t hi, int64_t* first, int64_t* last) {
  if (step == 0) {
    const int64_t c = at(lo);
    if (c < 0 || c >= size) *first = *last = lo;
    return;
  }
  // Where the unrounded mapping reaches 0 and size; the searches correct it.
  const double at0 = (360.0 * off - start) / static_cast<double>(step);
  const double atSize = (360.0 * (static_cast<double>(size) * zoom + off) - start) / static_cast<double>(step);
  if (step > 0) {
    *first = std::max(*first, FirstTrue([&](int64_t c) { return at(c) >= 0; }, at0, lo, hi));
    *last = std::min(*last, FirstTrue([&](int64_t c) { return at(c) >= size; }, atSize, lo, hi));
  } else {
    *first = std::max(*first, FirstTrue([&](int64_t c) { return at(c) < size; }, atSize, lo, hi));
    *last = std::min(*last, FirstTrue([&](int64_t c) { return at(c) < 0; }, at0, lo, hi));
  }
}

#if defined(KORVEL_AVX2)
// u / 360 in each 32-bit lane, truncated toward zero as the integer division
// is: the high half of u times 0xB60B60B7, plus u, shifted by 8, plus 1 for a
// negative u (the sequence compilers emit for the scalar division).
KORVEL_TARGET_AVX2 inline __m256i Div360(__m256i u) {
  const __m256i magic = _mm256_set1_epi32(static_cast<int32_t>(0xB60B60B7u));
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(u, magic), 32);
  const __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(u, 32), magic);
  const __m256i high = _mm256_blend_epi32(even, odd, 0xAA);
  const __m256i q = _mm256_srai_epi32(_mm256_add_epi32(high, u), 8);
  return _mm256_sub_epi32(q, _mm256_srai_epi32(u, 31));
}

// The visible span of one row, eight columns at a time: the source coordinates
// as RotateSpans computes them (the quotient by the zoom in place of its
// table, the same single-precision division), the source pixels gathered, zero
// pixels keeping the destination. 16-bit pixels are loaded one by one (a
// gather of 32 bits could read past the surface) and held in 32-bit lanes.
// Returns the columns it did not do.
template <typename Pixel, bool Zoomed, typename Op>
KORVEL_TARGET_AVX2 int64_t RotateSpanAvx2(Pixel* d, const Pixel* s, int32_t pitch, int32_t u, int32_t v,
                                          int32_t cs, int32_t sn, int64_t n, int32_t offX, int32_t offY,
                                          const Axis& ax, const Axis& ay, float zoom, const Op& op) {
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i uv = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(steps, _mm256_set1_epi32(cs)));
  __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(steps, _mm256_set1_epi32(sn)));
  const __m256i du = _mm256_set1_epi32(8 * cs), dv = _mm256_set1_epi32(8 * sn);
  const __m256i vpitch = _mm256_set1_epi32(pitch);
  const __m256 vz = _mm256_set1_ps(zoom);
  int64_t i = 0;
  for (; i + 8 <= n; i += 8, uv = _mm256_add_epi32(uv, du), vv = _mm256_add_epi32(vv, dv)) {
    __m256i su, sv;
    if constexpr (Zoomed) {
      su = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(Div360(uv), _mm256_set1_epi32(offX))), vz));
      sv = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(Div360(vv), _mm256_set1_epi32(offY))), vz));
    } else {
      su = _mm256_sub_epi32(Div360(uv), _mm256_set1_epi32(offX));
      sv = _mm256_sub_epi32(Div360(vv), _mm256_set1_epi32(offY));
    }
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(sv, vpitch), su);
    __m256i p;
    if constexpr (sizeof(Pixel) == 4) {
      p = _mm256_i32gather_epi32(reinterpret_cast<const int*>(s), at, 4);
    } else {
      alignas(32) int32_t k[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(k), at);
      p = _mm256_setr_epi32(s[k[0]], s[k[1]], s[k[2]], s[k[3]], s[k[4]], s[k[5]], s[k[6]], s[k[7]]);
    }
    blend::Put8(d + i, blend::Load8(d + i), p, op);
  }
  return n - i;
}
#endif

// The fast form: 32-bit coordinates, the range test solved once per row, and
// a loop over the visible span that picks kept pixels without a branch.
template <typename Pixel, bool Zoomed, typename Op>
void RotateSpans(const Mapping& m, const Axis& ax, const Axis& ay, const SurfaceLock& sl, const SurfaceLock& dl,
                 const PixelRect& dr, const PixelRect& sr, const Op& op) {
  const int32_t cs = static_cast<int32_t>(m.cs), sn = static_cast<int32_t>(m.sn);
  const int32_t offX = static_cast<int32_t>(m.offX), offY = static_cast<int32_t>(m.offY);
  const double zoom = Zoomed ? m.zoom : 1.0;
  const bool wide = blend::WideLanes();
  for (int64_t row = m.cy0; row < m.cy1; ++row) {
    // u and v at column 0 of the row; every visible value fits in 32 bits.
    const int64_t u0 = m.u0 - row * m.sn, v0 = m.v0 + row * m.cs;
    auto su = [&](int64_t col) { return Source<Zoomed>(static_cast<int32_t>(u0 + col * m.cs), offX, ax); };
    auto sv = [&](int64_t col) { return Source<Zoomed>(static_cast<int32_t>(v0 + col * m.sn), offY, ay); };
    int64_t first = m.cx0, last = m.cx1;
    SolveSpan(su, m.cs, static_cast<double>(u0), static_cast<double>(m.offX), zoom, m.srcW, m.cx0, m.cx1, &first,
              &last);
    if (first >= last) continue;
    SolveSpan(sv, m.sn, static_cast<double>(v0), static_cast<double>(m.offY), zoom, m.srcH, m.cx0, m.cx1, &first,
              &last);
    if (first >= last) continue;
    int32_t u = static_cast<int32_t>(u0 + first * m.cs), v = static_cast<int32_t>(v0 + first * m.sn);
    Pixel* d = PixelAt<Pixel>(dl, dr.left + first, dr.top + row);
    const Pixel* s = PixelAt<Pixel>(sl, sr.left, sr.top);
    const int64_t pitch = sl.pitch / static_cast<int64_t>(sizeof(Pixel));
    int64_t col = first;
#if defined(KORVEL_AVX2)
    if constexpr (blend::HasLanes8<Op>) {
      if (wide) {
        const int64_t left = RotateSpanAvx2<Pixel, Zoomed>(d, s, static_cast<int32_t>(pitch), u, v, cs, sn, last - first,
                                                    offX, offY, ax, ay, m.zoom, op);
        const int64_t done = last - first - left;
        col += done, d += done;
        u += static_cast<int32_t>(done) * cs, v += static_cast<int32_t>(done) * sn;
      }
    }
#endif
    for (; col < last; ++col, ++d, u += cs, v += sn) {
      const Pixel p = s[Source<Zoomed>(v, offY, ay) * pitch + Source<Zoomed>(u, offX, ax)];
      const Pixel o = *d;
      *d = p != 0 ? op(o, p) : o;
    }
  }
}

// Fills table[i] := trunc((base + i - off) / zoom) for quotients base..top.
void FillQuotients(int32_t* table, int64_t base, int64_t top, int64_t off, float zoom) {
  for (int64_t q = base; q <= top; ++q)
    table[q - base] = TruncToInt32(static_cast<float>(q - off) / zoom);
}

// Only the columns and rows inside the clip are visited; the values are those
// the full scan over the rectangle would reach there, so clipping never shifts
// the picture.
template <typename Pixel, bool Zoomed, typename Op>
int32_t Rotate(Surface* dst, const PixelRect& clip, const PixelRect& dr, int32_t degrees, float zoom, Surface* src,
               const PixelRect& sr, const Op& op) {
  if (!dst || !src) return 0;
  if (dst->bytesPerPixel != static_cast<int32_t>(sizeof(Pixel)) ||
      src->bytesPerPixel != static_cast<int32_t>(sizeof(Pixel)))
    return 0;
  if (!blend::SourceRectInside(src, sr)) return 1;
  const PixelRect c = IntersectRects(clip, {0, 0, dst->width, dst->height});
  Mapping m{};
  m.W = static_cast<int64_t>(dr.right) - dr.left;
  m.H = static_cast<int64_t>(dr.bottom) - dr.top;
  m.cx0 = dr.left < c.left ? static_cast<int64_t>(c.left) - dr.left : 0;
  m.cx1 = c.right < dr.right ? static_cast<int64_t>(c.right) - dr.left : m.W;
  m.cy0 = dr.top < c.top ? static_cast<int64_t>(c.top) - dr.top : 0;
  m.cy1 = c.bottom < dr.bottom ? static_cast<int64_t>(c.bottom) - dr.top : m.H;
  if (m.cx1 < m.cx0 || m.cy1 < m.cy0) return 1;
  if (Zoomed && !(zoom > 0.0f)) return 1;  // also NaN

  m.srcW = sr.right - sr.left;
  m.srcH = sr.bottom - sr.top;
  int32_t deg = degrees % 360;
  if (deg < 0) deg += 360;
  m.cs = SineTable360[deg + 90];
  m.sn = SineTable360[deg];
  m.offX = (m.W - m.srcW) >> 1;
  m.offY = (m.H - m.srcH) >> 1;
  m.zoom = zoom;
  int64_t hw = m.W >> 1, hh = m.H >> 1;
  if (Zoomed) {
    hw = TruncToInt32(zoom * static_cast<float>(m.W >> 1));
    hh = TruncToInt32(zoom * static_cast<float>(m.H >> 1));
  }
  m.u0 = (360 - m.cs) * hw + m.sn * hh;
  m.v0 = (360 - m.cs) * hh - m.sn * hw;

  SurfaceLock sl, dl;
  if (!blend::LockPair(src, dst, &sl, &dl)) return 0;
  if (m.cx1 > m.cx0 && m.cy1 > m.cy0) {
    // u and v are linear in the column and the row: their extremes over the
    // visible pixels lie at its corners.
    const int64_t lastCol = m.cx1 - 1, lastRow = m.cy1 - 1;
    int64_t uMin = INT64_MAX, uMax = INT64_MIN, vMin = INT64_MAX, vMax = INT64_MIN;
    for (int64_t col : {m.cx0, lastCol})
      for (int64_t row : {m.cy0, lastRow}) {
        const int64_t u = m.u0 + col * m.cs - row * m.sn, v = m.v0 + col * m.sn + row * m.cs;
        uMin = std::min(uMin, u), uMax = std::max(uMax, u), vMin = std::min(vMin, v), vMax = std::max(vMax, v);
      }
    constexpr int64_t kLimit = int64_t(1) << 30;
    const int64_t qu0 = uMin / 360, qu1 = uMax / 360, qv0 = vMin / 360, qv1 = vMax / 360;
    bool fast = uMin > -kLimit && uMax < kLimit && vMin > -kLimit && vMax < kLimit && m.offX > -kLimit &&
                m.offX < kLimit && m.offY > -kLimit && m.offY < kLimit;
    if (Zoomed) {
      // The tables must be small and the quotients by the zoom inside 32 bits
      // (a conversion out of range would break the order the spans rely on).
      const double most = static_cast<double>(std::max({-qu0, qu1, -qv0, qv1}) + std::max(m.offX, -m.offX) + 1);
      fast = fast && qu1 - qu0 < kQuotientTable && qv1 - qv0 < kQuotientTable && most / zoom < 1e9;
    }
    if (fast) {
      int32_t tableU[Zoomed ? kQuotientTable : 1], tableV[Zoomed ? kQuotientTable : 1];
      Axis ax{static_cast<int32_t>(qu0), tableU}, ay{static_cast<int32_t>(qv0), tableV};
      if constexpr (Zoomed) {
        FillQuotients(tableU, qu0, qu1, m.offX, zoom);
        FillQuotients(tableV, qv0, qv1, m.offY, zoom);
      }
      RotateSpans<Pixel, Zoomed>(m, ax, ay, sl, dl, dr, sr, op);
    } else {
      RotateChecked<Pixel, Zoomed>(m, sl, dl, dr, sr, op);
    }
  }
  blend::UnlockPair(src, dst);
  return 1;
}

template <typename Pixel>
using F = blend::FormatOf<Pixel>;

template <typename Pixel>
int32_t RotateT(Surface* dst, const PixelRect& clip, const PixelRect& dr, int32_t degrees, Surface* src,
                const PixelRect& sr) {
  return Rotate<Pixel, false>(dst, clip, dr, degrees, 1.0f, src, sr, blend::CopyOp<F<Pixel>>{});
}

template <typename Pixel>
int32_t RotateZoomT(Surface* dst, const PixelRect& clip, const PixelRect& dr, int32_t degrees, float zoom,
                    Surface* src, const PixelRect& sr) {
  return Rotate<Pixel, true>(dst, clip, dr, degrees, zoom, src, sr, blend::CopyOp<F<Pixel>>{});
}

template <typename Pixel>
int32_t RotateZoomAlphaT(Surface* dst, const PixelRect& clip, const PixelRect& dr, int32_t degrees, float zoom,
                         float alpha, Surface* src, const PixelRect& sr) {
  const float a = blend::LevelOrZero(alpha);
  return Rotate<Pixel, true>(dst, clip, dr, degrees, zoom, src, sr, blend::AlphaOp<F<Pixel>>{a, 1.0f - a});
}

template <typename Pixel>
int32_t RotateZoomAddT(Surface* dst, const PixelRect& clip, const PixelRect& dr, int32_t degrees, float zoom,
                       float factor, Surface* src, const PixelRect& sr) {
  return Rotate<Pixel, true>(dst, clip, dr, degrees, zoom, src, sr,
                             blend::AddScaledOp<F<Pixel>>{blend::LevelOrZero(factor)});
}

PixelRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return {l, t, r, b}; }

}  // namespace

int32_t voDraw::RotateBlit16(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees,
                             Surface* src, const PixelRect& srcRect) {
  return RotateT<uint16_t>(dst, clip, dstRect, degrees, src, srcRect);
}
int32_t voDraw::RotateBlit32(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees,
                             Surface* src, const PixelRect& srcRect) {
  return RotateT<uint32_t>(dst, clip, dstRect, degrees, src, srcRect);
}
int32_t voDraw::RotateZoomBlit16(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees,
                                 float zoom, Surface* src, const PixelRect& srcRect) {
  return RotateZoomT<uint16_t>(dst, clip, dstRect, degrees, zoom, src, srcRect);
}
int32_t voDraw::RotateZoomBlit32(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees,
                                 float zoom, Surface* src, const PixelRect& srcRect) {
  return RotateZoomT<uint32_t>(dst, clip, dstRect, degrees, zoom, src, srcRect);
}
int32_t voDraw::RotateZoomAlphaBlend16(Surface* dst, const PixelRect& clip, const PixelRect& dstRect,
                                       int32_t degrees, float zoom, float alpha, Surface* src,
                                       const PixelRect& srcRect) {
  return RotateZoomAlphaT<uint16_t>(dst, clip, dstRect, degrees, zoom, alpha, src, srcRect);
}
int32_t voDraw::RotateZoomAlphaBlend32(Surface* dst, const PixelRect& clip, const PixelRect& dstRect,
                                       int32_t degrees, float zoom, float alpha, Surface* src,
                                       const PixelRect& srcRect) {
  return RotateZoomAlphaT<uint32_t>(dst, clip, dstRect, degrees, zoom, alpha, src, srcRect);
}
int32_t voDraw::RotateZoomAddBlend16(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees,
                                     float zoom, float factor, Surface* src, const PixelRect& srcRect) {
  return RotateZoomAddT<uint16_t>(dst, clip, dstRect, degrees, zoom, factor, src, srcRect);
}
int32_t voDraw::RotateZoomAddBlend32(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees,
                                     float zoom, float factor, Surface* src, const PixelRect& srcRect) {
  return RotateZoomAddT<uint32_t>(dst, clip, dstRect, degrees, zoom, factor, src, srcRect);
}

int32_t voDraw::RotateBlit16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                             int32_t degrees, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                             int32_t srcBottom) {
  return RotateBlit16(RenderTarget, ClipRect, Rect(dstLeft, dstTop, dstRight, dstBottom), degrees,
                      ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}
int32_t voDraw::RotateZoomBlit16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                                 int32_t degrees, float zoom, int32_t slot, int32_t srcLeft, int32_t srcTop,
                                 int32_t srcRight, int32_t srcBottom) {
  return RotateZoomBlit16(RenderTarget, ClipRect, Rect(dstLeft, dstTop, dstRight, dstBottom), degrees, zoom,
                          ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}
int32_t voDraw::RotateZoomAlphaBlend16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                                       int32_t degrees, float zoom, float alpha, int32_t slot, int32_t srcLeft,
                                       int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
  return RotateZoomAlphaBlend16(RenderTarget, ClipRect, Rect(dstLeft, dstTop, dstRight, dstBottom), degrees, zoom,
                                alpha, ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}
int32_t voDraw::RotateZoomAddBlend16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                                     int32_t degrees, float zoom, float factor, int32_t slot, int32_t srcLeft,
                                     int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
  return RotateZoomAddBlend16(RenderTarget, ClipRect, Rect(dstLeft, dstTop, dstRight, dstBottom), degrees, zoom,
                              factor, ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}

int32_t voDraw::RotateBlit32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                             int32_t degrees, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                             int32_t srcBottom) {
  return RotateBlit32(RenderTarget, ClipRect, Rect(dstLeft, dstTop, dstRight, dstBottom), degrees,
                      ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}
int32_t voDraw::RotateZoomBlit32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                                 int32_t degrees, float zoom, int32_t slot, int32_t srcLeft, int32_t srcTop,
                                 int32_t srcRight, int32_t srcBottom) {
  return RotateZoomBlit32(RenderTarget, ClipRect, Rect(dstLeft, dstTop, dstRight, dstBottom), degrees, zoom,
                          ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}
int32_t voDraw::RotateZoomAlphaBlend32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                                       int32_t degrees, float zoom, float alpha, int32_t slot, int32_t srcLeft,
                                       int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
  return RotateZoomAlphaBlend32(RenderTarget, ClipRect, Rect(dstLeft, dstTop, dstRight, dstBottom), degrees, zoom,
                                alpha, ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}
int32_t voDraw::RotateZoomAddBlend32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                                     int32_t degrees, float zoom, float factor, int32_t slot, int32_t srcLeft,
                                     int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
  return RotateZoomAddBlend32(RenderTarget, ClipRect, Rect(dstLeft, dstTop, dstRight, dstBottom), degrees, zoom,
                              factor, ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}
