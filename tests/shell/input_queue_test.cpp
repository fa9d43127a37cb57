/*
 * Checks the input queue from the devices to the events the engine reads. Faked key, mouse and
 * joystick input is buffered per device; PollInput then refills InputQueue from those buffers, and
 * NextInputEvent moves one entry at a time into CurrentInputEvent. The fixture runs this on a
 * manual clock, so time stamps and ages are exact. Besides the order and codes of events, the
 * tests cover the mouse modes, lost devices and an inactive application.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "draw/screen.h"
#include "platform/input_devices.h"
#include "platform/key_codes.h"
#include "shell/engine_state.h"
#include "system/input.h"
#include "system/mouse.h"
#include "system/system_state.h"
#include "support/fake_clock.h"
#include "support/fake_input_devices.h"

namespace {

class InputQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    Start(1);
  }
  // The system is released while its fake devices still exist; only then are they removed and the
  // shared state reset.
  void TearDown() override {
    voSystem::Release();
    InputSetFakeJoysticks(0);
    InputSetCursorOverride(false, 0, 0);
    ResetEngineState();
  }
  // The fakes must be in place before Init, which looks at the joysticks to choose the input mode.
  // Tests that need another number of joysticks call Release and then this again.
  void Start(int32_t joysticks) {
    InputSetFakeJoysticks(joysticks);
    InputSetCursorOverride(true, 0, 0);
    ASSERT_EQ(voSystem::Init(), 1);
    voSystem::SetInputActive(1);
    FullScreen = 0;
    InputTime = 0;
  }
  // Polls and pops the whole queue (without the empty event).
  std::vector<HandledInputEvent> Frame() {
    voSystem::PollInput();
    std::vector<HandledInputEvent> events;
    while (voSystem::NextInputEvent(0)) events.push_back(CurrentInputEvent);
    return events;
  }
  ScopedFakeClock clock_{10000};
};

}  // namespace

TEST_F(InputQueueTest, InitSetsTheModeAndTheSystemKeys) {
  // The mode with a joystick and the one without differ by 8, the bit that is left out when none
  // is connected.
  EXPECT_EQ(InputMode, 11);
  EXPECT_EQ(SysKeyMode, 1);
  voSystem::Release();
  Start(0);
  EXPECT_EQ(InputMode, 3);
}

TEST_F(InputQueueTest, PressAndReleaseInOneFrameGiveBothEventsInOrder) {
  FakeKey(SDL_SCANCODE_LEFT, true);
  FakeClock::Advance(4);
  FakeKey(SDL_SCANCODE_LEFT, false);
  // An age is InputTime less the event's time stamp, in seconds. The press came at 10000 and the
  // release at 10004, so they are 0.020 and 0.016 old. Codes are the engine's own key numbers, not
  // SDL scancodes.
  InputTime = 10020;
  auto events = Frame();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, 1);
  EXPECT_EQ(events[0].code, 203);
  EXPECT_EQ(events[0].value, 1);
  EXPECT_FLOAT_EQ(events[0].age, 0.020f);
  EXPECT_EQ(events[1].value, 0);
  EXPECT_FLOAT_EQ(events[1].age, 0.016f);
  EXPECT_TRUE(Frame().empty());  // the queue holds one frame's input
}

TEST_F(InputQueueTest, EmptyQueueDeliversOneEmptyEventWithTheFlag) {
  voSystem::PollInput();
  EXPECT_EQ(voSystem::NextInputEvent(0), 0);
  ASSERT_EQ(voSystem::NextInputEvent(1), 1);
  EXPECT_EQ(CurrentInputEvent.kind, 0);
  EXPECT_EQ(CurrentInputEvent.code, 0xFFFF);
  EXPECT_EQ(CurrentInputEvent.value, 0);
  // The call after an empty event returns 0 and clears the mark, so a caller looping until 0 gets
  // exactly one empty event each time round.
  EXPECT_EQ(voSystem::NextInputEvent(1), 0);
  EXPECT_EQ(voSystem::NextInputEvent(1), 1);  // a new empty event after the mark was cleared
  EXPECT_EQ(voSystem::NextInputEvent(0), 0);
  // A drained non-empty queue delivers no empty event.
  FakeKey(SDL_SCANCODE_Z, true);
  voSystem::PollInput();
  EXPECT_EQ(voSystem::NextInputEvent(1), 1);
  EXPECT_EQ(CurrentInputEvent.code, 44);
  EXPECT_EQ(voSystem::NextInputEvent(1), 0);
  EXPECT_EQ(voSystem::NextInputEvent(1), 0);
}

TEST_F(InputQueueTest, QueueStopsAt256EntriesKeyboardFirst) {
  for (int32_t i = 0; i < 100; ++i) {
    FakeKey(SDL_SCANCODE_X, true);
    FakeKey(SDL_SCANCODE_X, false);
  }
  // The keys fill entries 0 to 199, two per round. Motion with no y part queues only an x entry,
  // so 56 of the 100 moves fit and the rest is dropped, the joystick button included, since it is
  // read last.
  for (int32_t i = 0; i < 100; ++i) FakeMouseMotion(1, 0);
  InputFakeJoystickButton(0, 0, true);
  voSystem::PollInput();
  EXPECT_EQ(InputQueue.count, 256);
  EXPECT_EQ(InputQueue.entries[199].code, 45u);
  EXPECT_EQ(InputQueue.entries[200].code, kCodeMouseX);
  EXPECT_EQ(InputQueue.entries[255].code, kCodeMouseX);
}

TEST_F(InputQueueTest, RelativeMouseMotionDoublesFromFiveCounts) {
  voSystem::SetInputMode(kInputMouse);
  // The doubling goes by size, not sign: 4 stays 4 while -5 becomes -10. A wheel notch counts 120,
  // so it is doubled to 240 as well.
  FakeMouseMotion(4, -5);
  FakeMouseWheel(1);
  FakeMouseButton(SDL_BUTTON_LEFT, true);
  auto events = Frame();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].code, kCodeMouseX);
  EXPECT_EQ(events[0].kind, 2);
  EXPECT_EQ(events[0].value, 4);
  EXPECT_EQ(events[1].code, kCodeMouseY);
  EXPECT_EQ(events[1].value, -10);
  EXPECT_EQ(events[2].code, kCodeMouseWheel);
  EXPECT_EQ(events[2].value, 240);
  EXPECT_EQ(events[3].code, kCodeMouseButton0);
  EXPECT_EQ(events[3].kind, 2);
  EXPECT_EQ(events[3].value, 1);
}

TEST_F(InputQueueTest, TrackingInAWindowReportsTheCursorPosition) {
  voSystem::SetInputMode(kInputMouseTracking);
  InputSetCursorOverride(true, 123, 45);
  // In this mode the motion only triggers the events; their values are the cursor's position, not
  // the 7 and 2 moved.
  FakeMouseMotion(7, 2);
  auto events = Frame();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].value, 123);
  EXPECT_EQ(events[1].value, 45);
}

TEST_F(InputQueueTest, TrackingInFullScreenMovesTheTrackedPositionWithinTheClip) {
  voSystem::SetInputMode(kInputMouseTracking);
  FullScreen = 1;
  TrackedMouseX = 100;
  TrackedMouseY = 100;
  CursorClipped = 1;
  CursorClipRect[0] = 0;
  CursorClipRect[1] = 0;
  CursorClipRect[2] = 320;
  CursorClipRect[3] = 240;
  FakeMouseMotion(10, -3);
  // Doubled to 1000, this would take x from 120 to 1120. The clip's right edge is exclusive, so x
  // stops at 319. With no y motion there is no fourth event.
  FakeMouseMotion(500, 0);
  auto events = Frame();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].value, 120);  // 10 doubled
  EXPECT_EQ(events[1].value, 97);
  EXPECT_EQ(events[2].value, 319);  // held inside the clip rectangle
}

TEST_F(InputQueueTest, SetMousePositionQueuesASyntheticMove) {
  // The synthetic move carries this time as its stamp, not the clock's 10000.
  InputTime = 9990;
  ASSERT_EQ(voSystem::SetMousePosition(40, 30), 1);
  EXPECT_EQ(TrackedMouseX, 40);
  EXPECT_EQ(MouseMovePending, 1);
  voSystem::PollInput();
  ASSERT_EQ(InputQueue.count, 2);
  EXPECT_EQ(InputQueue.entries[0].code, kCodeMouseX);
  EXPECT_EQ(InputQueue.entries[0].data, 40u);
  EXPECT_EQ(InputQueue.entries[1].code, kCodeMouseY);
  EXPECT_EQ(InputQueue.entries[1].data, 30u);
  EXPECT_EQ(InputQueue.entries[1].timeStamp, 9990u);
  EXPECT_EQ(MouseMovePending, 0);
  InputSetCursorOverride(true, 5, 6);
  // The cursor position is read into the tracked one and a move is marked pending, to be queued by
  // the next PollInput.
  voSystem::UpdateMousePosition(1);
  EXPECT_EQ(TrackedMouseX, 5);
  EXPECT_EQ(TrackedMouseY, 6);
  EXPECT_EQ(MouseMovePending, 1);
  // Outside tracking mode nothing is queued.
  voSystem::SetInputMode(kInputKeyboard | kInputMouse);
  MouseMovePending = 0;
  voSystem::UpdateMousePosition(1);
  EXPECT_EQ(MouseMovePending, 0);
}

TEST_F(InputQueueTest, JoystickCodesNumbersAndTheEngineRange) {
  voSystem::Release();
  Start(2);
  // Devices are read in index order, so the events of joystick 0 come out first although they were
  // made last. The reported number is the index plus one. Codes are a base plus the offset in the
  // device's data, 8192 + 4 for the y axis, while buttons have a range starting at 560: 560 + 12 =
  // 572.
  InputFakeJoystickButton(1, 12, true);  // offset 60
  InputFakeJoystickAxis(1, 1, 10000);    // inside the dead zone of 5000
  InputFakeJoystickAxis(1, 1, -32768);
  InputFakeJoystickAxis(0, 3, 16384);    // Rx: range without dead zone
  // A hat reports hundredths of a degree clockwise from up, so right is 9000.
  InputFakeJoystickHat(0, 1, SDL_HAT_RIGHT);
  auto events = Frame();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].code, 8192 + 12);
  EXPECT_EQ(events[0].kind, 3);
  EXPECT_EQ(events[0].joystick, 1);
  EXPECT_EQ(events[0].value, 500);
  EXPECT_EQ(events[1].code, 8192 + 36);  // POV 1
  EXPECT_EQ(events[1].value, 9000);
  EXPECT_EQ(events[2].code, 572);
  EXPECT_EQ(events[2].kind, 3);
  EXPECT_EQ(events[2].joystick, 2);
  EXPECT_EQ(events[2].value, 1);
  EXPECT_EQ(events[3].code, 8192 + 4);
  EXPECT_EQ(events[3].value, -1000);
}

TEST_F(InputQueueTest, AtMostSixteenJoysticksAreOpened) {
  voSystem::Release();
  // One joystick over the limit: the last one is ignored, and index 15 reports as number 16.
  Start(17);
  EXPECT_EQ(InputJoystickCount(), 16);
  InputFakeJoystickButton(15, 0, true);
  auto events = Frame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].joystick, 16);
  EXPECT_EQ(events[0].code, 560);
}

TEST_F(InputQueueTest, InactiveApplicationHasAnEmptyQueue) {
  FakeKey(SDL_SCANCODE_Z, true);
  // Deactivating also drops what was buffered before it, so the Z press never arrives, not even
  // after reactivation.
  voSystem::SetInputActive(0);
  EXPECT_EQ(AppActive, 0);
  FakeKey(SDL_SCANCODE_X, true);
  EXPECT_TRUE(Frame().empty());
  voSystem::SetInputActive(1);
  EXPECT_TRUE(Frame().empty());  // nothing was buffered while inactive
  FakeKey(SDL_SCANCODE_C, true);
  EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(InputQueueTest, AFailedReadIsRetriedOnceThenTheDeviceIsSkipped) {
  // Lost: re-acquired, read again, and buffering goes on.
  FakeKey(SDL_SCANCODE_Z, true);
  // Losing the device loses its buffered Z press too, so only the mouse event comes through. The Z
  // release in the next frame shows that the keyboard was acquired again.
  InputMarkDeviceLost(kKeyboardDevice);
  FakeMouseButton(SDL_BUTTON_LEFT, true);
  auto events = Frame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, 2);
  FakeKey(SDL_SCANCODE_Z, false);
  EXPECT_EQ(Frame().size(), 1u);
  // Broken for good: the frame goes on with the other devices.
  InputSetDeviceBroken(kKeyboardDevice, true);
  FakeKey(SDL_SCANCODE_Z, true);
  FakeMouseButton(SDL_BUTTON_LEFT, false);
  events = Frame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, kCodeMouseButton0);
}

TEST_F(InputQueueTest, FourStateKeyTest) {
  int32_t state = 0;
  // Bit 0 is the key now and bit 1 the key at the previous update: 1 is just pressed, 3 held, 2
  // just released and 0 up. The caller keeps the state between updates, and a one-update tap goes
  // 1, 2 without passing 3.
  const int32_t expected[] = {1, 3, 3, 2, 0, 1, 2};
  const bool down[] = {true, true, true, false, false, true, false};
  for (int32_t i = 0; i < 7; ++i) {
    InputSetKeyDown(kVkUp, down[i]);
    voSystem::UpdateKeyState(kVkUp, state);
    EXPECT_EQ(state, expected[i]) << i;
  }
}

TEST_F(InputQueueTest, ResetFrameTime) {
  FrameDeltaSeconds = 0.5f;
  FakeClock::Set(4242);
  // Making now the previous frame time keeps the time before the reset out of the next delta.
  voSystem::ResetFrameTime();
  EXPECT_EQ(FrameDeltaSeconds, 0.0f);
  EXPECT_EQ(PreviousFrameTime, 4242u);
}
