// The pixel arithmetic shared by the software blenders and the rotating
// blitters, written once over the pixel type (uint16_t for the 16-bit set,
// uint32_t for the 32-bit set). Each channel is split out by the format's
// shift and max, combined, saturated and put back.
#pragma once
#include <cstdint>

#include "common/trunc.h"
#include "draw/pixel_format.h"
#include "platform/surface.h"

namespace blend {

// The channel layout of a surface format, read from its masks once.
const PixelFormatInfo& FormatInfo(SurfaceFormat format);

// True when `rect` lies inside the surface (an inverted rectangle is refused
// too). Source rectangles come from script-writable fields and are checked
// before a single pixel is read.
bool SourceRectInside(const Surface* surface, const PixelRect& rect);

// Locks the source, then the destination; on failure nothing stays locked.
bool LockPair(Surface* src, Surface* dst, SurfaceLock* srcLock, SurfaceLock* dstLock);
void UnlockPair(Surface* src, Surface* dst);

// Alpha limited to 0..1 and factors to 0..256 (any larger factor already
// saturates every channel); NaN counts as 0. This keeps every intermediate
// inside the channel range before it is converted to an integer.
float ClampAlpha(float alpha);
float ClampFactor(float factor);

// Saturation by an unsigned comparison: a negative value also becomes max.
inline uint32_t Saturate(int32_t value, uint32_t max) {
  uint32_t u = static_cast<uint32_t>(value);
  return u > max ? max : u;
}

inline uint32_t Channel(uint32_t pixel, const ChannelFormat& c) { return (pixel >> c.shift) & c.max; }

template <typename Pixel>
inline Pixel* PixelAt(const SurfaceLock& lock, int64_t x, int64_t y) {
  return reinterpret_cast<Pixel*>(lock.pixels + y * lock.pitch) + x;
}

// 50 percent: each half loses its lowest bit before the sum, no rounding.
template <typename Pixel>
struct HalfOp {
  uint32_t mask;
  Pixel operator()(Pixel d, Pixel s) const {
    return static_cast<Pixel>(((static_cast<uint32_t>(s) >> 1) & mask) + ((static_cast<uint32_t>(d) >> 1) & mask));
  }
};

// d (1 - a) + s a per channel in single precision, truncated, saturated.
template <typename Pixel>
struct AlphaOp {
  const PixelFormatInfo* f;
  float a;
  float inv;  // 1 - a, formed once
  uint32_t Mix(uint32_t d, uint32_t s, const ChannelFormat& c) const {
    float v = static_cast<float>(Channel(d, c)) * inv + static_cast<float>(Channel(s, c)) * a;
    return Saturate(TruncToInt32(v), c.max) << c.shift;
  }
  Pixel operator()(Pixel d, Pixel s) const {
    return static_cast<Pixel>(Mix(d, s, f->red) | Mix(d, s, f->green) | Mix(d, s, f->blue));
  }
};

// d + s per channel, limited to max.
template <typename Pixel>
struct AddOp {
  const PixelFormatInfo* f;
  static uint32_t Mix(uint32_t d, uint32_t s, const ChannelFormat& c) {
    uint32_t v = Channel(d, c) + Channel(s, c);
    return (v > c.max ? c.max : v) << c.shift;
  }
  Pixel operator()(Pixel d, Pixel s) const {
    return static_cast<Pixel>(Mix(d, s, f->red) | Mix(d, s, f->green) | Mix(d, s, f->blue));
  }
};

// d + trunc(s f) per channel (the product alone is truncated), saturated.
template <typename Pixel>
struct AddScaledOp {
  const PixelFormatInfo* f;
  float factor;
  uint32_t Mix(uint32_t d, uint32_t s, const ChannelFormat& c) const {
    float product = static_cast<float>(Channel(s, c)) * factor;
    int32_t v = static_cast<int32_t>(Channel(d, c)) + TruncToInt32(product);
    return Saturate(v, c.max) << c.shift;
  }
  Pixel operator()(Pixel d, Pixel s) const {
    return static_cast<Pixel>(Mix(d, s, f->red) | Mix(d, s, f->green) | Mix(d, s, f->blue));
  }
};

template <typename Pixel>
struct CopyOp {
  Pixel operator()(Pixel, Pixel s) const { return s; }
};

// Blends the source rectangle of `src` at (x, y) of `dst`, clipped to `clip`
// and to `dst`. Source pixels of value 0 leave the destination unchanged.
// 1 when done or nothing is left to draw, 0 when a lock failed (or a surface
// is missing or of the other pixel width).
template <typename Pixel, typename Op>
int32_t StraightBlend(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src,
                      const PixelRect& srcRect, const Op& op) {
  if (!dst || !src) return 0;
  if (dst->bytesPerPixel != static_cast<int32_t>(sizeof(Pixel)) ||
      src->bytesPerPixel != static_cast<int32_t>(sizeof(Pixel)))
    return 0;
  if (!SourceRectInside(src, srcRect)) return 1;
  const PixelRect c = IntersectRects(clip, {0, 0, dst->width, dst->height});
  // 64-bit so that positions from scripts near the int32 limits cannot wrap.
  int64_t w = static_cast<int64_t>(srcRect.right) - srcRect.left;
  int64_t h = static_cast<int64_t>(srcRect.bottom) - srcRect.top;
  int64_t sx = srcRect.left, sy = srcRect.top, dx = x, dy = y;
  if (dx + w > c.right) w = c.right - dx;
  if (dy + h > c.bottom) h = c.bottom - dy;
  if (dx < c.left) {
    w -= c.left - dx;
    sx += c.left - dx;
    dx = c.left;
  }
  if (dy < c.top) {
    h -= c.top - dy;
    sy += c.top - dy;
    dy = c.top;
  }
  if (w < 0 || h < 0) return 1;
  // An empty rectangle still takes the locks, so a lost surface reports 0.
  SurfaceLock sl, dl;
  if (!LockPair(src, dst, &sl, &dl)) return 0;
  for (int64_t row = 0; row < h; ++row) {
    const Pixel* s = PixelAt<Pixel>(sl, sx, sy + row);
    Pixel* d = PixelAt<Pixel>(dl, dx, dy + row);
    for (int64_t col = 0; col < w; ++col)
      if (s[col] != 0) d[col] = op(d[col], s[col]);
  }
  UnlockPair(src, dst);
  return 1;
}

// The channel layout of a pixel width: 5-6-5 for 16-bit, X8R8G8B8 for 32-bit.
template <typename Pixel>
inline const PixelFormatInfo& FormatFor() {
  return FormatInfo(sizeof(Pixel) == 2 ? SurfaceFormat::Rgb565 : SurfaceFormat::Xrgb8888);
}

// The 50 percent mask: HalfMask for 16-bit pixels, HalfMask2 for 32-bit ones.
template <typename Pixel>
inline uint32_t HalfMaskFor() {
  return sizeof(Pixel) == 2 ? FormatFor<Pixel>().halfMask : FormatFor<Pixel>().halfMask2;
}

template <typename Pixel>
int32_t HalfBlendT(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src, const PixelRect& r) {
  return StraightBlend<Pixel>(dst, clip, x, y, src, r, HalfOp<Pixel>{HalfMaskFor<Pixel>()});
}

template <typename Pixel>
int32_t AlphaBlendT(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, float alpha, Surface* src,
                    const PixelRect& r) {
  const float a = ClampAlpha(alpha);
  const float inv = 1.0f - a;
  return StraightBlend<Pixel>(dst, clip, x, y, src, r, AlphaOp<Pixel>{&FormatFor<Pixel>(), a, inv});
}

template <typename Pixel>
int32_t AddBlendT(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src, const PixelRect& r) {
  return StraightBlend<Pixel>(dst, clip, x, y, src, r, AddOp<Pixel>{&FormatFor<Pixel>()});
}

template <typename Pixel>
int32_t AddBlendScaledT(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, float factor, Surface* src,
                        const PixelRect& r) {
  return StraightBlend<Pixel>(dst, clip, x, y, src, r, AddScaledOp<Pixel>{&FormatFor<Pixel>(), ClampFactor(factor)});
}

}  // namespace blend
