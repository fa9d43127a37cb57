// Textures of the 3D renderer: image objects with colour keys and alpha masks.
#pragma once
#include <cstdint>

// The texture the last flat drawn set; 0xFFFF: none, so the next draw sets its own.
extern int32_t CurrentTextureMemo;

namespace vo4D {
// Loads the named image as a texture; `*hasAlpha` := 1 when it has its own
// alpha. The texture's object slot, 0 on failure.
int32_t LoadTexture(const char* name, int32_t mode, int32_t* hasAlpha);
// The key colour of the next ApplyColorKeyAlpha (channels 0..1).
void SetColorKey(float red, float green, float blue);
// Rebuilds the texture's alpha: key-coloured texels transparent, others opaque.
void ApplyColorKeyAlpha(int32_t textureObject);
}  // namespace vo4D
