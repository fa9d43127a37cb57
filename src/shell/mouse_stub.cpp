#include "shell/mouse.h"

#include "shell/system_state.h"

// Placeholder until the input devices are built: only the tracked position moves.
int32_t voSystem::SetMousePosition(int32_t x, int32_t y) {
  MouseX = x;
  MouseY = y;
  return 1;
}
