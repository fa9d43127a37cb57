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
// Render states of blend mode 1..6: 1 plain, 2 alpha, 3 add, 4 subtract, 5 invert, 6 multiply.
void SetBlendMode(int32_t mode);
// Releases the device (shut-down).
void Uninit();
}  // namespace vo4D
