// Placeholder until the textures are built: nothing loads.
#include "render3d/textures.h"

int32_t vo4D::LoadTexture(const char* name, int32_t mode, int32_t* hasAlpha) {
  if (hasAlpha) *hasAlpha = 0;
  return 0;
}
void vo4D::SetColorKey(float red, float green, float blue) {}
void vo4D::ApplyColorKeyAlpha(int32_t textureObject) {}
