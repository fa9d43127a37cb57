// The screen set-up with the devices that start with it.
#pragma once
#include <cstdint>

// Sets up the screen for a width x height game picture (voDraw::Screen), then
// in this order the input devices, the font list and the joysticks, and
// confines a confined cursor to the new screen. 1 on success; 0 when the
// screen failed (reported by the screen), and then nothing else starts.
int32_t SetUpScreen(int32_t width, int32_t height);
