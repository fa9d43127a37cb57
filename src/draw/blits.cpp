/*
 * Copies rectangles between image objects and the render target. The plain slot-based blits look
 * up their surfaces and go through ClippedBlit to BlitClipped, which validates the source, cuts it
 * to the clip rectangle and the destination, and calls BlitSurface. The stretching functions and
 * GrabScreen do their own checks first. Surface results pass through Result, so a lost surface is
 * handled in one place.
 */
#include "draw/blits.h"

#include <algorithm>

#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/screen.h"

namespace {

int32_t Result(SurfaceResult r) {
  // The lost code is still returned after the restore; the blit itself is not repeated.
  if (r == kSurfaceLost) voDraw::RestoreSurfaces();
  return r;
}

PixelRect TargetClip(const Surface* target) {
  return IntersectRects(ClipRect, {0, 0, target->width, target->height});
}

int32_t ClippedBlit(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t srcLeft, int32_t srcTop,
                    int32_t srcRight, int32_t srcBottom, bool keyed) {
  if (!dst) return kSurfaceInvalid;
  return voDraw::BlitClipped(dst, ClipRect, x, y, src, {srcLeft, srcTop, srcRight, srcBottom}, keyed);
}

}  // namespace

int32_t voDraw::BlitClipped(Surface* dst, const PixelRect& clip, int64_t x, int64_t y, Surface* src,
                            const PixelRect& srcRect, bool keyed) {
  if (!dst || !src) return kSurfaceInvalid;
  // The source rectangle comes from script-writable fields: one that is not
  // wholly inside the picture is refused before any clipping.
  if (RectIsEmpty(srcRect) || srcRect.left < 0 || srcRect.top < 0 || srcRect.right > src->width ||
      srcRect.bottom > src->height)
    return kSurfaceInvalid;
  if (dst->locked || src->locked) return kSurfaceInvalid;
  const PixelRect c = IntersectRects(clip, {0, 0, dst->width, dst->height});
  int64_t left = srcRect.left, top = srcRect.top, right = srcRect.right, bottom = srcRect.bottom;
  // Cutting the destination's right side shortens the source equally: 20 columns from left 10 at x
  // 630 with c.right 640 give right = 640 + 10 - 630 = 20, so 10 columns remain.
  if (x + (right - left) > c.right) right = int64_t(c.right) + left - x;
  if (y + (bottom - top) > c.bottom) bottom = int64_t(c.bottom) + top - y;
  // Columns left of the clip are skipped in the source as well: x -5 with c.left 0 and source
  // 10..20 becomes x 0 and source 15..20.
  if (x < c.left) {
    left += int64_t(c.left) - x;
    x = c.left;
  }
  if (y < c.top) {
    top += int64_t(c.top) - y;
    y = c.top;
  }
  // A far-off position can push right beyond 32 bits, hence the clamp: left 0, x 3000000000 and
  // c.right 640 give -2999999360, returned as INT32_MIN.
  if (right <= left || bottom <= top) return static_cast<int32_t>(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX));
  // With something left to copy, x and y lie within c and the source edges within srcRect, so
  // narrowing to 32 bits loses nothing.
  const PixelRect source{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
  return Result(BlitSurface(dst, int32_t(x), int32_t(y), src, source, keyed));
}

int32_t voDraw::BlitKeyed(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                          int32_t srcBottom) {
  return ClippedBlit(RenderTarget, x, y, ObjectSurface(slot), srcLeft, srcTop, srcRight, srcBottom, true);
}

int32_t voDraw::BlitOpaque(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                           int32_t srcBottom) {
  return ClippedBlit(RenderTarget, x, y, ObjectSurface(slot), srcLeft, srcTop, srcRight, srcBottom, false);
}

int32_t voDraw::BlitObjectKeyed(int32_t dstSlot, int32_t x, int32_t y, int32_t srcSlot, int32_t srcLeft,
                                int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
  return ClippedBlit(ObjectSurface(dstSlot), x, y, ObjectSurface(srcSlot), srcLeft, srcTop, srcRight, srcBottom, true);
}

