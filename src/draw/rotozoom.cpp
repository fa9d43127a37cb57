#include "draw/rotozoom.h"

#include "draw/blenders_impl.h"
#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/screen.h"
#include "draw/sine_table.h"

namespace {

using blend::PixelAt;

// Inverse mapping of every visible destination pixel (col, row), counted from
// the destination rectangle's corner:
//   u = (360 - c) hw + s hh + col c - row s,  v = (360 - c) hh - s hw + col s + row c,
// source (u / 360 - offX, v / 360 - offY), divided by the zoom when zoomed.
// Only the columns and rows inside the clip are visited; the values are those
// the full scan over the rectangle would reach there, so clipping never shifts
// the picture. 64-bit arithmetic keeps rectangles from scripts from wrapping.
template <typename Pixel, typename Op>
int32_t Rotate(Surface* dst, const PixelRect& clip, const PixelRect& dr, int32_t degrees, bool zoomed, float zoom,
               Surface* src, const PixelRect& sr, const Op& op) {
  if (!dst || !src) return 0;
  if (dst->bytesPerPixel != static_cast<int32_t>(sizeof(Pixel)) ||
      src->bytesPerPixel != static_cast<int32_t>(sizeof(Pixel)))
    return 0;
  if (!blend::SourceRectInside(src, sr)) return 1;
  const PixelRect c = IntersectRects(clip, {0, 0, dst->width, dst->height});
  const int64_t W = static_cast<int64_t>(dr.right) - dr.left;
  const int64_t H = static_cast<int64_t>(dr.bottom) - dr.top;
  const int64_t cx0 = dr.left < c.left ? static_cast<int64_t>(c.left) - dr.left : 0;
  const int64_t cx1 = c.right < dr.right ? static_cast<int64_t>(c.right) - dr.left : W;
  const int64_t cy0 = dr.top < c.top ? static_cast<int64_t>(c.top) - dr.top : 0;
  const int64_t cy1 = c.bottom < dr.bottom ? static_cast<int64_t>(c.bottom) - dr.top : H;
  if (cx1 < cx0 || cy1 < cy0) return 1;
  if (zoomed && !(zoom > 0.0f)) return 1;  // also NaN

  const int64_t srcW = sr.right - sr.left;
  const int64_t srcH = sr.bottom - sr.top;
  int32_t deg = degrees % 360;
  if (deg < 0) deg += 360;
  const int64_t cs = SineTable360[deg + 90];  // 360 cos
  const int64_t sn = SineTable360[deg];       // 360 sin
  const int64_t offX = (W - srcW) >> 1;
  const int64_t offY = (H - srcH) >> 1;
  int64_t hw = W >> 1, hh = H >> 1;
  if (zoomed) {
    hw = TruncToInt32(zoom * static_cast<float>(W >> 1));
    hh = TruncToInt32(zoom * static_cast<float>(H >> 1));
  }

  SurfaceLock sl, dl;
  if (!blend::LockPair(src, dst, &sl, &dl)) return 0;
  for (int64_t row = cy0; row < cy1; ++row) {
    int64_t u = (360 - cs) * hw + sn * hh + cx0 * cs - row * sn;
    int64_t v = (360 - cs) * hh - sn * hw + cx0 * sn + row * cs;
    Pixel* d = PixelAt<Pixel>(dl, dr.left + cx0, dr.top + row);
    for (int64_t col = cx0; col < cx1; ++col, ++d, u += cs, v += sn) {
      int64_t su = u / 360 - offX;
      int64_t sv = v / 360 - offY;
      if (zoomed) {
        su = TruncToInt32(static_cast<float>(su) / zoom);
        sv = TruncToInt32(static_cast<float>(sv) / zoom);
      }
      if (su < 0 || su >= srcW || sv < 0 || sv >= srcH) continue;
      const Pixel s = *PixelAt<Pixel>(sl, sr.left + su, sr.top + sv);
      if (s != 0) *d = op(*d, s);
    }
  }
  blend::UnlockPair(src, dst);
  return 1;
}

template <typename Pixel>
int32_t RotateT(Surface* dst, const PixelRect& clip, const PixelRect& dr, int32_t degrees, Surface* src,
                const PixelRect& sr) {
  return Rotate<Pixel>(dst, clip, dr, degrees, false, 1.0f, src, sr, blend::CopyOp<Pixel>{});
}

template <typename Pixel>
int32_t RotateZoomT(Surface* dst, const PixelRect& clip, const PixelRect& dr, int32_t degrees, float zoom,
                    Surface* src, const PixelRect& sr) {
  return Rotate<Pixel>(dst, clip, dr, degrees, true, zoom, src, sr, blend::CopyOp<Pixel>{});
}

template <typename Pixel>
int32_t RotateZoomAlphaT(Surface* dst, const PixelRect& clip, const PixelRect& dr, int32_t degrees, float zoom,
                         float alpha, Surface* src, const PixelRect& sr) {
  const float a = blend::ClampAlpha(alpha);
  const float inv = 1.0f - a;
  return Rotate<Pixel>(dst, clip, dr, degrees, true, zoom, src, sr,
                       blend::AlphaOp<Pixel>{&blend::FormatFor<Pixel>(), a, inv});
}

template <typename Pixel>
int32_t RotateZoomAddT(Surface* dst, const PixelRect& clip, const PixelRect& dr, int32_t degrees, float zoom,
                       float factor, Surface* src, const PixelRect& sr) {
  return Rotate<Pixel>(dst, clip, dr, degrees, true, zoom, src, sr,
                       blend::AddScaledOp<Pixel>{&blend::FormatFor<Pixel>(), blend::ClampFactor(factor)});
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
