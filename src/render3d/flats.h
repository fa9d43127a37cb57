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
}  // namespace Flat
}  // namespace vo4D
