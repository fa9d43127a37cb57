/*
 * Turns physical joystick buttons into logical ones through each record's masks, and puts records
 * back to start-up or scene-change values.
 */
#include "system/input_joystick.h"

#include "platform/input_devices.h"

void SetJoystickButton(int32_t j, int32_t k, int32_t value) {
  if (j < 0 || j >= kJoystickRecords || k < 0 || k >= kJoystickRecordButtons) return;
  JoystickRecord& r = JoystickTable[j];
  // With mask 5 (bits 0 and 2) the value goes to logicalButtons[0] and [2]; bits 12 and up are
  // ignored.
  uint32_t mask = static_cast<uint32_t>(r.masks[k]);
  for (int32_t n = 0; n < kJoystickRecordButtons; ++n)
    if (mask & (1u << n)) r.logicalButtons[n] = value;
}

void SetJoystickDefaults() {
  for (JoystickRecord& r : JoystickTable) {
    r.axes[0] = 0;
    r.axes[1] = 0;
    for (int32_t k = 0; k < kJoystickRecordButtons; ++k) {
      r.logicalButtons[k] = 0;
      r.masks[k] = 1 << k;
    }
  }
}

// Unlike the defaults, this leaves the masks alone, so the button assignment outlasts the scene.
void ClearJoystickMotion() {
  for (JoystickRecord& r : JoystickTable) {
    r.axes[0] = 0;
    r.axes[1] = 0;
    for (int32_t& b : r.logicalButtons) b = 0;
  }
}

void ResetJoysticks() { InputRefreshJoysticks(); }
