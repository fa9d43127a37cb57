// The 3D device on the back buffer: scene bracket, viewport, release.
#pragma once
#include <cstdint>

namespace vo4D {
// 1 while a 3D device exists.
int32_t HasDevice();
// 1 when the scene could be begun.
int32_t BeginScene();
void EndScene();
// Clears the 3D target.
void Clear();
void SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Releases the device (shut-down).
void Uninit();
}  // namespace vo4D
