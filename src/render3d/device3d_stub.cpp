// Placeholder until the 3D device is built: there is none, so 3D drawing stays off.
#include "render3d/device3d.h"

int32_t vo4D::HasDevice() { return 0; }
int32_t vo4D::BeginScene() { return 0; }
void vo4D::EndScene() {}
void vo4D::Clear() {}
void vo4D::SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom) {}
void vo4D::SetBlendMode(int32_t mode) {}
void vo4D::Uninit() {}
