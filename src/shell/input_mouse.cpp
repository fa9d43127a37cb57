/*
 * Tracks the cursor in game-area coordinates and moves it on request. In full screen the window
 * and the area differ, so positions are converted on reading and again on writing.
 */
#include "draw/screen.h"
#include "platform/display.h"
#include "platform/input_devices.h"
#include "shell/input.h"
#include "shell/mouse.h"
#include "shell/system_state.h"

int32_t TrackedMouseX = 0;
int32_t TrackedMouseY = 0;
int32_t MouseMovePending = 0;

void ReadCursorPosition(int32_t* x, int32_t* y) {
  InputGetCursorPosition(x, y);
  if (FullScreen != 0) DisplayWindowToArea(x, y);
}

void voSystem::UpdateMousePosition(int32_t pending) {
  ReadCursorPosition(&TrackedMouseX, &TrackedMouseY);
  if (InputMode & kInputMouseTracking) MouseMovePending = pending;
}

int32_t voSystem::SetMousePosition(int32_t x, int32_t y) {
  int32_t wx = x, wy = y;
  if (FullScreen != 0) DisplayAreaToWindow(&wx, &wy);
  bool moved = InputWarpCursor(wx, wy);
  if (InputMode & kInputMouseTracking) {
    // The target is recorded in area coordinates even when the warp fails.
    MouseMovePending = 1;
    TrackedMouseX = x;
    TrackedMouseY = y;
  }
  return moved ? 1 : 0;
}
