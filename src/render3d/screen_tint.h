// The screen tint drawn over the frame in 3D with the TintFlat.
#pragma once
#include <cstdint>

// Brightens (level > 0) or darkens (level < 0) the rectangle, limited to
// ClipRect, by |level| percent (level limited to -100..100); nothing while 3D
// drawing is off or there is no TintFlat. Returns 1.
int32_t DrawScreenTint(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t level);
