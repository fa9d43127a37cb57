/*
 * Turns each call into one zeroed SDL event with just the needed fields set and hands it straight
 * to InputDevicesHandleEvent, bypassing SDL's own event queue.
 */
#include "support/fake_input_devices.h"

#include <SDL_events.h>

#include "platform/input_devices.h"

void FakeKey(SDL_Scancode scancode, bool down, bool repeat) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  // The key symbol and modifiers stay zero, so a key is known here by its scancode alone.
  e.key.keysym.scancode = scancode;
  InputDevicesHandleEvent(e);
}

void FakeMouseMotion(int32_t dx, int32_t dy, int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  e.motion.x = x;
  e.motion.y = y;
  InputDevicesHandleEvent(e);
}

void FakeMouseButton(uint8_t sdlButton, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = sdlButton;
  e.button.clicks = 1;
  InputDevicesHandleEvent(e);
}

void FakeMouseWheel(int32_t y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  InputDevicesHandleEvent(e);
}
