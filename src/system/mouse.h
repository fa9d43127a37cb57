// Mouse position functions of the input devices.
#pragma once
#include <cstdint>

#include "system/system_state.h"

// The tracked mouse position and the pending synthetic move: system/system_state.h.

// The cursor relative to the client origin; in full screen, where the mode is
// shown letterboxed in a desktop-size window, in the mode's pixels.
void ReadCursorPosition(int32_t* x, int32_t* y);

// A game-pixel mouse position as client pixels of the window, so that the
// mouse input maps it back to the same game pixel; unscaled in full screen.
int32_t GameToClientX(int32_t x);
int32_t GameToClientY(int32_t y);

namespace voSystem {
// Tracked position := cursor position; in tracking mode the pending synthetic
// move := `pending`.
void UpdateMousePosition(int32_t pending);
// Moves the cursor to (x, y) in the client area; in tracking mode queues a
// synthetic move and sets the tracked position. 1 on success, else 0.
int32_t SetMousePosition(int32_t x, int32_t y);
}  // namespace voSystem
