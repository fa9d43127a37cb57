// Fixture of the input tests: the command fixture with the joystick defaults
// and every key of the key-state table up, and the keys it pressed released
// again.
#pragma once
#include <vector>

#include "platform/input_devices.h"
#include "script/commands/command_fixture.h"
#include "script/commands/input_record.h"
#include "system/frame_input.h"
#include "system/input_joystick.h"

class InputFixture : public CommandFixture {
 protected:
  static constexpr int32_t kSelf = 3;

  void SetUp() override {
    CommandFixture::SetUp();
    // Keys other tests of the process left down.
    for (int32_t vk = 0; vk < 256; ++vk) InputSetKeyDown(vk, false);
    SetJoystickDefaults();
  }
  void TearDown() override {
    for (int32_t vk : pressed_) InputSetKeyDown(vk, false);
    CommandFixture::TearDown();
  }

  void PressKey(int32_t vk, bool down = true) {
    InputSetKeyDown(vk, down);
    if (down) pressed_.push_back(vk);
  }
  static JoystickRecord& Stick(int32_t n) { return JoystickTable[n]; }
  static EventRecord& Self() { return E(kSelf); }
  static int32_t RetVal() { return Self().cRetVal; }
  // The line the script runs next after a jump to line t is t; the counter holds t - 1.
  static int32_t JumpedTo() { return Self().scriptLine + 1; }

 private:
  std::vector<int32_t> pressed_;
};
