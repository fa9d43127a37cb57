#include "render3d/texture_filter.h"

// Placeholder until the 3D device is built.
void vo4D::SetTextureFilter(int32_t minFilter, int32_t magFilter) {}
