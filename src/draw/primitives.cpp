// One template over the pixel type serves both sets of primitives.
#include "draw/primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw/clip_rect.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"


namespace {

template <typename P>
P* LockedPixels();
template <>
uint16_t* LockedPixels<uint16_t>() {
  return LockedPixels16;
}
template <>
uint32_t* LockedPixels<uint32_t>() {
  return LockedPixels32;
}

template <typename P>
int32_t Lock() {
  Surface* target = RenderTarget;
  if (!target || LockedSurface || target->bytesPerPixel != static_cast<int32_t>(sizeof(P))) return 0;
  SurfaceLock lock{};
  if (LockSurface(target, &lock) != kSurfaceOk) return 0;
  LockedSurface = target;
  LockedPitch = lock.pitch / static_cast<int32_t>(sizeof(P));
  if constexpr (sizeof(P) == 2)
    LockedPixels16 = reinterpret_cast<uint16_t*>(lock.pixels);
  else
    LockedPixels32 = reinterpret_cast<uint32_t*>(lock.pixels);
  return 1;
}

// ClipRect cut to the locked surface; empty without a lock of this depth.
template <typename P>
PixelRect DrawClip() {
  if (!LockedPixels<P>() || !LockedSurface) return {0, 0, 0, 0};
  return IntersectRects(ClipRect, {0, 0, LockedSurface->width, LockedSurface->height});
}

inline bool Inside(const PixelRect& r, int64_t x, int64_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

template <typename P>
P& PixelAt(int64_t x, int64_t y) {
  return LockedPixels<P>()[x + y * LockedPitch];
}

uint32_t AddChannel(uint32_t pixel, uint32_t c8, const ChannelFormat& c) {
  const uint32_t sum = ((pixel >> c.shift) & c.max) + ((c8 * (c.max + 1)) >> 8);
  return std::min(sum, c.max) << c.shift;
}

uint32_t SaturatingAdd(uint32_t pixel, uint32_t colour) {
  return AddChannel(pixel, colour & 0xFF, PixelFormat.red) | AddChannel(pixel, colour >> 8 & 0xFF, PixelFormat.green) |
         AddChannel(pixel, colour >> 16 & 0xFF, PixelFormat.blue);
}

template <typename P>
int32_t PutPixel(int32_t x, int32_t y, int32_t colour) {
  if (!Inside(DrawClip<P>(), x, y)) return 0;
  PixelAt<P>(x, y) = static_cast<P>(ColorToPixel(PixelFormat, static_cast<uint32_t>(colour)));
  return 1;
}

template <typename P>
int32_t AddColor(int32_t x, int32_t y, int32_t colour) {
  if (!LockedPixels<P>() || !LockedSurface || !Inside({0, 0, LockedSurface->width, LockedSurface->height}, x, y))
    return 0;
  return static_cast<int32_t>(SaturatingAdd(PixelAt<P>(x, y), static_cast<uint32_t>(colour)));
}

template <typename P>
int32_t AddPixel(int32_t x, int32_t y, int32_t colour) {
  if (!Inside(DrawClip<P>(), x, y)) return 0;
  P& p = PixelAt<P>(x, y);
  p = static_cast<P>(SaturatingAdd(p, static_cast<uint32_t>(colour)));
  return 1;
}

template <typename P>
int32_t AddPixelFromLeft(int32_t x, int32_t y, int32_t colour) {
  const PixelRect clip = DrawClip<P>();
  if (!(x > clip.left && x < clip.right && y >= clip.top && y < clip.bottom)) return 0;
  PixelAt<P>(x, y) = static_cast<P>(SaturatingAdd(PixelAt<P>(int64_t(x) - 1, y), static_cast<uint32_t>(colour)));
  return 1;
}

template <typename P, bool Add>
int32_t DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode) {
  const PixelRect clip = DrawClip<P>();
  if (!LockedPixels<P>()) return 0;
  if (clipMode == 0 && !(Inside(clip, x1, y1) && Inside(clip, x2, y2))) return 0;
  const P value = static_cast<P>(ColorToPixel(PixelFormat, static_cast<uint32_t>(colour)));
  // Clip mode 0 has both end points inside, so every pixel is; the test is
  // the same for both modes.
  auto plot = [&](int64_t x, int64_t y) {
    if (!Inside(clip, x, y)) return;
    P& p = PixelAt<P>(x, y);
    p = Add ? static_cast<P>(SaturatingAdd(p, static_cast<uint32_t>(colour))) : value;
  };
  const int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
  // The walk along the major axis. Steps before the clip's first column (or
  // row) are jumped over in closed form and the walk stops at its last, so a
  // line between far-off points costs only its visible part; the pixels are
  // those the full walk plots.
  auto walk = [&](int64_t major, int64_t minor, int64_t end, int64_t lo, int64_t hi, int64_t dMajor, int64_t dMinor,
                  int64_t step, bool xMajor) {
    auto at = [&](int64_t a, int64_t b) { xMajor ? plot(a, b) : plot(b, a); };
    at(major, minor);
    int64_t err = dMajor >> 1;
    int64_t k = 1;  // the next step
    if (major + 1 < lo && dMajor > 0) {
      // After k steps: err = (half - k dMinor) mod dMajor in [0, dMajor), and
      // minor has moved once for every wrap.
      k = lo - major;
      const __int128 total = static_cast<__int128>(dMajor >> 1) - static_cast<__int128>(k - 1) * dMinor;
      __int128 e = total % dMajor;
      if (e < 0) e += dMajor;
      const __int128 wraps = (e - total) / dMajor;
      err = static_cast<int64_t>(e);
      minor += step * static_cast<int64_t>(wraps);
    }
    const int64_t last = std::min(end, hi);
    for (int64_t a = major + k; a <= last; ++a) {
      err -= dMinor;
      if (err < 0) err += dMajor, minor += step;
      at(a, minor);
    }
  };
  if (dy < dx) {
    int64_t x = x1, y = y1, endX = x2, endY = y2;
    if (x1 > x2) std::swap(x, endX), std::swap(y, endY);
    walk(x, y, endX, clip.left, int64_t(clip.right) - 1, dx, dy, endY > y ? 1 : -1, true);
  } else {
    int64_t x = x1, y = y1, endX = x2, endY = y2;
    if (y1 > y2) std::swap(x, endX), std::swap(y, endY);
    // This walk leaves its last row out.
    walk(y, x, endY - 1, clip.top, int64_t(clip.bottom) - 1, dy, dx, endX > x ? 1 : -1, false);
  }
  return 1;
}

// The midpoint circle of radius R keeps d = R^2 - m^2 - r^2 + 2m + r after
// every step, and r at step m is the largest r <= R with r^2 - r <= R^2 - m^2
// + 2m (one decrement per step suffices while m <= r). So the walk can start
// at any step.
int64_t RadiusAtStep(int64_t big, int64_t m) {
  const __int128 t = static_cast<__int128>(big) * big - static_cast<__int128>(m) * m + 2 * static_cast<__int128>(m);
  if (t < 0) return 0;
  int64_t r = static_cast<int64_t>((1.0L + sqrtl(1.0L + 4.0L * static_cast<long double>(t))) / 2.0L);
  auto fits = [&](int64_t v) { return static_cast<__int128>(v) * v - v <= t; };
  while (r > 0 && !fits(r)) --r;
  while (fits(r + 1)) ++r;
  return std::min(r, big);
}

// The first m in [lo, hi] at which a predicate that is false and then true
// holds; hi + 1 when none.
template <typename Pred>
int64_t FirstStep(int64_t lo, int64_t hi, const Pred& holds) {
  int64_t a = lo, b = hi + 1;
  while (a < b) {
    const int64_t mid = a + (b - a) / 2;
    if (holds(mid)) b = mid;
    else a = mid + 1;
  }
  return a;
}

// One coordinate of a plotted point, centre + sign * value, inside [lo, hi]:
// the range of `value`.
void ValueRange(int64_t centre, int sign, int64_t lo, int64_t hi, int64_t* vlo, int64_t* vhi) {
  if (sign > 0) *vlo = lo - centre, *vhi = hi - centre;
  else *vlo = centre - hi, *vhi = centre - lo;
}

template <typename P>
int32_t DrawEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode) {
  const PixelRect clip = DrawClip<P>();
  if (!LockedPixels<P>()) return 0;
  if (clipMode == 0 && !(Inside(clip, x1, y1) && Inside(clip, x2, y2))) return 0;
  const int64_t cx = (int64_t(x1) + x2) / 2, cy = (int64_t(y1) + y2) / 2;
  int64_t rx = std::llabs(int64_t(x2) - x1) / 2, ry = std::llabs(int64_t(y2) - y1) / 2;
  if (cx + rx >= clip.right) --rx;
  if (rx <= 0) return 0;
  if (cy + ry >= clip.bottom) --ry;
  if (ry <= 0) return 0;
  if (RectIsEmpty(clip)) return 1;
  const P value = static_cast<P>(ColorToPixel(PixelFormat, static_cast<uint32_t>(colour)));
  auto plot = [&](int64_t x, int64_t y) {
    if (Inside(clip, x, y)) PixelAt<P>(x, y) = value;
  };
  const bool wide = ry < rx;
  const int64_t big = wide ? rx : ry, small = wide ? ry : rx;
  // The steps 0..last are plotted (the walk stops once m > r).
  const int64_t last = FirstStep(0, big, [&](int64_t m) { return m > RadiusAtStep(big, m); }) - 1;

  // Each of the eight points has one coordinate driven by m (m or m small /
  // big, growing with m) and one by r (r or r small / big, shrinking). The
  // steps at which a point can lie inside the clip form one range: the steps
  // whose m-coordinate is in the clip's span on its axis, and whose
  // r-coordinate is in the span of the other.
  auto scaled = [&](int64_t v, bool scale) { return scale ? v * small / big : v; };
  struct Range {
    int64_t first, last;
  };
  Range ranges[8];
  int32_t count = 0;
  // A short outline costs less to walk whole than to solve.
  constexpr int64_t kShortWalk = 1024;
  if (last < kShortWalk) ranges[count++] = {0, last};
  const int64_t xlo = clip.left, xhi = int64_t(clip.right) - 1, ylo = clip.top, yhi = int64_t(clip.bottom) - 1;
  for (int32_t point = 0; point < 8 && last >= kShortWalk; ++point) {
    // Points 0-3 have r on x, points 4-7 r on y.
    const bool rOnX = point < 4;
    const int sx = point & 1 ? -1 : 1, sy = point & 2 ? -1 : 1;
    // The r-coordinate is scaled for a tall ellipse's points 0-3 and a wide one's 4-7.
    const bool rScaled = (point < 4) != wide, mScaled = !rScaled;
    int64_t mlo, mhi, rlo, rhi;
    if (rOnX) {
      ValueRange(cx, sx, xlo, xhi, &rlo, &rhi);
      ValueRange(cy, sy, ylo, yhi, &mlo, &mhi);
    } else {
      ValueRange(cy, sy, ylo, yhi, &rlo, &rhi);
      ValueRange(cx, sx, xlo, xhi, &mlo, &mhi);
    }
    auto mc = [&](int64_t m) { return scaled(m, mScaled); };
    auto rc = [&](int64_t m) { return scaled(RadiusAtStep(big, m), rScaled); };
    Range g{std::max(FirstStep(0, last, [&](int64_t m) { return mc(m) >= mlo; }),
                     FirstStep(0, last, [&](int64_t m) { return rc(m) <= rhi; })),
            std::min(FirstStep(0, last, [&](int64_t m) { return mc(m) > mhi; }),
                     FirstStep(0, last, [&](int64_t m) { return rc(m) < rlo; })) - 1};
    if (g.first <= g.last) ranges[count++] = g;
  }
  std::sort(ranges, ranges + count, [](const Range& a, const Range& b) { return a.first < b.first; });

  int64_t done = -1;  // the last step walked
  for (int32_t i = 0; i < count; ++i) {
    int64_t m = std::max(ranges[i].first, done + 1);
    if (m > ranges[i].last) continue;
    int64_t r = RadiusAtStep(big, m);
    int64_t d = big * big - m * m - r * r + 2 * m + r;
    while (true) {
      const int64_t ms = m * small / big, rs = r * small / big;
      if (wide) {
        plot(cx + r, cy + ms), plot(cx - r, cy + ms), plot(cx + r, cy - ms), plot(cx - r, cy - ms);
        plot(cx + m, cy + rs), plot(cx - m, cy + rs), plot(cx + m, cy - rs), plot(cx - m, cy - rs);
      } else {
        plot(cx + rs, cy + m), plot(cx - rs, cy + m), plot(cx + rs, cy - m), plot(cx - rs, cy - m);
        plot(cx + ms, cy + r), plot(cx - ms, cy + r), plot(cx + ms, cy - r), plot(cx - ms, cy - r);
      }
      done = m;
      if (m >= ranges[i].last) break;
      d += 1 - 2 * m;
      ++m;
      if (d < 0) d += 2 * r - 2, --r;
      if (m > r) break;
    }
  }
  return 1;
}

}  // namespace

