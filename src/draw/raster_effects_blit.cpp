#include "draw/raster_effects_blit.h"

#include <cstring>
#include <vector>

#include "draw/screen.h"

namespace {

template <typename Pixel>
void CopyKeyedRow(uint8_t* dst, const uint8_t* src, int64_t w, uint32_t key) {
  Pixel* d = reinterpret_cast<Pixel*>(dst);
  const Pixel* s = reinterpret_cast<const Pixel*>(src);
  for (int64_t i = 0; i < w; ++i)
    if (s[i] != key) d[i] = s[i];
}

}  // namespace

void RasterBlit(Surface* dst, const PixelRect& clip, int64_t x, int64_t y, Surface* src, int64_t srcLeft,
                int64_t srcTop, int64_t srcRight, int64_t srcBottom, RasterBlitMode mode) {
  if (!dst || !src || dst->bytesPerPixel != src->bytesPerPixel) return;
  if (srcRight <= srcLeft || srcBottom <= srcTop) return;
  if (srcLeft < 0 || srcTop < 0 || srcRight > src->width || srcBottom > src->height) return;
  if (IsSurfaceLost(dst) || IsSurfaceLost(src)) {
    voDraw::RestoreSurfaces();
    return;
  }
  if (dst->locked || src->locked) return;

  const PixelRect c = IntersectRects(clip, {0, 0, dst->width, dst->height});
  if (x + (srcRight - srcLeft) > c.right) srcRight = c.right + srcLeft - x;
  if (y + (srcBottom - srcTop) > c.bottom) srcBottom = c.bottom + srcTop - y;
  if (x < c.left) {
    srcLeft += c.left - x;
    x = c.left;
  }
  if (y < c.top) {
    srcTop += c.top - y;
    y = c.top;
  }
  const int64_t w = srcRight - srcLeft;
  const int64_t h = srcBottom - srcTop;
  if (w <= 0 || h <= 0) return;

  const int64_t bpp = src->bytesPerPixel;
  const size_t rowBytes = static_cast<size_t>(w * bpp);
  // Rows of the source, buffered when source and destination are one surface.
  std::vector<uint8_t> buffer;
  const uint8_t* srcBase = src->pixels.data() + srcTop * src->pitch + srcLeft * bpp;
  int64_t srcPitch = src->pitch;
  if (src == dst) {
    buffer.resize(rowBytes * static_cast<size_t>(h));
    for (int64_t row = 0; row < h; ++row)
      std::memcpy(buffer.data() + row * static_cast<int64_t>(rowBytes), srcBase + row * srcPitch, rowBytes);
    srcBase = buffer.data();
    srcPitch = static_cast<int64_t>(rowBytes);
  }
  const bool keyed = mode == RasterBlitMode::Keyed && src->hasColorKey;
  for (int64_t row = 0; row < h; ++row) {
    uint8_t* d = dst->pixels.data() + (y + row) * dst->pitch + x * bpp;
    const uint8_t* s = srcBase + row * srcPitch;
    if (!keyed)
      std::memcpy(d, s, rowBytes);
    else if (bpp == 2)
      CopyKeyedRow<uint16_t>(d, s, w, src->colorKey);
    else
      CopyKeyedRow<uint32_t>(d, s, w, src->colorKey);
  }
}
