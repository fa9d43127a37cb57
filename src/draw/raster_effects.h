// Row-by-row effects: an image's source rectangle drawn as a stack of
// one-pixel-high blits, each row moved, repeated, skipped or wrapped; and the
// scrolling tile fills of the screen. All blits are clipped to ClipRect and to
// the destination. Source row r is drawn at destination row y + r - srcTop.
//
// Effects that move over time keep their phase in a RasterPhases the caller
// holds from frame to frame (the draw types keep it in the sprite's record):
// the sign of the alternating wave, the wave phase (degrees for the horizontal
// waves, rows for the vertical one) and the tile-scroll offsets. Phases advance
// by `seconds` (the frame's) times the speed. Random offsets come from the
// shared generator, drawn in row order.
//
// A source rectangle that is not inside the image is refused: nothing is drawn,
// no random number is drawn and the phases stay.
//
// The slot forms draw image object `slot` onto RenderTarget (an empty slot
// draws nothing); the surface forms take the surfaces themselves.
#pragma once
#include <cstdint>

#include "platform/surface.h"

struct RasterPhases {
  int32_t waveSign;  // 1 or -1 on the alternating wave's rows
  float wavePhase;
  float scrollX;
  float scrollY;
};

namespace voDraw {
// Every n-th source row repeated n times (mosaic rows); n below 1 counts as 1.
// The last band is n rows high even when fewer source rows remain; drawing
// stops at the clip bottom.
void BlitRowRepeat(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                   int32_t srcBottom);
// n > 0: rows srcTop + n, srcTop + 2n, ... (row srcTop itself is never drawn);
// n < 0: random gaps of 1 to |n| rows; n = 0: nothing.
void BlitScanlines(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                   int32_t srcBottom);
// Each row shifted by a random -n..n-1; n <= 0 draws the rectangle unmoved.
void BlitRowJitter(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                   int32_t srcBottom);

void BlitRowRepeat(Surface* dst, int32_t x, int32_t y, int32_t n, Surface* src, const PixelRect& srcRect);
void BlitScanlines(Surface* dst, int32_t x, int32_t y, int32_t n, Surface* src, const PixelRect& srcRect);
void BlitRowJitter(Surface* dst, int32_t x, int32_t y, int32_t n, Surface* src, const PixelRect& srcRect);
}  // namespace voDraw

// Horizontal cosine wave: row r moves by trunc(amplitude cos((k + trunc(phase))
// degrees)), k = r / period (r when period is 0); alternate non-zero multiplies
// each offset by the alternating sign. Keyed.
void DrawWaveRows(int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed, int32_t slot,
                  int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, RasterPhases& phases, float seconds,
                  int32_t alternate);
// The same wave, with the part of each row that leaves one side drawn again on
// the other side of the rectangle.
void DrawWaveRowsWrap(int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed, int32_t slot,
                      int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, RasterPhases& phases, float seconds,
                      int32_t alternate);
// Each row moved by a random -n..n-1 and wrapped; n <= 0 draws the rectangle unmoved.
void DrawNoiseRowsWrap(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop,
                       int32_t srcRight, int32_t srcBottom);
// Vertical cosine wave: rows stretched and squashed, drawn opaquely. The phase
// runs backward for direction 0, forward otherwise. A source one row high is
// drawn once at the top.
void DrawVWaveRows(int32_t x, int32_t y, int32_t direction, float speed, int32_t slot, int32_t srcLeft,
                   int32_t srcTop, int32_t srcRight, int32_t srcBottom, RasterPhases& phases, float seconds);
// The whole screen tiled with the source rectangle, scrolled by the phases
// plus (offsetX, offsetY), keyed. Tiles narrower or lower than 32 pixels are
// first combined into a big tile of at least 32 x 32 in a scratch surface of
// the raster effects' own.
void DrawTileScroll(float speedX, float speedY, float offsetX, float offsetY, int32_t slot, int32_t srcLeft,
                    int32_t srcTop, int32_t srcRight, int32_t srcBottom, RasterPhases& phases, float seconds);
// As DrawTileScroll with every blit opaque, onto RenderTarget as it stands (the
// caller has made the work surface the target and cleared it).
void DrawTileScrollScreen(float speedX, float speedY, float offsetX, float offsetY, int32_t slot, int32_t srcLeft,
                          int32_t srcTop, int32_t srcRight, int32_t srcBottom, RasterPhases& phases, float seconds);

void DrawWaveRows(Surface* dst, int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed, Surface* src,
                  const PixelRect& srcRect, RasterPhases& phases, float seconds, int32_t alternate);
void DrawWaveRowsWrap(Surface* dst, int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed,
                      Surface* src, const PixelRect& srcRect, RasterPhases& phases, float seconds, int32_t alternate);
void DrawNoiseRowsWrap(Surface* dst, int32_t x, int32_t y, int32_t n, Surface* src, const PixelRect& srcRect);
void DrawVWaveRows(Surface* dst, int32_t x, int32_t y, int32_t direction, float speed, Surface* src,
                   const PixelRect& srcRect, RasterPhases& phases, float seconds);
// `scratch` holds the big tile (at least BigTileSide(width) x BigTileSide(height),
// the source's pixel width); without a fitting one, tiles that need combining
// draw nothing (the phases still advance).
void DrawTileScroll(Surface* dst, float speedX, float speedY, float offsetX, float offsetY, Surface* src,
                    const PixelRect& srcRect, RasterPhases& phases, float seconds, Surface* scratch);
void DrawTileScrollScreen(Surface* dst, float speedX, float speedY, float offsetX, float offsetY, Surface* src,
                          const PixelRect& srcRect, RasterPhases& phases, float seconds, Surface* scratch);

// The side of the big tile built from tiles of `side` pixels: the smallest
// multiple of side that is at least 32.
int32_t BigTileSide(int32_t side);
// The raster effects' own scratch surface for big tiles, at least w x h in the
// format (made or grown on demand; nullptr when it cannot be made), and its release.
Surface* RasterTileScratch(int32_t width, int32_t height, SurfaceFormat format);
void ReleaseRasterTileScratch();