int32_t voDraw::BlitObjectOpaque(int32_t dstSlot, int32_t x, int32_t y, int32_t srcSlot, int32_t srcLeft,
                                 int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
  return ClippedBlit(ObjectSurface(dstSlot), x, y, ObjectSurface(srcSlot), srcLeft, srcTop, srcRight, srcBottom,
                     false);
}

int32_t voDraw::BlitStretch(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                            int32_t srcBottom, int32_t width, int32_t height) {
  Surface* src = ObjectSurface(slot);
  if (!src || !RenderTarget || width <= 0 || height <= 0) return kSurfaceInvalid;
  const PixelRect source{srcLeft, srcTop, srcRight, srcBottom};
  if (HardwareStretch == 1) {
    // The sum is tested in 64 bits because x + width below is 32-bit arithmetic and would
    // overflow, for example with x 2147483600 and width 100.
    if (int64_t(x) + width > INT32_MAX || int64_t(y) + height > INT32_MAX) return kSurfaceInvalid;
    return Result(StretchBlitSurface(RenderTarget, {x, y, x + width, y + height}, src, source));
  }
  Surface* scratch = ObjectSurface(0);
  // Slot 0 is overwritten as the intermediate picture, so it cannot also be the source on this
  // path.
  if (!scratch || scratch == src) return kSurfaceInvalid;
  if (SurfaceResult r = StretchBlitSurface(scratch, {0, 0, width, height}, src, source, StretchClip::Cut);
      r != kSurfaceOk)
    return Result(r);
  // BlitClipped refuses a source rectangle larger than its surface, so the size is limited to what
  // slot 0 holds: a stretch to 800x600 through a 640x480 scratch blits 640x480.
  return BlitOpaque(x, y, 0, 0, 0, std::min(width, scratch->width), std::min(height, scratch->height));
}

int32_t voDraw::StretchIntoObject(int32_t dstSlot, int32_t x, int32_t y, int32_t srcSlot, int32_t srcLeft,
                                  int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t width, int32_t height) {
  Surface* dst = ObjectSurface(dstSlot);
  Surface* src = ObjectSurface(srcSlot);
  if (!dst || !src || width <= 0 || height <= 0) return kSurfaceInvalid;
  if (int64_t(x) + width > INT32_MAX || int64_t(y) + height > INT32_MAX) return kSurfaceInvalid;
  return Result(StretchBlitSurface(dst, {x, y, x + width, y + height}, src, {srcLeft, srcTop, srcRight, srcBottom},
                                   StretchClip::Cut));
}

int32_t voDraw::GrabScreen(int32_t slot, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Surface* object = ObjectSurface(slot);
  if (!object || !RenderTarget) return kSurfaceInvalid;
  const PixelRect clip = TargetClip(RenderTarget);
  if (x1 > clip.right || x2 < clip.left || y1 > clip.bottom || y2 < clip.top) return 0;
  // The part cut off at the left or top becomes an offset in the object, which keeps the object's
  // pixels aligned with (x1, y1); the skipped columns and rows are not written.
  const int64_t dx = x1 < clip.left ? int64_t(clip.left) - x1 : 0;
  const int64_t dy = y1 < clip.top ? int64_t(clip.top) - y1 : 0;
  PixelRect source{std::max(x1, clip.left), std::max(y1, clip.top), std::min(x2, clip.right), std::min(y2, clip.bottom)};
  // Only what fits into the object is copied.
  if (dx >= object->width || dy >= object->height) return 0;
  // Only the object's width beyond dx is available: x1 -10, x2 50, clip.left 0 and a 40-wide
  // object give dx 10 and right = min(50, 0 + 30) = 30.
  source.right = static_cast<int32_t>(std::min<int64_t>(source.right, source.left + (object->width - dx)));
  source.bottom = static_cast<int32_t>(std::min<int64_t>(source.bottom, source.top + (object->height - dy)));
  return Result(BlitSurface(object, int32_t(dx), int32_t(dy), RenderTarget, source, false));
}
