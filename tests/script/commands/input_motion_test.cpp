/*
 * Sets keyboard, replay and joystick state, runs one movement command on a test event and checks
 * the velocity or animation number it leaves. The input lives in globals shared with the commands,
 * so a test writes them first, calls Run with the slot, the event and the arguments, then reads
 * the event through Self(). Speeds and steps are passed in hundredths, so 200 means 2, while
 * kVarFirstF + n takes the value from float variable n.
 */
#include <gtest/gtest.h>

#include <functional>

#include "script/commands/input_fixture.h"

namespace {

// Has to stay at four decimals to match the commands' 7071 * 0.0001. With 0.70710678 the expected
// 1.4142136 at speed 2 would be 1.36e-5 off, outside the tolerance of ExpectVelocity.
constexpr float kDiag = 0.7071f;

class InputMotionTest : public InputFixture {
 protected:
  void ExpectVelocity(float x, float y, const std::string& what) {
    EXPECT_NEAR(Self().cXadd, x, 1e-5) << what;
    EXPECT_NEAR(Self().cYadd, y, 1e-5) << what;
  }
};

struct MoveCase {
  const char* what;
  int32_t slot;
  std::function<void()> input;
  float ux, uy;  // unit direction; the speed is 2
};

TEST_F(InputMotionTest, FixedSpeedDirections) {
  // Opposite directions cancel within one source, keys or replay, but not across the two. When a
  // vertical and a horizontal direction both remain, the four-way commands take the vertical one.
  // Joystick 1 counts as input for the "4" slot but cancels nothing, so up arrow plus stick down
  // still gives up.
  const MoveCase cases[] = {
      {"4: up and right give up", kOpSetVelocityFromInput4, [] { KeyFlags.up = KeyFlags.right = 1; }, 0, -1},
      {"8: up and right give up-right", kOpSetVelocityFromInput8,
       [] { KeyFlags.up = KeyFlags.right = 1; }, kDiag, -kDiag},
      {"4: up and down cancel, right", kOpSetVelocityFromInput4,
       [] { KeyFlags.up = KeyFlags.down = KeyFlags.right = 1; }, 1, 0},
      {"4: up arrow with replay down gives up", kOpSetVelocityFromInput4,
       [] { KeyFlags.up = 1; ReplayDirections[kReplayDown] = 1; }, 0, -1},
      {"4: replay up and down cancel", kOpSetVelocityFromInput4,
       [] { ReplayDirections[kReplayUp] = ReplayDirections[kReplayDown] = 1; }, 0, 0},
      {"4: joystick 1 down", kOpSetVelocityFromInput4, [] { JoystickTable[1].axes[1] = 3; }, 0, 1},
      {"4: the joystick takes no part in cancelling", kOpSetVelocityFromInput4,
       [] { KeyFlags.up = 1; JoystickTable[1].axes[1] = 3; }, 0, -1},
      {"4: left wins over right", kOpSetVelocityFromInput4,
       [] { KeyFlags.left = 1; ReplayDirections[kReplayRight] = 1; }, -1, 0},
      {"8: left and right cancel, down", kOpSetVelocityFromInput8,
       [] { KeyFlags.left = KeyFlags.right = KeyFlags.down = 1; }, 0, 1},
      {"8: replay down-left", kOpSetVelocityFromInput8,
       [] { ReplayDirections[kReplayDown] = ReplayDirections[kReplayLeft] = 1; }, -kDiag, kDiag},
      {"8: joystick 2 is not combined", kOpSetVelocityFromInput8, [] { JoystickTable[2].axes[0] = 3; }, 0, 0},
      {"keys 4: up, down and left give left", kOpMoveFourWayByKeys,
       [] { KeyFlags.up = KeyFlags.down = KeyFlags.left = 1; }, -1, 0},
      {"keys 4: replay is ignored", kOpMoveFourWayByKeys, [] { ReplayDirections[kReplayUp] = 1; }, 0, 0},
      {"keys 4: joystick is ignored", kOpMoveFourWayByKeys, [] { JoystickTable[1].axes[1] = -3; }, 0, 0},
      {"keys 8: down-right", kOpMoveEightWayByKeys, [] { KeyFlags.down = KeyFlags.right = 1; }, kDiag, kDiag},
      {"keys 8: all four give nothing", kOpMoveEightWayByKeys,
       [] { KeyFlags.up = KeyFlags.down = KeyFlags.left = KeyFlags.right = 1; }, 0, 0},
      {"joy1 4: Y wins over X", kOpMoveFourWayByJoystick1,
       [] { JoystickTable[1].axes[1] = -1; JoystickTable[1].axes[0] = 500; }, 0, -1},
      {"joy1 4: X alone", kOpMoveFourWayByJoystick1, [] { JoystickTable[1].axes[0] = -500; }, -1, 0},
      {"joy1 4: keys are ignored", kOpMoveFourWayByJoystick1, [] { KeyFlags.up = 1; }, 0, 0},
      {"joy2 4: down", kOpMoveFourWayByJoystick2, [] { JoystickTable[2].axes[1] = 1; }, 0, 1},
      {"joy1 8: up-left", kOpMoveEightWayByJoystick1,
       [] { JoystickTable[1].axes[1] = -1; JoystickTable[1].axes[0] = -1; }, -kDiag, -kDiag},
      {"joy2 8: joystick 1 is ignored", kOpMoveEightWayByJoystick2, [] { JoystickTable[1].axes[0] = 1; }, 0, 0},
      {"joy2 8: right", kOpMoveEightWayByJoystick2, [] { JoystickTable[2].axes[0] = 1; }, 1, 0},
  };
  for (const MoveCase& c : cases) {
    ClearFrameInput();
    SetJoystickDefaults();
    // Rows for the "joy2" slots push these axes, and a later one expects no movement from joystick
    // 2.
    JoystickTable[2].axes[0] = 0;
    JoystickTable[2].axes[1] = 0;
    c.input();
    // No row expects this speed, so a row with 0, 0 proves that the command writes a stop.
    Self().cXadd = 9.0f;
    Self().cYadd = 9.0f;
    Run(c.slot, kSelf, 200);
    ExpectVelocity(2 * c.ux, 2 * c.uy, c.what);
  }
}

TEST_F(InputMotionTest, DiagonalIsTheTableEntryTimesTheSpeed) {
  KeyFlags.up = KeyFlags.right = 1;
  Self().f[0] = 3.0f;
  Run(kOpSetVelocityFromInput8, kSelf, 0, kVarFirstF);  // speed from f0
  // Exact equality needs the same rounding as the command: the product is formed in double and
  // narrowed once, 3.0 * 7071 * 0.0001 = 2.1213.
  EXPECT_EQ(Self().cXadd, static_cast<float>(3.0 * 7071 * 0.0001));
  EXPECT_EQ(Self().cYadd, static_cast<float>(3.0 * -7071 * 0.0001));
}

// The code is the direction's place on a numeric keypad: 8 is up, 6 right, 9 the diagonal between
// them, and 5 stands for no direction, which up and down together also give.
TEST_F(InputMotionTest, KeypadCodeOfTheDirection) {
  struct Case {
    bool up, right, down, left;
    int16_t code;
  } cases[] = {
      {false, false, false, false, 5}, {true, false, false, false, 8}, {true, true, false, false, 9},
      {false, true, false, false, 6},  {false, true, true, false, 3},  {false, false, true, false, 2},
      {false, false, true, true, 1},   {false, false, false, true, 4}, {true, false, false, true, 7},
      {true, false, true, false, 5},
  };
  for (const Case& c : cases) {
    KeyFlags = KeyFlagSet{};
    KeyFlags.up = c.up;
    KeyFlags.right = c.right;
    KeyFlags.down = c.down;
    KeyFlags.left = c.left;
    // 77 is no keypad code, so the check proves a write. The frame number and dDrawX1 must come
    // through the change of direction untouched.
    Self().cNowAnm = 77;
    Self().cNowFrm = 3;
    Self().dDrawX1 = 11;
    Self().cXadd = 4.0f;
    Run(kOpSetVelocityFromInput8Dir, kSelf, 100);
    EXPECT_EQ(Self().cNowAnm, c.code) << c.up << c.right << c.down << c.left;
    EXPECT_EQ(Self().cNowFrm, 3);
    EXPECT_EQ(Self().dDrawX1, 11);
    if (c.code == 5) ExpectVelocity(0, 0, "no input");
  }
}

// Numbers 1 to 6 are valid. An invalid one leaves the old velocity, unlike a valid stick at rest,
// which sets it to zero.
TEST_F(InputMotionTest, JoystickNumberOutOfRangeKeepsTheVelocity) {
  for (int32_t slot : {kOpMoveFourWayByJoystickNumber, kOpMoveEightWayByJoystickNumber}) {
    for (int32_t j : {0, 7, -1}) {
      Self().cXadd = 1.5f;
      Self().cYadd = -2.5f;
      Run(slot, kSelf, 100, 0, j);
      ExpectVelocity(1.5f, -2.5f, "joystick " + std::to_string(j));
    }
    // A centred stick stops the event.
    Run(slot, kSelf, 100, 0, 3);
    ExpectVelocity(0, 0, "centred");
    JoystickTable[6].axes[0] = 1;
    JoystickTable[6].axes[1] = 1;
    Run(slot, kSelf, 100, 0, 6);
    // Both axes are pushed: the four-way command keeps the vertical one alone, the eight-way
    // command keeps both and scales them.
    if (slot == kOpMoveFourWayByJoystickNumber) ExpectVelocity(0, 1, "joystick 6, four-way");
    else ExpectVelocity(kDiag, kDiag, "joystick 6, eight-way");
    JoystickTable[6] = JoystickRecord{};
  }
}

// With a4 = 0 the deceleration is half the step. A held direction adds the step and clamps: -0.9 -
// 0.3 = -1.2 becomes -1.0. Without one, 0.5 falls to 0.35, and 0.1, being less than the
// deceleration, becomes 0 instead of changing sign.
TEST_F(InputMotionTest, AccelerationByKeysAndJoysticks) {
  struct Case {
    const char* what;
    int32_t slot;
    std::function<void()> input;
    float x, expected;
  } cases[] = {
      // max 1.0 (a1 = 100), step 0.3 (a3 = 30), deceleration 0.15.
      {"keys: left", kOpAccelerateXByKeys, [] { KeyFlags.left = 1; }, 0.0f, -0.3f},
      {"keys: left at the limit", kOpAccelerateXByKeys, [] { KeyFlags.left = 1; }, -0.9f, -1.0f},
      {"keys: right", kOpAccelerateXByKeys, [] { KeyFlags.right = 1; }, 0.5f, 0.8f},
      {"keys: right at the limit", kOpAccelerateXByKeys, [] { KeyFlags.right = 1; }, 0.9f, 1.0f},
      {"keys: both decelerate", kOpAccelerateXByKeys, [] { KeyFlags.left = KeyFlags.right = 1; }, 0.5f, 0.35f},
      {"keys: 0.1 stops at once", kOpAccelerateXByKeys, [] {}, 0.1f, 0.0f},
      {"keys: -0.5 decelerates", kOpAccelerateXByKeys, [] {}, -0.5f, -0.35f},
      {"keys: replay is ignored", kOpAccelerateXByKeys, [] { ReplayDirections[kReplayLeft] = 1; }, 0.0f, 0.0f},
      {"joy1: left", kOpAccelerateXByJoystick1, [] { JoystickTable[1].axes[0] = -1; }, 0.0f, -0.3f},
      {"joy1: keys ignored", kOpAccelerateXByJoystick1, [] { KeyFlags.right = 1; }, 0.5f, 0.35f},
      {"joy2: right", kOpAccelerateXByJoystick2, [] { JoystickTable[2].axes[0] = 1; }, 0.0f, 0.3f},
  };
  for (const auto& c : cases) {
    ClearFrameInput();
    SetJoystickDefaults();
    JoystickTable[2].axes[0] = 0;
    c.input();
    Self().cXadd = c.x;
    Self().cYadd = 7.0f;
    Run(c.slot, kSelf, 100, 0, 30, 0);
    EXPECT_NEAR(Self().cXadd, c.expected, 1e-6) << c.what;
    EXPECT_EQ(Self().cYadd, 7.0f) << c.what;
  }
  // The deceleration from var a4.
  ClearFrameInput();
  Self().f[1] = 0.05f;
  Self().cXadd = 0.5f;
  Run(kOpAccelerateXByKeys, kSelf, 100, 0, 30, kVarFirstF + 1);
  EXPECT_FLOAT_EQ(Self().cXadd, 0.45f);
}

// The joystick number takes up a1, so the maximum comes from the variable named in a2. Without one
// the limit is 0 and the step is clamped back to it.
TEST_F(InputMotionTest, AccelerationByJoystickNumberTakesTheMaximumFromAVariable) {
  JoystickTable[4].axes[0] = 1;
  Self().cXadd = 0.0f;
  Run(kOpAccelerateXByJoystickNumber, kSelf, 4, 0, 30, 0);
  EXPECT_EQ(Self().cXadd, 0.0f);  // no variable: maximum 0
  Self().f[0] = 2.0f;
  Run(kOpAccelerateXByJoystickNumber, kSelf, 4, kVarFirstF, 30, 0);
  EXPECT_FLOAT_EQ(Self().cXadd, 0.3f);
  // A valid stick at rest would lower this to 1.10, so an unchanged value shows that the command
  // did not act.
  Self().cXadd = 1.25f;
  for (int32_t j : {0, 7}) {
    Run(kOpAccelerateXByJoystickNumber, kSelf, j, kVarFirstF, 30, 0);
    EXPECT_EQ(Self().cXadd, 1.25f) << j;
  }
}

// A step that would pass the limit is not clamped. At 2.5 it would reach 3.5, so the speed drops
// by d to 2.0, and the next step lands on 3.0. A speed beyond the limit comes down by d per frame
// until it rests there.
TEST_F(InputMotionTest, AccelerateFromInputApproachesTheLimitWithoutCrossingIt) {
  // M = 3, s = 1, d = 0.5 from f2.
  Self().f[2] = 0.5f;
  // Each call goes on from the speed the last one left, so the order of the expectations matters.
  auto frame = [&] {
    Run(kOpAccelerateFromInput, kSelf, 300, 0, 100, kVarFirstF + 2);
    return Self().cXadd;
  };
  KeyFlags.right = 1;
  Self().cXadd = 2.5f;
  EXPECT_FLOAT_EQ(frame(), 2.0f);
  EXPECT_FLOAT_EQ(frame(), 3.0f);
  EXPECT_FLOAT_EQ(frame(), 3.0f);
  Self().cXadd = 5.0f;
  for (float x : {4.5f, 4.0f, 3.5f, 3.0f, 3.0f}) EXPECT_FLOAT_EQ(frame(), x);

  // Mirrored to the left, by the replayed input.
  KeyFlags = KeyFlagSet{};
  ReplayDirections[kReplayLeft] = 1;
  Self().cXadd = -2.5f;
  EXPECT_FLOAT_EQ(frame(), -2.0f);
  EXPECT_FLOAT_EQ(frame(), -3.0f);
  EXPECT_FLOAT_EQ(frame(), -3.0f);
  Self().cXadd = -3.2f;  // within d beyond the limit
  EXPECT_FLOAT_EQ(frame(), -3.0f);

  // Both replay flags cancel: decelerate.
  ReplayDirections[kReplayRight] = 1;
  Self().cXadd = -1.0f;
  EXPECT_FLOAT_EQ(frame(), -0.5f);
  // Different sources do not cancel: left arrow with replay right goes left.
  ReplayDirections[kReplayLeft] = 0;
  KeyFlags.left = 1;
  Self().cXadd = 0.0f;
  EXPECT_FLOAT_EQ(frame(), -1.0f);
}

}  // namespace
