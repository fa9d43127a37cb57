/*
 * Feeds fake keyboard, mouse and joystick input into the device layer and checks the records, key
 * codes and key states that come out. Axis scaling and hat conversion are tested as plain
 * functions, without opening any device. The other tests share a fixture that opens the layer with
 * one fake joystick and tries to acquire each slot before the test body runs. Reading takes
 * records out of a device's buffer, so the order of fake events and reads decides what each check
 * sees. A fake clock starting at 500 makes the time stamps exact.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input_devices.h"
#include "platform/key_codes.h"
#include "support/fake_clock.h"
#include "support/fake_input_devices.h"

namespace {

class InputDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InputSetFakeJoysticks(1);
    ASSERT_TRUE(InputDevicesOpen());
    // The results are ignored here, so a slot that cannot be acquired does not fail the setup.
    for (int32_t d = 0; d < kInputDeviceSlots; ++d) InputAcquire(d);
  }
  void TearDown() override {
    InputDevicesClose();
    InputSetFakeJoysticks(0);
  }
  // The count starts at -1, so a read that never writes it cannot pass for an empty buffer. EXPECT
  // is used because ASSERT cannot appear in a function that returns a value.
  static int32_t Read(int32_t device, InputRecord* out, int32_t max = kInputBufferRecords) {
    int32_t n = -1;
    EXPECT_EQ(InputReadBuffer(device, out, max, &n), kInputOk);
    return n;
  }
  // Picks the last joystick slot; with a count of one this is kFirstJoystickDevice itself.
  int32_t joystick() const { return kFirstJoystickDevice + InputJoystickCount() - 1; }
  ScopedFakeClock clock_{500};
  InputRecord records_[kInputBufferRecords];
};

}  // namespace

TEST(JoystickAxis, ScalesToTheRangeWithTheDeadZone) {
  struct Case {
    // A dead zone of 5000 is half the travel, so raw values up to about 16384 read as centre and
    // the rest is stretched over the full output: 24576 lies halfway between 16384 and 32767 and
    // gives 500. Raw 40000 is clamped to the maximum, and the centre of 0..65535 rounds down to
    // 32767.
    int32_t raw, deadZone, minimum, maximum, expected;
  } cases[] = {
      {32767, 0, -1000, 1000, 1000},   {-32768, 0, -1000, 1000, -1000}, {0, 0, -1000, 1000, 0},
      {16384, 0, -1000, 1000, 500},    {16383, 5000, -1000, 1000, 0},   {-16384, 5000, -1000, 1000, 0},
      {32767, 5000, -1000, 1000, 1000}, {-32768, 5000, -1000, 1000, -1000}, {24576, 5000, -1000, 1000, 500},
      {0, 0, 0, 65535, 32767},          {32767, 0, 0, 65535, 65535},     {-32768, 0, 0, 65535, 0},
      {40000, 0, -1000, 1000, 1000},    {100, 10000, -1000, 1000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleJoystickAxis(c.raw, c.deadZone, c.minimum, c.maximum), c.expected)
        << c.raw << " dz " << c.deadZone;
}

TEST(JoystickAxis, HatsBecomePointsOfView) {
  // Angles are hundredths of a degree clockwise from up. Up is therefore 0, and the centred hat
  // needs a value of its own.
  EXPECT_EQ(HatToPov(SDL_HAT_CENTERED), kPovCentred);
  EXPECT_EQ(HatToPov(SDL_HAT_UP), 0u);
  EXPECT_EQ(HatToPov(SDL_HAT_RIGHT), 9000u);
  EXPECT_EQ(HatToPov(SDL_HAT_LEFTDOWN), 22500u);
  EXPECT_EQ(HatToPov(SDL_HAT_LEFTUP), 31500u);
}

TEST_F(InputDevicesTest, KeyPressAndReleaseGiveTwoRecordsInOrderWithoutRepeats) {
  FakeKey(SDL_SCANCODE_LEFT, true);
  FakeKey(SDL_SCANCODE_LEFT, true, /*repeat=*/true);
  FakeClock::Advance(3);
  FakeKey(SDL_SCANCODE_LEFT, false);
  FakeKey(SDL_SCANCODE_F13, true);  // no DirectInput code: no record
  ASSERT_EQ(Read(kKeyboardDevice, records_), 2);
  EXPECT_EQ(records_[0].offset, kDikLeft);
  EXPECT_EQ(records_[0].data, 0x80u);
  EXPECT_EQ(records_[0].timeStamp, 500u);
  EXPECT_EQ(records_[1].offset, kDikLeft);
  EXPECT_EQ(records_[1].data, 0u);
  EXPECT_EQ(records_[1].timeStamp, 503u);
  EXPECT_GT(records_[1].sequence, records_[0].sequence);
  // The first read consumed both records.
  EXPECT_EQ(Read(kKeyboardDevice, records_), 0);
}

