// Textures of the 3D renderer: image objects with colour keys and alpha masks.
#pragma once
#include <cstdint>

#include "render3d/render3d_state.h"

// CurrentTextureMemo, the texture the last flat drawn set: render3d/render3d_state.h.

namespace vo4D {
// Loads the named image as a texture; `*hasAlpha` := 1 when it has its own
// alpha. The texture's object slot, 0 on failure.
int32_t LoadTexture(const char* name, int32_t mode, int32_t* hasAlpha);
// The key colour of the next ApplyColorKeyAlpha (channels 0..1).
void SetColorKey(float red, float green, float blue);
// Rebuilds the texture's alpha: key-coloured texels transparent, others opaque.
void ApplyColorKeyAlpha(int32_t textureObject);
}  // namespace vo4D
