// Scrolling tile fills of the whole screen.
#include <algorithm>

#include "common/trunc.h"
#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/raster_effects.h"
#include "draw/raster_effects_blit.h"
#include "draw/screen.h"

namespace {

// Big tiles are composed here rather than in the work surface, whose rows may
// be on show (the work surface is itself the target of the screen tiling).
Surface* TileScratch = nullptr;

// Scroll phase p of a tile side: the new phase, kept in -side..0.
float AdvanceTilePhase(float phase, float delta, int32_t side) {
  // Moving by a whole side leaves the repeating pattern unchanged, so the wrap does not show. With
  // side 48, -47 and a step of -3 give -50, which becomes -2; 0 and a step of 3 give 3, which
  // becomes -45.
  phase = phase + delta;
  if (phase < static_cast<float>(-side)) phase += static_cast<float>(side);
  if (phase > 0.0f) phase -= static_cast<float>(side);
  return phase;
}

void TileScroll(Surface* dst, float speedX, float speedY, float offsetX, float offsetY, Surface* src,
                const PixelRect& r, RasterPhases& phases, float seconds, Surface* scratch, RasterBlitMode mode) {
  if (!dst || !src) return;
  if (r.left < 0 || r.top < 0 || r.right > src->width || r.bottom > src->height) return;
  const int32_t tw = r.right - r.left;
  const int32_t th = r.bottom - r.top;
  if (tw < 1 || th < 1) return;

  const float sumX = phases.scrollX + offsetX;
  const float sumY = phases.scrollY + offsetY;
  // The remainder keeps the sign of the sum, so taking off one more tile puts the origin between
  // -(2tw - 1) and -1, left of the screen. For tw = 48, a sum of 10.9 gives 10 - 48 = -38 and one
  // of -50.7 gives -2 - 48 = -50.
  const int64_t ox = static_cast<int64_t>(TruncToInt32(sumX)) % tw - tw;
  const int64_t oy = static_cast<int64_t>(TruncToInt32(sumY)) % th - th;
  const int32_t t = BigTileSide(tw);
  const int32_t u = BigTileSide(th);
  // The three extra columns make up for the rounded-down division and for an origin almost two
  // tiles off-screen. A 640-pixel width with t = 48 gives 16 columns, 768 pixels, which from -95
  // still reach 673.
  const int64_t nx = ScreenWidth / t + 3;
  const int64_t ny = ScreenHeight / u + 3;

  if (t == tw && u == th) {
    for (int64_t row = 0; row < ny; ++row)
      for (int64_t col = 0; col < nx; ++col)
        RasterBlit(dst, ClipRect, ox + col * tw, oy + row * th, src, r.left, r.top, r.right, r.bottom, mode);
  } else if (scratch && scratch->width >= t && scratch->height >= u && scratch->bytesPerPixel == src->bytesPerPixel) {
    // The big tile of i x j source tiles, copied opaquely; its keyed blits use
    // the source's colour key, so it shows what the small tiles would.
    const PixelRect all{0, 0, scratch->width, scratch->height};
    // t and u are whole multiples of tw and th, so the copies fill the big tile exactly: a 20 x 12
    // source gives 40 x 36 from two columns and three rows.
    for (int32_t y = 0; y < u; y += th)
      for (int32_t x = 0; x < t; x += tw)
        RasterBlit(scratch, all, x, y, src, r.left, r.top, r.right, r.bottom, RasterBlitMode::Opaque);
    scratch->hasColorKey = src->hasColorKey;
    scratch->colorKey = src->colorKey;
    for (int64_t row = 0; row < ny; ++row)
      for (int64_t col = 0; col < nx; ++col) RasterBlit(dst, ClipRect, ox + col * t, oy + row * u, scratch, 0, 0, t, u, mode);
  }

  // Advanced after the draw, so this frame shows the phases as passed in. They wrap at the source
  // tile's side, which is the pattern's period even inside a big tile.
  phases.scrollX = AdvanceTilePhase(phases.scrollX, seconds * speedX, tw);
  phases.scrollY = AdvanceTilePhase(phases.scrollY, seconds * speedY, th);
}

// The scratch surface for the tiles of a source rectangle, when they need combining.
Surface* ScratchFor(Surface* src, const PixelRect& r) {
  if (!src) return nullptr;
  const int32_t tw = r.right - r.left, th = r.bottom - r.top;
  // Checked before asking for the scratch, so a refused rectangle never makes or grows it.
  if (tw < 1 || th < 1 || r.right > src->width || r.bottom > src->height || r.left < 0 || r.top < 0) return nullptr;
  const int32_t t = BigTileSide(tw), u = BigTileSide(th);
  if (t == tw && u == th) return nullptr;
  return RasterTileScratch(t, u, src->format);
}

PixelRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return {l, t, r, b}; }

}  // namespace