TEST_F(InputDevicesTest, KeyCodesOfTheGameKeys) {
  struct Case {
    SDL_Scancode sc;
    uint8_t dik;
  } cases[] = {{SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_DOWN, 208},
               {SDL_SCANCODE_Z, 44},   {SDL_SCANCODE_X, 45},     {SDL_SCANCODE_C, 46},      {SDL_SCANCODE_SPACE, 57},
               {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_LSHIFT, 42}};
  for (const Case& c : cases) EXPECT_EQ(ScancodeToDik(c.sc), c.dik) << c.sc;
}

TEST_F(InputDevicesTest, BufferKeepsTheFirst256Records) {
  // 300 events meet a buffer of 256, so the last 44 are dropped. The first read takes 10 and
  // leaves 246, whose last index is 245.
  for (int32_t i = 0; i < 150; ++i) {
    FakeKey(SDL_SCANCODE_Z, true);
    FakeKey(SDL_SCANCODE_Z, false);
  }
  ASSERT_EQ(Read(kKeyboardDevice, records_, 10), 10);
  EXPECT_EQ(Read(kKeyboardDevice, records_), 246);
  EXPECT_EQ(records_[245].data, 0u);  // record 256 was a release
}

TEST_F(InputDevicesTest, NothingIsBufferedWhileUnacquired) {
  InputUnacquire(kKeyboardDevice);
  FakeKey(SDL_SCANCODE_Z, true);
  int32_t n = -1;
  EXPECT_EQ(InputReadBuffer(kKeyboardDevice, records_, 256, &n), kInputNotAcquired);
  // A refused read still sets the count, to 0 here.
  EXPECT_EQ(n, 0);
  InputAcquire(kKeyboardDevice);
  // The press made while unacquired is not delivered after the device is acquired again.
  EXPECT_EQ(Read(kKeyboardDevice, records_), 0);
}

TEST_F(InputDevicesTest, BrokenAndLostDevices) {
  FakeKey(SDL_SCANCODE_Z, true);
  InputMarkDeviceLost(kKeyboardDevice);
  int32_t n = -1;
  EXPECT_NE(InputReadBuffer(kKeyboardDevice, records_, 256, &n), kInputOk);
  EXPECT_EQ(InputAcquire(kKeyboardDevice), kInputOk);
  EXPECT_EQ(Read(kKeyboardDevice, records_), 0);  // the buffer went with the loss
  InputSetDeviceBroken(kMouseDevice, true);
  EXPECT_NE(InputAcquire(kMouseDevice), kInputOk);
  EXPECT_NE(InputReadBuffer(kMouseDevice, records_, 256, &n), kInputOk);
  // The first slot past the joysticks and a negative slot are both answered as no device.
  EXPECT_EQ(InputReadBuffer(kFirstJoystickDevice + kMaxJoysticks, records_, 256, &n), kInputNoDevice);
  EXPECT_EQ(InputReadBuffer(-1, records_, 256, &n), kInputNoDevice);
}

