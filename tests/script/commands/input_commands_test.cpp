/*
 * Keyboard and joystick commands run for one event, and the tests check its return value, its
 * variables, the line it jumps to and the joystick records. Key and stick states are put in place
 * before a command runs. SetUp sets the line counter to 20, which no jump in these tests produces,
 * so NotJumped can tell that no jump took place. Tests that run several jump commands set the
 * counter again before each one.
 */
#include <gtest/gtest.h>

#include "script/commands/input_fixture.h"

namespace {

constexpr int32_t kVarI0 = kVarFirstI;
constexpr int32_t kVarI1 = kVarFirstI + 1;
constexpr int32_t kVarF0 = kVarFirstF;

class InputCommandsTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    Self().scriptLine = 20;
  }
  // No jump leaves the counter where it was.
  static bool NotJumped() { return Self().scriptLine == 20; }
};

TEST_F(InputCommandsTest, IfKeyDownTestsTheKeyStateTable) {
  PressKey(65);
  // a2 is the target when the key is down and a3 the target when it is up.
  Run(kOpIfKeyDown, kSelf, 65, 7, 9);
  EXPECT_EQ(RetVal(), 1);
  EXPECT_EQ(JumpedTo(), 7);

  Self().scriptLine = 20;
  Run(kOpIfKeyDown, kSelf, 66, 7, 9);
  EXPECT_EQ(RetVal(), 0);
  EXPECT_EQ(JumpedTo(), 9);

  // The key from var a4; a target of 0 is no jump.
  Self().scriptLine = 20;
  // The variable replaces a1 and is truncated: 65.8 tests key 65, which is down, and not key 66.
  // The return value is still 1 though the target 0 prevents the jump.
  Self().f[0] = 65.8f;
  Run(kOpIfKeyDown, kSelf, 66, 0, 9, kVarF0);
  EXPECT_EQ(RetVal(), 1);
  EXPECT_TRUE(NotJumped());

  // Codes outside the table are up.
  for (int32_t vk : {300, 255, 0, -1, -2147483647}) {
    Self().scriptLine = 20;
    Run(kOpIfKeyDown, kSelf, vk, 7, 0);
    EXPECT_EQ(RetVal(), 0) << vk;
    EXPECT_TRUE(NotJumped()) << vk;
  }
}

