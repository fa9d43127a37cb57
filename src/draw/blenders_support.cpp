#include <cmath>

#include "draw/blenders_impl.h"

namespace blend {

const PixelFormatInfo& FormatInfo(SurfaceFormat format) {
  static const PixelFormatInfo none{};
  static const PixelFormatInfo rgb565 = [] {
    PixelFormatInfo info{};
    FillPixelFormatInfo(FormatMasks(SurfaceFormat::Rgb565), &info);
    return info;
  }();
  static const PixelFormatInfo xrgb8888 = [] {
    PixelFormatInfo info{};
    FillPixelFormatInfo(FormatMasks(SurfaceFormat::Xrgb8888), &info);
    return info;
  }();
  switch (format) {
    case SurfaceFormat::Rgb565: return rgb565;
    case SurfaceFormat::Xrgb8888: return xrgb8888;
    default: return none;
  }
}

bool SourceRectInside(const Surface* surface, const PixelRect& rect) {
  return surface && rect.left >= 0 && rect.top >= 0 && rect.left <= rect.right && rect.top <= rect.bottom &&
         rect.right <= surface->width && rect.bottom <= surface->height;
}

bool LockPair(Surface* src, Surface* dst, SurfaceLock* srcLock, SurfaceLock* dstLock) {
  if (LockSurface(src, srcLock) != kSurfaceOk) return false;
  if (LockSurface(dst, dstLock) != kSurfaceOk) {
    UnlockSurface(src);
    return false;
  }
  return true;
}

void UnlockPair(Surface* src, Surface* dst) {
  UnlockSurface(dst);
  UnlockSurface(src);
}

float ClampAlpha(float alpha) {
  if (!(alpha > 0.0f)) return 0.0f;  // also NaN
  return alpha < 1.0f ? alpha : 1.0f;
}

float ClampFactor(float factor) {
  if (!(factor > 0.0f)) return 0.0f;
  return factor < 256.0f ? factor : 256.0f;
}

}  // namespace blend