TEST_F(InputDevicesTest, MouseRecords) {
  // A motion gives one record per axis that moved: this one gives X then Y, the next only Y. With
  // one wheel record and two button records that makes 6.
  FakeMouseMotion(3, -7);
  FakeMouseMotion(0, 2);
  FakeMouseWheel(-1);
  FakeMouseButton(SDL_BUTTON_RIGHT, true);
  FakeMouseButton(SDL_BUTTON_RIGHT, false);
  ASSERT_EQ(Read(kMouseDevice, records_), 6);
  EXPECT_EQ(records_[0].offset, kMouseX);
  EXPECT_EQ(static_cast<int32_t>(records_[0].data), 3);
  EXPECT_EQ(records_[1].offset, kMouseY);
  EXPECT_EQ(static_cast<int32_t>(records_[1].data), -7);
  EXPECT_EQ(records_[2].offset, kMouseY);
  EXPECT_EQ(records_[3].offset, kMouseWheel);
  EXPECT_EQ(static_cast<int32_t>(records_[3].data), -120);
  EXPECT_EQ(records_[4].offset, kMouseButton0 + 1);
  EXPECT_EQ(records_[4].data, 0x80u);
  EXPECT_EQ(records_[5].data, 0u);
}

TEST_F(InputDevicesTest, JoystickRecordsOnlyOnChanges) {
  int32_t j = joystick();
  int32_t index = InputJoystickCount() - 1;
  InputSetJoystickDeadZone(j, 0, 5000);
  InputSetJoystickRange(j, 0, -1000, 1000);
  InputFakeJoystickAxis(index, 0, 1000);   // inside the dead zone: still centred
  InputFakeJoystickAxis(index, 0, 32767);
  InputFakeJoystickAxis(index, 0, 32767);  // no change
  InputFakeJoystickAxis(index, 6, 32767);  // slider 0 in its default range
  InputFakeJoystickButton(index, 11, true);
  InputFakeJoystickHat(index, 0, SDL_HAT_DOWN);
  InputFakeJoystickHat(index, 0, SDL_HAT_DOWN);
  // Seven inputs leave four records: the move within the dead zone and the two repeats change
  // nothing.
  ASSERT_EQ(Read(j, records_), 4);
  EXPECT_EQ(records_[0].offset, kJoyX);
  EXPECT_EQ(static_cast<int32_t>(records_[0].data), 1000);
  EXPECT_EQ(records_[1].offset, kJoySlider0);
  EXPECT_EQ(records_[1].data, 65535u);
  EXPECT_EQ(records_[2].offset, kJoyButton0 + 11);
  EXPECT_EQ(records_[2].data, 0x80u);
  EXPECT_EQ(records_[3].offset, kJoyPov0);
  EXPECT_EQ(records_[3].data, 18000u);
}

TEST_F(InputDevicesTest, KeyStateTable) {
  // A held key shows as a negative value, that is, the top bit is set; the lowest bit flips on a
  // press.
  EXPECT_GE(GetKeyState(kVkSpace), 0);
  FakeKey(SDL_SCANCODE_SPACE, true);
  EXPECT_LT(GetKeyState(kVkSpace), 0);
  EXPECT_EQ(GetKeyState(kVkSpace) & 1, 1);  // toggled by the press
  FakeKey(SDL_SCANCODE_SPACE, false);
  EXPECT_GE(GetKeyState(kVkSpace), 0);
  FakeKey(SDL_SCANCODE_RSHIFT, true);
  // The right shift key sets both its own entry and the common shift entry.
  EXPECT_LT(GetKeyState(kVkShift), 0);
  EXPECT_LT(GetKeyState(kVkRShift), 0);
  FakeKey(SDL_SCANCODE_RSHIFT, false);
  EXPECT_GE(GetKeyState(kVkShift), 0);
  FakeMouseButton(SDL_BUTTON_LEFT, true);
  EXPECT_LT(GetKeyState(kVkLButton), 0);
  FakeMouseButton(SDL_BUTTON_LEFT, false);
  // Codes outside 0..255 read as not pressed.
  EXPECT_EQ(GetKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(256), 0);
}
