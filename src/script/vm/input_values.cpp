/*
 * Reduces replay flags, key flags and joystick records to yes/no answers, a button number or one
 * mask. The combined queries and the mask read the shared input state afresh on each call, and the
 * only stick they look at is JoystickTable[1]. Nothing here writes that state.
 */
#include "script/vm/input_values.h"

#include "system/frame_input.h"

JoystickRecord* ScriptJoystick(int64_t n) {
  if (n < kFirstScriptJoystick || n > kLastScriptJoystick) return nullptr;
  return &JoystickTable[n];
}

bool StickButton(const JoystickRecord& j, int64_t l) {
  if (l < 1 || l > kJoystickRecordButtons) return false;
  return j.logicalButtons[l - 1] != 0;
}

int32_t SinglePhysicalButton(const JoystickRecord& j) {
  int32_t count = 0;
  int32_t last = 0;
  for (int32_t k = 0; k < kJoystickRecordButtons; ++k) {
    if (j.physicalButtons[k] == 0) continue;
    ++count;
    last = k;
  }
  // The index is zero-based: index 4 alone gives 5, while indexes 4 and 7 together give a count of
  // 2 and so 0.
  return count == 1 ? last + 1 : 0;
}

bool CombinedUp() { return ReplayDirections[kReplayUp] != 0 || KeyFlags.up != 0 || StickUp(JoystickTable[1]); }
bool CombinedRight() {
  return ReplayDirections[kReplayRight] != 0 || KeyFlags.right != 0 || StickRight(JoystickTable[1]);
}
bool CombinedDown() { return ReplayDirections[kReplayDown] != 0 || KeyFlags.down != 0 || StickDown(JoystickTable[1]); }
bool CombinedLeft() { return ReplayDirections[kReplayLeft] != 0 || KeyFlags.left != 0 || StickLeft(JoystickTable[1]); }

namespace {

// The key of button n (1..4).
int32_t ButtonKey(int32_t n) {
  switch (n) {
    case 1: return KeyFlags.shift;
    case 2: return KeyFlags.z;
    case 3: return KeyFlags.x;
    case 4: return KeyFlags.c;
    default: return 0;
  }
}

}  // namespace

bool CombinedButton(int32_t n) {
  if (n < 1 || n > 4) return false;
  return ReplayButtons[n - 1] != 0 || ButtonKey(n) != 0 || StickButton(JoystickTable[1], n);
}

int32_t BuildInputMask(bool withReplay) {
  const JoystickRecord& j = JoystickTable[1];
  bool bits[16] = {
      KeyFlags.up != 0 || StickUp(j),
      KeyFlags.right != 0 || StickRight(j),
      KeyFlags.down != 0 || StickDown(j),
      KeyFlags.left != 0 || StickLeft(j),
  };
  // Button n lands at bit 3 + n, so button 1 is bit 4 and button 12 is bit 15, the last that fits.
  // ButtonKey gives 0 above 4, which leaves those bits to the joystick.
  for (int32_t n = 1; n <= kJoystickRecordButtons; ++n) bits[3 + n] = ButtonKey(n) != 0 || StickButton(j, n);
  if (withReplay) {
    for (int32_t d = 0; d < 4; ++d) bits[d] = bits[d] || ReplayDirections[d] != 0;
    for (int32_t b = 0; b < 12; ++b) bits[4 + b] = bits[4 + b] || ReplayButtons[b] != 0;
  }
  // Up and button 1 together give 1 + 16 = 17.
  int32_t mask = 0;
  for (int32_t k = 0; k < 16; ++k)
    if (bits[k]) mask |= 1 << k;
  return mask;
}
