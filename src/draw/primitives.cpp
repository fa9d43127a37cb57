// One template over the pixel type serves both sets of primitives.
#include "draw/primitives.h"

#include <algorithm>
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
  const P value = static_cast<P>(ColorToPixel(PixelFormat, static_cast<uint32_t>(colour)));
  auto plot = [&](int64_t x, int64_t y) {
    if (Inside(clip, x, y)) PixelAt<P>(x, y) = value;
  };
  const bool wide = ry < rx;
  const int64_t big = wide ? rx : ry, small = wide ? ry : rx;
  int64_t m = 0, r = big, d = big;
  while (true) {
    const int64_t ms = m * small / big, rs = r * small / big;
    if (wide) {
      plot(cx + r, cy + ms), plot(cx - r, cy + ms), plot(cx + r, cy - ms), plot(cx - r, cy - ms);
      plot(cx + m, cy + rs), plot(cx - m, cy + rs), plot(cx + m, cy - rs), plot(cx - m, cy - rs);
    } else {
      plot(cx + rs, cy + m), plot(cx - rs, cy + m), plot(cx + rs, cy - m), plot(cx - rs, cy - m);
      plot(cx + ms, cy + r), plot(cx - ms, cy + r), plot(cx + ms, cy - r), plot(cx - ms, cy - r);
    }
    d += 1 - 2 * m;
    ++m;
    if (d < 0) d += 2 * r - 2, --r;
    if (m > r) break;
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
