// Texture filters of the 3D device.
#pragma once
#include <cstdint>

namespace vo4D {
// 1 point, 2 linear, for minification and magnification.
void SetTextureFilter(int32_t minFilter, int32_t magFilter);
}  // namespace vo4D
