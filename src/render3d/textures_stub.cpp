// Placeholder until the textures are built: nothing loads.
#include "render3d/textures.h"

int32_t vo4D::LoadTexture(const char*, int32_t, int32_t* hasAlpha) {
  if (hasAlpha) *hasAlpha = 0;
  return 0;
}
void vo4D::SetColorKey(float, float, float) {}
int32_t vo4D::ApplyColorKeyAlpha(int32_t) { return 0; }
int32_t vo4D::ApplyAlphaMask(int32_t, int32_t) { return 0; }
