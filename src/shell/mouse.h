// Mouse position functions of the input devices.
#pragma once
#include <cstdint>

namespace voSystem {
// Moves the cursor to (x, y) relative to the game area.
int32_t SetMousePosition(int32_t x, int32_t y);
}  // namespace voSystem
