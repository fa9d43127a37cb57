// The frame's input as the game frame leaves it for the scripts: key flags,
// hold counters, replay flags and mouse flags.
#pragma once
#include <cstdint>

// 1 while the key is down, 0 after it went up (sKArwU .. sKey_C).
struct KeyFlagSet {
  int32_t up;
  int32_t down;
  int32_t left;
  int32_t right;
  int32_t space;
  int32_t shift;
  int32_t z;
  int32_t x;
  int32_t c;
};
extern KeyFlagSet KeyFlags;

// The hold counters (sCt_U .. sCtB4_C) are KeyHoldCounters of shell/input_joystick.h.

// Replay flags set by the input playback for one event pass.
enum ReplayDirection : int32_t { kReplayUp = 0, kReplayRight = 1, kReplayDown = 2, kReplayLeft = 3 };
extern int32_t ReplayDirections[4];
extern int32_t ReplayButtons[12];

// Mouse flags: the window procedure's latches and the script-visible flags.
enum MouseFlag : int32_t {
  kMouseLeftClick = 0,
  kMouseRightClick = 1,
  kMouseLeftHeld = 2,
  kMouseRightHeld = 3,
  kMouseLeftDouble = 4,
  kMouseRightDouble = 5,
};
extern int32_t MouseLatches[6];
extern int32_t MouseFlags[6];  // sMse_LC, sMse_RC, sMse_LP, sMse_RP, sMse_LD, sMse_RD

// The combined input mask seen by the last input-change test (IfInputChanged).
extern int32_t PreviousInputMask;
// PreviousInputMask := 0 (scene unload).
void ResetInputChangeMask();

// Clears key flags, counters, replay and mouse flags.
void ClearFrameInput();
// Clears the one-shot inputs after the event pass: mouse flags and replay flags.
void ClearOneShotInputs();
