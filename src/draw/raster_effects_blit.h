// The clipped blit the raster effects are built from: one rectangle of a
// source surface to a point of a destination surface, with or without the
// source's colour key. It is the screen's clipped blit (voDraw::BlitClipped)
// taking a source rectangle in 64 bits, as the effects compute it from
// offsets of script data.
#pragma once
#include <cstdint>

#include "platform/surface.h"

enum class RasterBlitMode : int32_t { Keyed, Opaque };

// Copies (srcLeft, srcTop)-(srcRight, srcBottom) of `src` to (x, y) of `dst`,
// clipped to `clip` and to `dst`. An empty or inverted source rectangle draws
// nothing; one not inside `src` is refused. Keyed skips source pixels equal to
// the source's colour key (when it has one). A lost surface runs
// voDraw::RestoreSurfaces and drops the blit; a locked one drops it. The same
// surface as source and destination is copied as if through a buffer.
void RasterBlit(Surface* dst, const PixelRect& clip, int64_t x, int64_t y, Surface* src, int64_t srcLeft,
                int64_t srcTop, int64_t srcRight, int64_t srcBottom, RasterBlitMode mode);
