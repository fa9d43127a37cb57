/*
 * Converts mouse positions between game pixels, client pixels and the full-screen picture, and
 * records the tracked position. Full screen skips the scaling here, because reading and warping
 * use the display's own conversions instead.
 */
#include <algorithm>

#include "platform/display.h"
#include "platform/input_devices.h"
#include "system/input.h"
#include "system/mouse.h"
#include "system/system_state.h"

namespace {

// The smallest client pixel c with trunc(c x game / output) >= v, so that a
// window scaled up maps c back to v exactly.
int32_t ScaleToClient(int32_t v, int32_t game, int32_t output) {
  if (FullScreen != 0 || game <= 0 || output <= 0) return v;
  int64_t num = static_cast<int64_t>(v) * output;
  // Rounds up for v >= 0: v 1, game 640, output 960 gives (960 + 639) / 640 = 2, and 2 x 640 / 960
  // truncates back to 1, while client pixel 1 would give 0.
  int64_t c = num >= 0 ? (num + game - 1) / game : -((-num) / game);
  return static_cast<int32_t>(std::clamp<int64_t>(c, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t GameToClientX(int32_t x) { return ScaleToClient(x, ScreenWidth, OutputWidth); }
int32_t GameToClientY(int32_t y) { return ScaleToClient(y, ScreenHeight, OutputHeight); }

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
    MouseMovePending = 1;
    // Kept in the caller's coordinates, not wx and wy, to match what ReadCursorPosition yields.
    TrackedMouseX = x;
    TrackedMouseY = y;
  }
  return moved ? 1 : 0;
}
