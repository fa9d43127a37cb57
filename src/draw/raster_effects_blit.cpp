/*
 * Narrows a 64-bit source rectangle to the 32 bits voDraw::BlitClipped takes and turns the blit
 * mode into its keyed flag.
 */
#include "draw/raster_effects_blit.h"

#include "draw/blits.h"

void RasterBlit(Surface* dst, const PixelRect& clip, int64_t x, int64_t y, Surface* src, int64_t srcLeft,
                int64_t srcTop, int64_t srcRight, int64_t srcBottom, RasterBlitMode mode) {
  // A rectangle beyond the int32 range lies outside every surface.
  auto fits = [](int64_t v) { return v >= 0 && v <= kMaxSurfaceSide; };
  // The test comes before the casts, so an edge of 4294967296 is dropped here instead of narrowing
  // to 0.
  if (!fits(srcLeft) || !fits(srcTop) || !fits(srcRight) || !fits(srcBottom)) return;
  const PixelRect source{static_cast<int32_t>(srcLeft), static_cast<int32_t>(srcTop), static_cast<int32_t>(srcRight),
                         static_cast<int32_t>(srcBottom)};
  voDraw::BlitClipped(dst, clip, x, y, src, source, mode == RasterBlitMode::Keyed);
}
