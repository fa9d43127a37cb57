// Blits of image objects: clipped copies with and without the source colour
// key, to RenderTarget or into another object, the stretched blit and the
// copy of a screen area into an object. Source rectangles are right- and
// bottom-exclusive and must lie wholly inside the object: any other is
// refused and nothing is drawn. The result is 0 on
// success, a surface result, or the clipped source right edge when clipping
// leaves nothing; callers may ignore it.
#pragma once
#include <cstdint>

#include "platform/surface.h"

namespace voDraw {
// The clipped copy every blit here and every raster effect is built from:
// srcRect of src to (x, y) of dst, cut where the copy leaves `clip` or dst
// (positions in 64 bits, so that offsets from script data cannot wrap). A
// source rectangle that is empty or not inside src is refused, and so is a
// locked surface; a lost one restores the surfaces and drops the blit.
// Keyed skips the source's colour key, when it has one.
int32_t BlitClipped(Surface* dst, const PixelRect& clip, int64_t x, int64_t y, Surface* src, const PixelRect& srcRect,
                    bool keyed);

int32_t BlitKeyed(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                  int32_t srcBottom);
int32_t BlitOpaque(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                   int32_t srcBottom);
// From one object into another, clipped by the same ClipRect.
int32_t BlitObjectKeyed(int32_t dstSlot, int32_t x, int32_t y, int32_t srcSlot, int32_t srcLeft, int32_t srcTop,
                        int32_t srcRight, int32_t srcBottom);
int32_t BlitObjectOpaque(int32_t dstSlot, int32_t x, int32_t y, int32_t srcSlot, int32_t srcLeft, int32_t srcTop,
                         int32_t srcRight, int32_t srcBottom);
// The source rectangle stretched to width x height at (x, y), opaque. With
// HardwareStretch the destination must lie inside the target and ClipRect is
// not applied; otherwise the picture is stretched into internal slot 0 (cut
// to its size) and blitted from there, clipped.
int32_t BlitStretch(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                    int32_t srcBottom, int32_t width, int32_t height);
// The source rectangle stretched to width x height at (x, y) of another
// object, opaque, cut to that object only: ClipRect, which is in screen
// coordinates, does not apply to a scratch copy.
int32_t StretchIntoObject(int32_t dstSlot, int32_t x, int32_t y, int32_t srcSlot, int32_t srcLeft, int32_t srcTop,
                          int32_t srcRight, int32_t srcBottom, int32_t width, int32_t height);
// The target's area (x1, y1)-(x2, y2) (right and bottom exclusive), clipped,
// into the object so that its pixel (0, 0) is target pixel (x1, y1).
int32_t GrabScreen(int32_t slot, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
}  // namespace voDraw
