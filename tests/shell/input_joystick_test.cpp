/*
 * Checks the table of joystick records: how assignment masks turn physical buttons into logical
 * ones, and what the defaults and the scene-change clear each reset.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "system/input_joystick.h"

TEST(JoystickRecords, AssignmentMasksDriveLogicalButtons) {
  SetJoystickDefaults();
  // Each set bit names a logical button: 0b101 has bits 0 and 2, so one physical button drives
  // logical buttons 0 and 2.
  JoystickTable[1].masks[0] = 0b101;
  SetJoystickButton(1, 0, 1);
  EXPECT_EQ(JoystickTable[1].logicalButtons[0], 1);
  EXPECT_EQ(JoystickTable[1].logicalButtons[1], 0);
  EXPECT_EQ(JoystickTable[1].logicalButtons[2], 1);
  SetJoystickButton(1, 0, 0);
  EXPECT_EQ(JoystickTable[1].logicalButtons[2], 0);
  // Default masks map physical k to logical k + 1.
  SetJoystickButton(2, 11, 1);
  EXPECT_EQ(JoystickTable[2].logicalButtons[11], 1);
  // Indexes out of range do nothing.
  JoystickRecord before[kJoystickRecords];
  std::memcpy(before, JoystickTable, sizeof before);
  SetJoystickButton(7, 0, 1);
  SetJoystickButton(-1, 0, 1);
  SetJoystickButton(1, 12, 1);
  SetJoystickButton(1, -1, 1);
  EXPECT_EQ(std::memcmp(before, JoystickTable, sizeof before), 0);
}

TEST(JoystickRecords, DefaultsAndTheSceneChangeClear) {
  SetJoystickDefaults();
  for (const JoystickRecord& r : JoystickTable)
    for (int32_t k = 0; k < kJoystickRecordButtons; ++k) EXPECT_EQ(r.masks[k], 1 << k);
  JoystickTable[3].axes[0] = 1000;
  JoystickTable[3].axes[1] = -1000;
  JoystickTable[3].axes[2] = 55;
  JoystickTable[3].logicalButtons[4] = 1;
  JoystickTable[3].physicalButtons[4] = 1;
  JoystickTable[3].masks[4] = 0xFFF;
  // Only the first two axes and the logical buttons are cleared. The third axis, the physical
  // buttons and the player's masks survive a scene change.
  ClearJoystickMotion();
  EXPECT_EQ(JoystickTable[3].axes[0], 0);
  EXPECT_EQ(JoystickTable[3].axes[1], 0);
  EXPECT_EQ(JoystickTable[3].axes[2], 55);
  EXPECT_EQ(JoystickTable[3].logicalButtons[4], 0);
  EXPECT_EQ(JoystickTable[3].physicalButtons[4], 1);
  EXPECT_EQ(JoystickTable[3].masks[4], 0xFFF);
  EXPECT_EQ(sizeof JoystickTable, 7u * 184u);
  // The table is shared by the tests, so the altered mask is put back.
  SetJoystickDefaults();
}