int32_t BigTileSide(int32_t side) {
  // Without this, a side of 0 would never let the loop end.
  if (side < 1) return side;
  int32_t t = side;
  while (t < 32) t += side;
  return t;
}

Surface* RasterTileScratch(int32_t width, int32_t height, SurfaceFormat format) {
  if (TileScratch && (TileScratch->width < width || TileScratch->height < height || TileScratch->format != format)) {
    // With the same format each side keeps the larger value, so a 64 x 64 scratch asked for 40 x
    // 90 becomes 64 x 90. The old surface is released, so a pointer from an earlier call must not
    // be kept.
    const int32_t w = TileScratch->format == format ? std::max(width, TileScratch->width) : width;
    const int32_t h = TileScratch->format == format ? std::max(height, TileScratch->height) : height;
    ReleaseSurface(TileScratch);
    TileScratch = CreateSurface(w, h, format);
    return TileScratch;
  }
  if (!TileScratch) {
    // Sides under 32 combine to at most 62 (31 doubled), so 64 x 64 holds any tile that is small
    // both ways without growing.
    TileScratch = CreateSurface(std::max(width, 64), std::max(height, 64), format);
    return TileScratch;
  }
  // Its content is rebuilt on every use, so a lost scratch is simply restored.
  if (IsSurfaceLost(TileScratch)) RestoreSurface(TileScratch);
  return TileScratch;
}

void ReleaseRasterTileScratch() {
  ReleaseSurface(TileScratch);
  TileScratch = nullptr;
}

void DrawTileScroll(Surface* dst, float speedX, float speedY, float offsetX, float offsetY, Surface* src,
                    const PixelRect& srcRect, RasterPhases& phases, float seconds, Surface* scratch) {
  TileScroll(dst, speedX, speedY, offsetX, offsetY, src, srcRect, phases, seconds, scratch, RasterBlitMode::Keyed);
}

void DrawTileScrollScreen(Surface* dst, float speedX, float speedY, float offsetX, float offsetY, Surface* src,
                          const PixelRect& srcRect, RasterPhases& phases, float seconds, Surface* scratch) {
  TileScroll(dst, speedX, speedY, offsetX, offsetY, src, srcRect, phases, seconds, scratch, RasterBlitMode::Opaque);
}

void DrawTileScroll(float speedX, float speedY, float offsetX, float offsetY, int32_t slot, int32_t srcLeft,
                    int32_t srcTop, int32_t srcRight, int32_t srcBottom, RasterPhases& phases, float seconds) {
  Surface* src = voDraw::ObjectSurface(slot);
  const PixelRect r = Rect(srcLeft, srcTop, srcRight, srcBottom);
  // A null source makes ScratchFor return nullptr and TileScroll return early, so the phases stay.
  DrawTileScroll(RenderTarget, speedX, speedY, offsetX, offsetY, src, r, phases, seconds, ScratchFor(src, r));
}

void DrawTileScrollScreen(float speedX, float speedY, float offsetX, float offsetY, int32_t slot, int32_t srcLeft,
                          int32_t srcTop, int32_t srcRight, int32_t srcBottom, RasterPhases& phases, float seconds) {
  Surface* src = voDraw::ObjectSurface(slot);
  const PixelRect r = Rect(srcLeft, srcTop, srcRight, srcBottom);
  DrawTileScrollScreen(RenderTarget, speedX, speedY, offsetX, offsetY, src, r, phases, seconds, ScratchFor(src, r));
}
