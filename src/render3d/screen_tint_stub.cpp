// Placeholder until the 3D drawing helpers are built: no tint is drawn.
#include "render3d/screen_tint.h"

void DrawScreenTint(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t level) {}
