// The input event queue: once per frame pass every buffered record of the
// keyboard, the mouse and the joysticks is merged into one queue under one
// code space, which the game frame then pops event by event.
#pragma once
#include <cstdint>

#include "system/system_state.h"

// Code space of the queue.
enum : uint32_t {
  kCodeMouseButton0 = 268,   // mouse buttons 0..3: 268..271
  kCodeMouseX = 4096,        // mouse axes X, Y, wheel: 4096, 4100, 4104
  kCodeMouseY = 4100,
  kCodeMouseWheel = 4104,
  kCodeJoyButton0 = 560,     // joystick buttons 0..31: 560..591
  kCodeJoyAxis0 = 8192,      // joystick axes: 8192 + 4a (X, Y, Z, Rx, Ry, Rz, slider 0, 1, POV 0, 1)
  kCodeEmpty = 0xFFFF,       // the empty event of a frame without input
};

// Input mode bits.
enum : int32_t { kInputKeyboard = 1, kInputMouseTracking = 2, kInputMouse = 4, kInputJoysticks = 8 };

// The queue, the handled event and the input mode: system/system_state.h.

namespace voSystem {
// Opens keyboard, mouse and joysticks (dead zone 5000 on X, Y, Z; range
// -1000..1000 on X .. Rz); 1 on success, else the failure report (0).
int32_t Init();
void Release();
// Stores AppActive; acquires (active) or unacquires the devices of the mode.
void SetInputActive(int32_t active);
void SetInputMode(int32_t mode);
// Fills the queue for this frame pass.
void PollInput();
// Pops the next entry into CurrentInputEvent; 1 while there was one. With
// `flag` set an empty queue delivers one empty event (kind 0) first.
int32_t NextInputEvent(int32_t flag);
// Four-state key tracking: 0 up, 1 pressed this call, 3 held, 2 released this call.
void UpdateKeyState(int32_t virtualKey, int32_t& state);
// FrameDeltaSeconds := 0, previous frame time := now.
void ResetFrameTime();
}  // namespace voSystem

// Test and shut-down helper: empties the queue and forgets the empty-event mark.
void ClearInputQueue();
