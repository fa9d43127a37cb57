#include "platform/input_devices.h"
#include "shell/input.h"
#include "shell/mouse.h"

int32_t TrackedMouseX = 0;
int32_t TrackedMouseY = 0;
int32_t MouseMovePending = 0;

void voSystem::UpdateMousePosition(int32_t pending) {
  InputGetCursorPosition(&TrackedMouseX, &TrackedMouseY);
  if (InputMode & kInputMouseTracking) MouseMovePending = pending;
}

int32_t voSystem::SetMousePosition(int32_t x, int32_t y) {
  bool moved = InputWarpCursor(x, y);
  if (InputMode & kInputMouseTracking) {
    MouseMovePending = 1;
    TrackedMouseX = x;
    TrackedMouseY = y;
  }
  return moved ? 1 : 0;
}
