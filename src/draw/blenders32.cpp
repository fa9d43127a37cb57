// The 32-bit set of the software blenders.
#include "draw/blenders.h"
#include "draw/blenders_impl.h"
#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/screen.h"

namespace {
using Pixel = uint32_t;
// Only packs the four edges; StraightBlend later refuses a rectangle that is inverted or outside
// the image.
PixelRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return {l, t, r, b}; }
}  // namespace

// The pixel type selects Xrgb8888, and a surface without 4 bytes per pixel gives 0. Two channels
// of 255 give 127 + 127 = 254.
int32_t voDraw::HalfBlend32(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src,
                           const PixelRect& srcRect) {
  return blend::HalfBlendT<Pixel>(dst, clip, x, y, src, srcRect);
}

// At alpha 0.5, a destination channel of 100 and a source of 201 give 50 + 100.5, truncated to
// 150.
int32_t voDraw::AlphaBlend32(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, float alpha, Surface* src,
                            const PixelRect& srcRect) {
  return blend::AlphaBlendT<Pixel>(dst, clip, x, y, alpha, src, srcRect);
}

// Channels of 200 and 100 stop at 255 and do not carry into the next channel.
int32_t voDraw::AddBlend32(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src,
                          const PixelRect& srcRect) {
  return blend::AddBlendT<Pixel>(dst, clip, x, y, src, srcRect);
}

// The product is truncated before the sum: 100 plus 51 at factor 0.5 gives 100 + 25 = 125.
int32_t voDraw::AddBlendScaled32(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, float factor, Surface* src,
                                const PixelRect& srcRect) {
  return blend::AddBlendScaledT<Pixel>(dst, clip, x, y, factor, src, srcRect);
}

// RenderTarget and ClipRect are read at the call, so both must be set for the intended target
// beforehand. A null surface makes the blend return 0.
int32_t voDraw::HalfBlend32(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                           int32_t srcBottom) {
  return HalfBlend32(RenderTarget, ClipRect, x, y, ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}

// Alpha is passed on as given; a NaN becomes 0 further down, which keeps the destination's
// colours.
int32_t voDraw::AlphaBlend32(int32_t x, int32_t y, float alpha, int32_t slot, int32_t srcLeft, int32_t srcTop,
                            int32_t srcRight, int32_t srcBottom) {
  return AlphaBlend32(RenderTarget, ClipRect, x, y, alpha, ObjectSurface(slot),
                     Rect(srcLeft, srcTop, srcRight, srcBottom));
}

int32_t voDraw::AddBlend32(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                          int32_t srcBottom) {
  return AddBlend32(RenderTarget, ClipRect, x, y, ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}

// A negative factor does not darken: 10 plus 20 at factor -1 gives -10, which saturates to 255.
int32_t voDraw::AddBlendScaled32(int32_t x, int32_t y, float factor, int32_t slot, int32_t srcLeft, int32_t srcTop,
                                int32_t srcRight, int32_t srcBottom) {
  return AddBlendScaled32(RenderTarget, ClipRect, x, y, factor, ObjectSurface(slot),
                         Rect(srcLeft, srcTop, srcRight, srcBottom));
}
