// Textures of the 3D renderer: image objects in the device's texture format,
// whose alpha comes from the picture itself, from an alpha-mask picture (the
// image's name followed by "a.png") or from the colour key.
#pragma once
#include <cstdint>

#include "render3d/render3d_state.h"

// ColorKeyValue and CurrentTextureMemo: render3d/render3d_state.h.

namespace vo4D {
// Loads the named scene image as a texture and gives it alpha; with mode 1
// `*hasAlpha` := 1 when the alpha came from the picture or its mask, 0 when
// from the colour key. The texture's image object slot, 0 on failure.
int32_t LoadTexture(const char* name, int32_t mode, int32_t* hasAlpha);
// ColorKeyValue from the channels (0..1) in the chosen texture format.
void SetColorKey(float red, float green, float blue);
// Texels equal to ColorKeyValue (alpha bits aside) transparent, all others
// opaque; 1, or 0 when the texture cannot be written.
int32_t ApplyColorKeyAlpha(int32_t textureObject);
// Alpha from the mask picture of the same size (its blue channel); 1, or 0
// when either cannot be read or their sizes differ.
int32_t ApplyAlphaMask(int32_t textureObject, int32_t maskObject);
}  // namespace vo4D
