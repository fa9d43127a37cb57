// Flats: the pre-transformed textured quads of the 3D renderer, in a fixed pool.
#pragma once
#include <cstdint>

#include "render3d/render3d_state.h"

// TintFlat, the flat of the screen tint: render3d/render3d_state.h.

namespace vo4D {
namespace Flat {
// A flat textured with image object `textureObject`; its number, 0 for none.
int32_t Load(int32_t textureObject);
// An untextured flat; its number, 0 for none.
int32_t Create();
void Release(int32_t flat);
// The alpha of all four corners, 0..1.
void SetAlpha(int32_t flat, float alpha);
// Draws the flat's texture rectangle (sx1, sy1)-(sx2, sy2) at (x, y), w x h.
void DrawSpriteScaled(float x, float y, int32_t flat, float sx1, float sy1, float sx2, float sy2, float w, float h);
}  // namespace Flat
}  // namespace vo4D
