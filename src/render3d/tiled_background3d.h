// A scrolling background covering the screen with copies of one source
// rectangle of a flat's texture.
#pragma once
#include <cstdint>

// Tiles the screen with the source rectangle (x1, y1)-(x2, y2) at its own
// size, offset by (offsetX, offsetY) and the scroll (*scrollX, *scrollY),
// flipped by `flip` (as DrawSpriteRotated), then advances the scroll by the
// speeds (pixels per second) times FrameDeltaSeconds and wraps it into
// (-tile, 0]. A tile of width or height 0 or less draws nothing and leaves
// the scroll. The caller sets the blend mode and the flat's alpha.
void DrawTiledBackground3D(float speedX, float speedY, float offsetX, float offsetY, int32_t flat, int32_t x1,
                           int32_t y1, int32_t x2, int32_t y2, float* scrollX, float* scrollY, int32_t flip);
