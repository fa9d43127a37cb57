// The one orderly end of the program.
#pragma once
#include <cstdint>

// First call: releases the game data, then music, the 3D device, input, the
// font block, sound and the screen, and asks the window to close. Later calls
// return at once. Returns 1.
int32_t QuitApplication();
// The shut-down of the frames: the game data, then QuitApplication.
void ShutDown();
// Forgets that it ran (the room's reset).
void ResetQuitApplication();
