// Input and joystick commands: directions and buttons of joysticks 1..6, keys
// by virtual-key code, button assignments, and clearing the game's input.
#include "script/commands/command_families.h"
#include "script/commands/motion_helpers.h"
#include "script/vm/command_args.h"
#include "script/vm/input_values.h"
#include "script/vm/opcodes.h"
#include "system/script_work.h"
#include "system/frame_input.h"
#include "system/input.h"
#include "system/input_joystick.h"

namespace {

constexpr int32_t kFirstKey = 1;
constexpr int32_t kLastScannedKey = 165;
constexpr int32_t kLastKey = 254;

// A jump target of 0 means no jump.
void JumpIfSet(int32_t e, int32_t t) {
  if (t != 0) JumpToLine(e, t);
}

// Key `vk` down by the key-state table; codes outside 1..254 are up.
bool KeyDown(int64_t vk) {
  if (vk < kFirstKey || vk > kLastKey) return false;
  int32_t state = 0;
  voSystem::UpdateKeyState(static_cast<int32_t>(vk), state);
  return state != 0;
}

bool ButtonInRange(int64_t b) { return b >= 1 && b <= kJoystickRecordButtons; }

// What physical button p (1..12) of joystick j drives := bit l - 1 only, or
// nothing for l = 0; the logical buttons it drove are released first.
void AssignPhysicalButton(int32_t j, int32_t p, int32_t l) {
  SetJoystickButton(j, p - 1, 0);
  JoystickTable[j].masks[p - 1] = l == 0 ? 0 : 1 << (l - 1);
}

void GetJoystickDirection(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  const JoystickRecord* j = ScriptJoystick(a2);
  if (!j) return;
  int32_t bits = (StickUp(*j) ? 1 : 0) | (StickRight(*j) ? 2 : 0) | (StickDown(*j) ? 4 : 0) | (StickLeft(*j) ? 8 : 0);
  SetVar(e, a1, static_cast<float>(bits));
}

void IfJoystickDirection(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(e, 0);
  const JoystickRecord* j = ScriptJoystick(a1);
  if (!j) return;
  bool held = false;
  switch (a2) {
    case 1: held = StickUp(*j); break;
    case 2: held = StickRight(*j); break;
    case 4: held = StickDown(*j); break;
    case 8: held = StickLeft(*j); break;
    default: break;
  }
  if (held) {
    SetRetVal(e, 1);
    JumpIfSet(e, a3);
  } else {
    JumpIfSet(e, a4);
  }
}

void IfJoystickButton(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(e, 0);
  const JoystickRecord* j = ScriptJoystick(a1);
  if (!j || !ButtonInRange(a2)) return;
  if (StickButton(*j, a2)) {
    SetRetVal(e, 1);
    JumpIfSet(e, a3);
  } else {
    JumpIfSet(e, a4);
  }
}

// var a1 := the highest key down in the range; with a4 a key is reported only
// in the first frame it is found (var a4 keeps it).
void GetPressedKey(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetVar(e, a1, 0.0f);
  SetRetVal(e, 0);
  int32_t first = a2 >= kFirstKey && a2 <= kLastScannedKey ? a2 : kFirstKey;
  int32_t last = a3 != 0 && a3 >= first && a3 <= kLastScannedKey ? a3 : kLastScannedKey;
  int32_t count = 0;
  int32_t found = 0;
  // A key's state is read in about half a line's time.
  ChargeScriptWork((last - first + 1) / 2);
  for (int32_t k = first; k <= last; ++k) {
    if (!KeyDown(k)) continue;
    SetVar(e, a1, static_cast<float>(k));
    ++count;
    found = k;
  }
  if (a4 != 0) {
    if (Var(e, a4) == static_cast<float>(found)) {
      SetVar(e, a1, 0.0f);
      SetRetVal(e, 0);
      return;
    }
    SetVar(e, a4, static_cast<float>(found));
  }
  SetRetVal(e, count);
}

void IfKeyDown(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (KeyDown(ArgInt(e, a1, a4))) {
    SetRetVal(e, 1);
    JumpIfSet(e, a2);
  } else {
    SetRetVal(e, 0);
    JumpIfSet(e, a3);
  }
}

void MapJoystickButton(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (!ScriptJoystick(a1) || !ButtonInRange(a2)) return;
  int32_t l = ArgInt(e, a3, a4);
  if (!ButtonInRange(l)) return;
  AssignPhysicalButton(a1, a2, l);
}

void LearnJoystickButton(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  JoystickRecord* j = ScriptJoystick(a1);
  if (!j) return;
  int32_t l = ArgInt(e, a2, a3);
  if (!ButtonInRange(l)) return;
  SetRetVal(e, 0);
  int32_t p = 0;
  for (int32_t k = 0; k < kJoystickRecordButtons && p == 0; ++k)
    if (j->physicalButtons[k] != 0) p = k + 1;
  if (p == 0) return;
  if (a4 != 0) j->masks[p - 1] |= 1 << (l - 1);
  else AssignPhysicalButton(a1, p, l);
  SetRetVal(e, p);
}

void AssignJoystickButton(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (!ScriptJoystick(a1) || a2 < 0 || a2 > kJoystickRecordButtons) return;
  int32_t p = ArgInt(e, a3, a4);
  if (!ButtonInRange(p)) return;
  AssignPhysicalButton(a1, p, a2);
}

void ClearInputState(int32_t, int32_t, int32_t, int32_t, int32_t) {
  int32_t space = KeyFlags.space;
  KeyFlags = KeyFlagSet{};
  KeyFlags.space = space;
  JoystickRecord& j = JoystickTable[1];
  j.axes[0] = 0;
  j.axes[1] = 0;
  for (int32_t& b : j.logicalButtons) b = 0;
}

}  // namespace

void RegisterInputCommands(CommandHandler* table) {
  table[kOpGetJoystickDirection] = GetJoystickDirection;
  table[kOpIfJoystickDirection] = IfJoystickDirection;
  table[kOpIfJoystickButton] = IfJoystickButton;
  table[kOpGetPressedKey] = GetPressedKey;
  table[kOpIfKeyDown] = IfKeyDown;
  table[kOpMapJoystickButton] = MapJoystickButton;
  table[kOpLearnJoystickButton] = LearnJoystickButton;
  table[kOpAssignJoystickButton] = AssignJoystickButton;
  table[kOpClearInputState] = ClearInputState;
}
