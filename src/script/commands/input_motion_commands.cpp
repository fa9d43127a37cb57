// Input motion commands: the velocity of the running event from the arrow
// keys, the replayed input and the joysticks, at a fixed speed in four or
// eight directions, or as horizontal acceleration with a limit.
#include "events/event_table.h"
#include "script/commands/command_families.h"
#include "script/commands/step_vectors.h"
#include "script/vm/command_args.h"
#include "script/vm/input_values.h"
#include "script/vm/opcodes.h"
#include "system/frame_input.h"

namespace {

// Steps of the 8-step direction table; kNone is no direction.
enum Direction : int32_t { kUp, kUpRight, kRight, kDownRight, kDown, kDownLeft, kLeft, kUpLeft, kNone };

// One axis of input: -1 toward negative (up, left), 1 toward positive, 0 none.
struct Axes {
  int32_t vertical;
  int32_t horizontal;
};

Direction Combine(Axes a, bool fourWay) {
  if (fourWay) {
    if (a.vertical != 0) a.horizontal = 0;
  }
  static constexpr Direction kByAxes[3][3] = {
      {kUpLeft, kUp, kUpRight}, {kLeft, kNone, kRight}, {kDownLeft, kDown, kDownRight}};
  return kByAxes[a.vertical + 1][a.horizontal + 1];
}

// The first of (negative, positive) that is set, unless the pair cancels.
int32_t PickAxis(bool negative, bool positive, bool cancels) {
  if (cancels) return 0;
  if (negative) return -1;
  if (positive) return 1;
  return 0;
}

// Replay flags, arrow keys and joystick 1; a pair cancels when both its keys
// are held or both its replay flags are set.
Axes CombinedAxes() {
  bool vCancel = (KeyFlags.up != 0 && KeyFlags.down != 0) ||
                 (ReplayDirections[kReplayUp] != 0 && ReplayDirections[kReplayDown] != 0);
  bool hCancel = (KeyFlags.left != 0 && KeyFlags.right != 0) ||
                 (ReplayDirections[kReplayLeft] != 0 && ReplayDirections[kReplayRight] != 0);
  return {PickAxis(CombinedUp(), CombinedDown(), vCancel), PickAxis(CombinedLeft(), CombinedRight(), hCancel)};
}

// Arrow keys only: a key counts while its opposite is up.
Axes KeyAxes() {
  bool up = KeyFlags.up != 0, down = KeyFlags.down != 0;
  bool left = KeyFlags.left != 0, right = KeyFlags.right != 0;
  return {PickAxis(up && !down, down && !up, false), PickAxis(left && !right, right && !left, false)};
}

Axes StickAxes(const JoystickRecord& j) {
  return {PickAxis(StickUp(j), StickDown(j), false), PickAxis(StickLeft(j), StickRight(j), false)};
}

// Velocity := speed x the direction's unit vector (zero without a direction).
void SetVelocity(EventRecord& r, float speed, Direction d) {
  r.cXadd = 0.0f;
  r.cYadd = 0.0f;
  if (d == kNone) return;
  const StepVectorTable* t = FindStepVectorTable(8);
  r.cXadd = static_cast<float>(static_cast<double>(speed) * t->x[d] * 0.0001);
  r.cYadd = static_cast<float>(static_cast<double>(speed) * t->y[d] * 0.0001);
}

enum class Source { kCombined, kKeys, kStick1, kStick2 };

Axes AxesOf(Source s) {
  switch (s) {
    case Source::kCombined: return CombinedAxes();
    case Source::kKeys: return KeyAxes();
    case Source::kStick1: return StickAxes(JoystickTable[1]);
    case Source::kStick2: return StickAxes(JoystickTable[2]);
  }
  return {0, 0};
}

template <Source S, bool FourWay>
void MoveByInput(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  SetVelocity(*r, ArgValue(e, a1, a2), Combine(AxesOf(S), FourWay));
}

template <bool FourWay>
void MoveByJoystickNumber(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  const JoystickRecord* j = ScriptJoystick(a3);
  if (!r || !j) return;
  SetVelocity(*r, ArgValue(e, a1, a2), Combine(StickAxes(*j), FourWay));
}

// Eight-way from the combined input, and cNowAnm := the keypad digit of the direction.
void SetVelocityFromInput8Dir(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  static constexpr int16_t kKeypad[9] = {8, 9, 6, 3, 2, 1, 4, 7, 5};
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  r->cNowAnm = 5;
  Direction d = Combine(CombinedAxes(), false);
  SetVelocity(*r, ArgValue(e, a1, a2), d);
  r->cNowAnm = kKeypad[d];
}

// --- Horizontal acceleration ---

struct Accel {
  float max;
  float step;
  float decel;
};

// Deceleration: var a4 when a4 is not 0, else half the step.
Accel AccelArgs(int32_t e, float max, int32_t a3, int32_t a4) {
  float decel = a4 != 0 ? Var(e, a4) : static_cast<float>(a3 * 0.005);
  return {max, ArgConstant(a3), decel};
}

// Toward rest by d, and to rest within d.
float Decelerate(float x, float d) {
  if (x < 0.0f) x = x + d;
  if (x > 0.0f) x = x - d;
  if (-d < x && x < d) x = 0.0f;
  return x;
}

// -1 left, 1 right, 0 neither.
float Accelerate(float x, int32_t dir, const Accel& a) {
  if (dir < 0) {
    x = x - a.step;
    if (x < -a.max) x = -a.max;
    return x;
  }
  if (dir > 0) {
    x = x + a.step;
    if (x > a.max) x = a.max;
    return x;
  }
  return Decelerate(x, a.decel);
}

template <Source S>
void AccelerateX(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  Accel a = AccelArgs(e, ArgValue(e, a1, a2), a3, a4);
  r->cXadd = Accelerate(r->cXadd, AxesOf(S).horizontal, a);
}

// The maximum speed is var a2 only (0 without a variable).
void AccelerateXByJoystickNumber(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  const JoystickRecord* j = ScriptJoystick(a1);
  if (!r || !j) return;
  Accel a = AccelArgs(e, a2 != 0 ? Var(e, a2) : 0.0f, a3, a4);
  r->cXadd = Accelerate(r->cXadd, StickAxes(*j).horizontal, a);
}

// Combined left and right. A speed beyond the limit decays by d per frame, and
// a step that would cross the limit becomes a deceleration by d.
void AccelerateFromInput(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  Accel a = AccelArgs(e, ArgValue(e, a1, a2), a3, a4);
  const float m = a.max, s = a.step, d = a.decel;
  float x = r->cXadd;
  int32_t dir = CombinedAxes().horizontal;
  if (dir < 0) {
    if (-m - d < x && x <= -m) {
      x = -m;
    } else {
      x = x - s;
      if (x < -m) x = (x + s) + d;
    }
  } else if (dir > 0) {
    if (m <= x && x < m + d) {
      x = m;
    } else {
      x = x + s;
      if (x > m) x = (x - s) - d;
    }
  } else {
    x = Decelerate(x, d);
  }
  r->cXadd = x;
}

}  // namespace

