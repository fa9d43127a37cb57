// Feeds the input devices as SDL would: the events go through the same
// translation into buffered records as real ones.
#pragma once
#include <SDL_scancode.h>
#include <cstdint>

void FakeKey(SDL_Scancode scancode, bool down, bool repeat = false);
void FakeMouseMotion(int32_t dx, int32_t dy, int32_t x = 0, int32_t y = 0);
void FakeMouseButton(uint8_t sdlButton, bool down);
void FakeMouseWheel(int32_t y);
