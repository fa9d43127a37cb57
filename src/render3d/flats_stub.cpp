// Placeholder until the flats are built: no flat exists.
#include "render3d/flats.h"

int32_t vo4D::Flat::Load(int32_t textureObject) { return 0; }
int32_t vo4D::Flat::Create() { return 0; }
void vo4D::Flat::Release(int32_t flat) {}
void vo4D::Flat::SetAlpha(int32_t flat, float alpha) {}
void vo4D::Flat::DrawSpriteScaled(float x, float y, int32_t flat, float sx1, float sy1, float sx2, float sy2, float w,
                                  float h) {}