void RegisterInputMotionCommands(CommandHandler* table) {
  table[kOpSetVelocityFromInput4] = MoveByInput<Source::kCombined, true>;
  table[kOpSetVelocityFromInput8] = MoveByInput<Source::kCombined, false>;
  table[kOpAccelerateFromInput] = AccelerateFromInput;
  table[kOpSetVelocityFromInput8Dir] = SetVelocityFromInput8Dir;
  table[kOpMoveFourWayByKeys] = MoveByInput<Source::kKeys, true>;
  table[kOpMoveFourWayByJoystick1] = MoveByInput<Source::kStick1, true>;
  table[kOpMoveFourWayByJoystick2] = MoveByInput<Source::kStick2, true>;
  table[kOpMoveEightWayByKeys] = MoveByInput<Source::kKeys, false>;
  table[kOpMoveEightWayByJoystick1] = MoveByInput<Source::kStick1, false>;
  table[kOpMoveEightWayByJoystick2] = MoveByInput<Source::kStick2, false>;
  table[kOpAccelerateXByKeys] = AccelerateX<Source::kKeys>;
  table[kOpAccelerateXByJoystick1] = AccelerateX<Source::kStick1>;
  table[kOpAccelerateXByJoystick2] = AccelerateX<Source::kStick2>;
  table[kOpMoveFourWayByJoystickNumber] = MoveByJoystickNumber<true>;
  table[kOpMoveEightWayByJoystickNumber] = MoveByJoystickNumber<false>;
  table[kOpAccelerateXByJoystickNumber] = AccelerateXByJoystickNumber;
}
