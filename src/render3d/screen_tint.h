// The screen tint drawn over the frame in 3D.
#pragma once
#include <cstdint>

// Tints the rectangle by `level` (-100..100) with the TintFlat.
void DrawScreenTint(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t level);
