// Blits of image objects: clipped copies with and without the source colour
// key, to RenderTarget or into another object, the stretched blit and the
// copy of a screen area into an object. Source rectangles are right- and
// bottom-exclusive and must lie inside the object. The result is 0 on
// success, a surface result, or the clipped source right edge when clipping
// leaves nothing; callers may ignore it.
#pragma once
#include <cstdint>

namespace voDraw {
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
// The target's area (x1, y1)-(x2, y2) (right and bottom exclusive), clipped,
// into the object so that its pixel (0, 0) is target pixel (x1, y1).
int32_t GrabScreen(int32_t slot, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
}  // namespace voDraw
