// The frame's input as the game frame leaves it for the scripts: key flags,
// hold counters, replay flags and mouse flags.
#pragma once
#include <cstdint>

#include "system/system_state.h"

// KeyFlags (sKArwU .. sKey_C), the replay and mouse flags and PreviousInputMask:
// system/system_state.h.

// The hold counters (sCt_U .. sCtB4_C) are KeyHoldCounters of shell/input_joystick.h.

// Replay flags set by the input playback for one event pass.
enum ReplayDirection : int32_t { kReplayUp = 0, kReplayRight = 1, kReplayDown = 2, kReplayLeft = 3 };

// Mouse flags: the window procedure's latches and the script-visible flags.
enum MouseFlag : int32_t {
  kMouseLeftClick = 0,
  kMouseRightClick = 1,
  kMouseLeftHeld = 2,
  kMouseRightHeld = 3,
  kMouseLeftDouble = 4,
  kMouseRightDouble = 5,
};

// PreviousInputMask := 0 (scene unload).
void ResetInputChangeMask();

// Clears key flags, counters, replay and mouse flags.
void ClearFrameInput();
// Clears the one-shot inputs after the event pass: mouse flags and replay flags.
void ClearOneShotInputs();
