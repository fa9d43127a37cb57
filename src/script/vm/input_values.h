// The frame's input as scripts see it: joystick records by number, the
// directions of a stick, and the combined inputs (replay flag, key or
// joystick 1) that the input variables and the input commands share.
#pragma once
#include <cstdint>

#include "system/input_joystick.h"

// The joysticks scripts can name: records 1..6.
constexpr int32_t kFirstScriptJoystick = 1;
constexpr int32_t kLastScriptJoystick = 6;
static_assert(kLastScriptJoystick < kJoystickRecords);

// Joystick record n for n in 1..6, else nullptr.
JoystickRecord* ScriptJoystick(int64_t n);

// A stick's directions: up is negative Y.
inline bool StickUp(const JoystickRecord& j) { return j.axes[1] < 0; }
inline bool StickRight(const JoystickRecord& j) { return j.axes[0] > 0; }
inline bool StickDown(const JoystickRecord& j) { return j.axes[1] > 0; }
inline bool StickLeft(const JoystickRecord& j) { return j.axes[0] < 0; }
// Logical button l (1..12) held; false for any other l.
bool StickButton(const JoystickRecord& j, int64_t l);

// The number (1..12) of the one physical button that is down; 0 when none or
// more than one is down.
int32_t SinglePhysicalButton(const JoystickRecord& j);

// Combined inputs: the replay flag, the key flag or joystick 1.
bool CombinedUp();
bool CombinedRight();
bool CombinedDown();
bool CombinedLeft();
// Buttons 1..4: replay button n, Shift / Z / X / C, or logical button n of
// joystick 1; false for any other n.
bool CombinedButton(int32_t n);

// The 16-bit input mask: bits 0-3 up, right, down, left; bits 4-7 buttons 1-4
// (key or joystick 1); bits 8-15 logical buttons 5-12 of joystick 1. With
// `withReplay` each bit also takes the matching replay flag.
int32_t BuildInputMask(bool withReplay);
