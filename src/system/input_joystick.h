// The joystick records read by the game (saved whole in save files), their
// button assignment masks, and the key hold counters.
#pragma once
#include <cstdint>

#include "system/system_state.h"

// The joystick records and the key hold counters: system/system_state.h.

// Every logical button whose bit is set in the mask of physical button k of
// record j := value. Indexes out of range do nothing.
void SetJoystickButton(int32_t j, int32_t k, int32_t value);
// The start-up defaults: X, Y and the logical buttons 0, mask k = 1 << k.
void SetJoystickDefaults();
// At a scene change: X, Y and the logical buttons of every record := 0.
void ClearJoystickMotion();
// Re-reads the joysticks after a change of their configuration.
void ResetJoysticks();