// The variable receives the highest held key of the range and the return value the number of held
// keys in it. From 65 to 165 both 65 and 70 are down, so the results are 70 and 2.
TEST_F(InputCommandsTest, GetPressedKeyReportsTheHighestKeyInTheRange) {
  PressKey(65);
  PressKey(70);
  PressKey(200);  // beyond the scanned keys
  struct Case {
    int32_t first, last;
    double key;
    int32_t count;
  } cases[] = {
      {0, 0, 70, 2},     // 1..165
      {65, 10, 70, 2},   // last below first: 65..165
      {66, 69, 0, 0},
      {1, 65, 65, 1},
      {166, 200, 70, 2},  // first out of range: 1..165
      {71, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // 99 shows that a search without a hit writes 0 and does not leave the variable as it was.
    Self().i[0] = 99;
    Run(kOpGetPressedKey, kSelf, kVarI0, c.first, c.last);
    EXPECT_EQ(GetVariable(Self(), kVarI0), c.key) << c.first << ".." << c.last;
    EXPECT_EQ(RetVal(), c.count) << c.first << ".." << c.last;
  }
}

TEST_F(InputCommandsTest, GetPressedKeyWithAPreviousKeyReportsOnlyTheFirstFrame) {
  // Each call stands for one frame. i1 carries the key from one call to the next: finding the same
  // key again gives 0 in i0 and a count of 0, while i1 stays at 65 until the release sets it to 0.
  auto frame = [&] {
    Run(kOpGetPressedKey, kSelf, kVarI0, 0, 0, kVarI1);
    return std::pair<double, double>{GetVariable(Self(), kVarI0), GetVariable(Self(), kVarI1)};
  };
  PressKey(65);
  EXPECT_EQ(frame(), std::make_pair(65.0, 65.0));
  EXPECT_EQ(RetVal(), 1);
  EXPECT_EQ(frame(), std::make_pair(0.0, 65.0));
  EXPECT_EQ(RetVal(), 0);
  PressKey(65, false);
  EXPECT_EQ(frame(), std::make_pair(0.0, 0.0));
  EXPECT_EQ(RetVal(), 0);
  PressKey(66);
  EXPECT_EQ(frame(), std::make_pair(66.0, 66.0));
}

TEST_F(InputCommandsTest, JoystickDirectionBits) {
  // Only the signs of the two axes matter, not their size. Right with up gives 3, and the opposite
  // signs on stick 6 give 12.
  Stick(3).axes[0] = 5;
  Stick(3).axes[1] = -2;
  Run(kOpGetJoystickDirection, kSelf, kVarI0, 3);
  EXPECT_EQ(Self().i[0], 3);
  Stick(6).axes[0] = -1;
  Stick(6).axes[1] = 1;
  Run(kOpGetJoystickDirection, kSelf, kVarI0, 6);
  EXPECT_EQ(Self().i[0], 12);
  // Sticks are numbered 1 to 6; for other numbers the variable keeps its 77.
  Self().i[0] = 77;
  for (int32_t j : {0, 7, -1, 1000}) {
    Run(kOpGetJoystickDirection, kSelf, kVarI0, j);
    EXPECT_EQ(Self().i[0], 77) << j;
  }
}

TEST_F(InputCommandsTest, IfJoystickDirection) {
  Stick(2).axes[1] = -1;  // up
  // The direction has to match exactly: with the stick only up, 1 matches but 3 and 9 do not. The
  // centred stick 1 takes the second target, while the invalid sticks 7 and 0 return 0 and take
  // neither.
  struct Case {
    int32_t joystick, direction, retVal, line;
  } cases[] = {
      {2, 1, 1, 5}, {2, 4, 0, 8}, {2, 2, 0, 8}, {2, 3, 0, 8}, {2, 9, 0, 8}, {1, 1, 0, 8}, {7, 1, 0, 0}, {0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    Self().scriptLine = 20;
    Self().cRetVal = 9;
    Run(kOpIfJoystickDirection, kSelf, c.joystick, c.direction, 5, 8);
    EXPECT_EQ(RetVal(), c.retVal) << c.joystick << " " << c.direction;
    if (c.line == 0) EXPECT_TRUE(NotJumped());
    else EXPECT_EQ(JumpedTo(), c.line) << c.joystick << " " << c.direction;
  }
}

TEST_F(InputCommandsTest, IfJoystickButton) {
  // Buttons count from 1 in the commands and from 0 in the record, so index 11 is button 12. An
  // invalid stick or button returns 0 without a jump.
  Stick(4).logicalButtons[11] = 1;
  struct Case {
    int32_t joystick, button, retVal, line;
  } cases[] = {
      {4, 12, 1, 5}, {4, 1, 0, 8}, {4, 13, 0, 0}, {4, 0, 0, 0}, {7, 12, 0, 0},
  };
  for (const Case& c : cases) {
    Self().scriptLine = 20;
    Self().cRetVal = 9;
    Run(kOpIfJoystickButton, kSelf, c.joystick, c.button, 5, 8);
    EXPECT_EQ(RetVal(), c.retVal) << c.joystick << " " << c.button;
    if (c.line == 0) EXPECT_TRUE(NotJumped());
    else EXPECT_EQ(JumpedTo(), c.line) << c.joystick << " " << c.button;
  }
}

TEST_F(InputCommandsTest, MapAndAssignMakeAPhysicalButtonDriveOneLogicalButton) {
  for (int32_t slot : {kOpMapJoystickButton, kOpAssignJoystickButton}) {
    SetJoystickDefaults();
    Stick(1).logicalButtons[1] = 1;  // held through physical button 2
    // The two commands take the buttons in opposite order: map expects physical then logical,
    // assign logical then physical. Both set the mask of physical button 2 to the bit of logical
    // button 5, 1 << 4.
    if (slot == kOpMapJoystickButton) Run(slot, kSelf, 1, 2, 5, 0);
    else Run(slot, kSelf, 1, 5, 2, 0);
    EXPECT_EQ(Stick(1).masks[1], 1 << 4) << slot;
    // Button 2 no longer drives logical button 2, so its later release could not clear that state;
    // the command has to do it.
    EXPECT_EQ(Stick(1).logicalButtons[1], 0) << slot;  // released
    SetJoystickButton(1, 1, 1);
    for (int32_t l = 0; l < 12; ++l) EXPECT_EQ(Stick(1).logicalButtons[l], l == 4 ? 1 : 0) << slot << " " << l;
  }
  // The value from var a4.
  Self().i[0] = 3;
  // The variable replaces a3, which means the logical button for map but the physical one for
  // assign. With i0 at 3, map writes bit 2 into the mask of button 12, and assign writes bit 6
  // into the mask of button 3.
  Run(kOpMapJoystickButton, kSelf, 2, 12, 9, kVarI0);
  EXPECT_EQ(Stick(2).masks[11], 1 << 2);
  Run(kOpAssignJoystickButton, kSelf, 2, 7, 9, kVarI0);
  EXPECT_EQ(Stick(2).masks[2], 1 << 6);
  // Logical button 0 detaches the physical button.
  Run(kOpAssignJoystickButton, kSelf, 2, 0, 1, 0);
  EXPECT_EQ(Stick(2).masks[0], 0);
}

TEST_F(InputCommandsTest, AssignmentsOutOfRangeChangeNothing) {
  SetJoystickDefaults();
  const int32_t map[][4] = {{0, 2, 5, 0}, {7, 2, 5, 0}, {1, 0, 5, 0}, {1, 13, 5, 0}, {1, 2, 0, 0}, {1, 2, 13, 0}};
  // Logical button 0 is valid here because it detaches, so the case below the range uses -1.
  const int32_t assign[][4] = {{0, 5, 2, 0}, {7, 5, 2, 0}, {1, -1, 2, 0}, {1, 13, 2, 0}, {1, 5, 0, 0}, {1, 5, 13, 0}};
  const int32_t learn[][4] = {{0, 5, 0, 0}, {7, 5, 0, 0}, {1, 0, 0, 0}, {1, 13, 0, 0}};
  // A held button gives the learn command something to take, so only the bad stick or logical
  // number can stop it.
  Stick(1).physicalButtons[1] = 1;
  JoystickRecord before[kJoystickRecords];
  std::copy(std::begin(JoystickTable), std::end(JoystickTable), before);
  for (const auto& a : map) Run(kOpMapJoystickButton, kSelf, a[0], a[1], a[2], a[3]);
  for (const auto& a : assign) Run(kOpAssignJoystickButton, kSelf, a[0], a[1], a[2], a[3]);
  for (const auto& a : learn) {
    Self().cRetVal = 9;
    Run(kOpLearnJoystickButton, kSelf, a[0], a[1], a[2], a[3]);
    // Bad numbers leave the return value untouched, unlike a valid call with no button held, which
    // returns 0.
    EXPECT_EQ(RetVal(), 9);
  }
  for (int32_t j = 0; j < kJoystickRecords; ++j)
    EXPECT_EQ(std::memcmp(&before[j], &JoystickTable[j], sizeof(JoystickRecord)), 0) << j;
}

TEST_F(InputCommandsTest, LearnTakesTheFirstHeldPhysicalButton) {
  SetJoystickDefaults();
  Self().cRetVal = 9;
  Run(kOpLearnJoystickButton, kSelf, 2, 5, 0, 0);
  EXPECT_EQ(RetVal(), 0);
  for (int32_t k = 0; k < 12; ++k) EXPECT_EQ(Stick(2).masks[k], 1 << k);

  Stick(2).physicalButtons[2] = 1;
  Stick(2).physicalButtons[6] = 1;
  Stick(2).logicalButtons[2] = 1;
  Run(kOpLearnJoystickButton, kSelf, 2, 5, 0, 0);
  // Indexes 2 and 6 are held; the lower one wins and is reported counting from 1. Its new mask
  // replaces the default, and logical button 3, which it drove before, is released.
  EXPECT_EQ(RetVal(), 3);
  EXPECT_EQ(Stick(2).masks[2], 1 << 4);
  EXPECT_EQ(Stick(2).logicalButtons[2], 0);

  // With the add flag the button drives the logical button as well; the
  // logical button from var a3.
  Self().i[0] = 8;
  // i0 replaces the logical button 5 with 8, and the flag in a4 keeps bit 4 while adding bit 7.
  Run(kOpLearnJoystickButton, kSelf, 2, 5, kVarI0, 1);
  EXPECT_EQ(RetVal(), 3);
  EXPECT_EQ(Stick(2).masks[2], (1 << 4) | (1 << 7));
}

TEST_F(InputCommandsTest, ClearInputStateKeepsSpaceCountersAndReplay) {
  KeyFlags = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  Stick(1).axes[0] = 5;
  Stick(1).axes[1] = -5;
  Stick(1).axes[2] = 9;
  Stick(1).physicalButtons[0] = 1;
  for (int32_t& b : Stick(1).logicalButtons) b = 1;
  Stick(2).axes[0] = 5;
  KeyHoldCounters[kHoldUp] = 4;
  ReplayDirections[kReplayUp] = 1;
  // On stick 1 only the first two axes and the logical buttons are cleared. The third axis, the
  // physical buttons and the other stick keep their values.
  Run(kOpClearInputState, kSelf);
  EXPECT_EQ(KeyFlags.up + KeyFlags.down + KeyFlags.left + KeyFlags.right, 0);
  EXPECT_EQ(KeyFlags.shift + KeyFlags.z + KeyFlags.x + KeyFlags.c, 0);
  EXPECT_EQ(KeyFlags.space, 1);
  EXPECT_EQ(Stick(1).axes[0], 0);
  EXPECT_EQ(Stick(1).axes[1], 0);
  EXPECT_EQ(Stick(1).axes[2], 9);
  EXPECT_EQ(Stick(1).physicalButtons[0], 1);
  for (int32_t b : Stick(1).logicalButtons) EXPECT_EQ(b, 0);
  EXPECT_EQ(Stick(2).axes[0], 5);
  EXPECT_EQ(KeyHoldCounters[kHoldUp], 4);
  EXPECT_EQ(ReplayDirections[kReplayUp], 1);
}

}  // namespace