int32_t voDraw::LockScreen16() { return Lock<uint16_t>(); }
int32_t voDraw::LockScreen32() { return Lock<uint32_t>(); }

void voDraw::UnlockScreen() {
  if (LockedSurface) UnlockSurface(LockedSurface);
  LockedSurface = nullptr;
  LockedPixels16 = nullptr;
  LockedPixels32 = nullptr;
  LockedPitch = 0;
}

int32_t voDraw::PutPixel16(int32_t x, int32_t y, int32_t c) { return PutPixel<uint16_t>(x, y, c); }
int32_t voDraw::PutPixel32(int32_t x, int32_t y, int32_t c) { return PutPixel<uint32_t>(x, y, c); }
int32_t voDraw::AddColor16(int32_t x, int32_t y, int32_t c) { return AddColor<uint16_t>(x, y, c); }
int32_t voDraw::AddColor32(int32_t x, int32_t y, int32_t c) { return AddColor<uint32_t>(x, y, c); }
int32_t voDraw::AddPixel16(int32_t x, int32_t y, int32_t c) { return AddPixel<uint16_t>(x, y, c); }
int32_t voDraw::AddPixel32(int32_t x, int32_t y, int32_t c) { return AddPixel<uint32_t>(x, y, c); }
int32_t voDraw::AddPixelFromLeft16(int32_t x, int32_t y, int32_t c) { return AddPixelFromLeft<uint16_t>(x, y, c); }
int32_t voDraw::AddPixelFromLeft32(int32_t x, int32_t y, int32_t c) { return AddPixelFromLeft<uint32_t>(x, y, c); }
int32_t voDraw::DrawLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c, int32_t mode) {
  return DrawLine<uint16_t, false>(x1, y1, x2, y2, c, mode);
}
int32_t voDraw::DrawLine32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c, int32_t mode) {
  return DrawLine<uint32_t, false>(x1, y1, x2, y2, c, mode);
}
int32_t voDraw::DrawLineAdd16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c, int32_t mode) {
  return DrawLine<uint16_t, true>(x1, y1, x2, y2, c, mode);
}
int32_t voDraw::DrawLineAdd32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c, int32_t mode) {
  return DrawLine<uint32_t, true>(x1, y1, x2, y2, c, mode);
}
int32_t voDraw::DrawEllipse16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c, int32_t mode) {
  return DrawEllipse<uint16_t>(x1, y1, x2, y2, c, mode);
}
int32_t voDraw::DrawEllipse32(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c, int32_t mode) {
  return DrawEllipse<uint32_t>(x1, y1, x2, y2, c, mode);
}

namespace {
constexpr PixelPrimitiveSet kPrimitives16{voDraw::LockScreen16,       voDraw::PutPixel16,    voDraw::AddColor16,
                                          voDraw::AddPixel16,         voDraw::AddPixelFromLeft16, voDraw::DrawLine16,
                                          voDraw::DrawLineAdd16,      voDraw::DrawEllipse16};
constexpr PixelPrimitiveSet kPrimitives32{voDraw::LockScreen32,       voDraw::PutPixel32,    voDraw::AddColor32,
                                          voDraw::AddPixel32,         voDraw::AddPixelFromLeft32, voDraw::DrawLine32,
                                          voDraw::DrawLineAdd32,      voDraw::DrawEllipse32};
}  // namespace

void voDraw::SelectPixelPrimitives(int32_t bitsPerPixel) {
  PixelPrimitives = bitsPerPixel == 16 ? kPrimitives16 : kPrimitives32;
}
