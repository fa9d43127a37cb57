/*
 * Checks source rectangles and takes or drops the locks on a source and a destination surface
 * together; UnlockPair belongs only after a LockPair that returned true.
 */
#include "draw/blenders_impl.h"

#include "draw/blenders.h"


namespace blend {

bool SourceRectInside(const Surface* surface, const PixelRect& rect) {
  return surface && rect.left >= 0 && rect.top >= 0 && rect.left <= rect.right && rect.top <= rect.bottom &&
         rect.right <= surface->width && rect.bottom <= surface->height;
}

bool LockPair(Surface* src, Surface* dst, SurfaceLock* srcLock, SurfaceLock* dstLock) {
  if (LockSurface(src, srcLock) != kSurfaceOk) return false;
  if (LockSurface(dst, dstLock) != kSurfaceOk) {
    // A false return leaves neither lock held.
    UnlockSurface(src);
    return false;
  }
  return true;
}

void UnlockPair(Surface* src, Surface* dst) {
  UnlockSurface(dst);
  UnlockSurface(src);
}

}  // namespace blend
