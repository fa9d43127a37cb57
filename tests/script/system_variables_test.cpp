/*
 * Checks the script variables that stand for engine state and input: keys, joysticks, mouse,
 * screen mode, volumes and timing. Each test puts values into the engine's globals or input
 * records and reads them through GetVariable, or writes through SetVariable and looks at the
 * global, the cursor or the pending request that results. Some slots are read-only, some convert
 * the value on the way in, and screen and colour writes only leave a request. The globals are
 * shared by all tests, so tests that step through cases clear input or requests before each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "draw/screen.h"
#include "platform/input_devices.h"
#include "script/commands/input_fixture.h"
#include "script/vm/system_variables.h"
#include "system/mouse.h"
#include "system/options.h"
#include "system/requests.h"
#include "system/system_functions.h"
#include "system/system_state.h"

namespace {

// Slots of the system and input variables.
enum : int32_t {
  // Several names are the first slot of a run that the tests step through by adding to them: kJ1U
  // + 1 is right and kJ1U + 2 is down. Renumbering one slot therefore affects its neighbours.
  kMseLC = 70, kMseRD = 75, kMseX = 76, kMseY = 77, kMseIS = 78,
  kKArJU = 80, kKArJR = 81, kKArJD = 82, kKArJL = 83, kKeyJSp = 84, kKJB1Sh = 85, kKJB4C = 88,
  kSleepW = 89, kFpsDat = 90, kRfMode = 91, kScrOut = 92, kRefrsh = 93, kScene = 94, kFrmSkp = 95,
  kLoadIf = 96, kHitCom = 97, kSleepT = 98, k3DFlg = 99,
  kKArwU = 600, kKeyC = 608,
  kJ1U = 610, kJ1B1 = 615, kJ1BNO = 619, kJ2U = 620, kJ2L = 623, kJ2BNO = 629,
  kScreen = 630, kReload = 631, kColor = 632, kSndVol = 633, kAudVol = 634,
  kJ1PX = 640, kJ2PX = 650, kTrU = 660, kTrB4C = 668, kCtU = 670, kCtSp = 674, kCtB4C = 678,
};

// The input fixture with the cursor held at the client origin.
class SystemVariablesTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    InputSetCursorOverride(true, 0, 0);
  }
  // The override comes off before the base tear-down, in the reverse order of SetUp, so it does
  // not last beyond the test.
  void TearDown() override {
    InputSetCursorOverride(false, 0, 0);
    InputFixture::TearDown();
  }
  // A double holds every int32 and every float exactly, so results can be compared with plain
  // equality.
  static double Get(int32_t slot) { return GetVariable(Self(), slot); }
  static void Set(int32_t slot, float v) { SetVariable(Self(), slot, v); }
};

// One game frame's hold counters, as the game frame counts them.
void CountHolds() {
  // Only joystick 1 takes part. A negative axis 1 is up and a negative axis 0 is left; either the
  // key or the stick is enough to hold an input.
  const JoystickRecord& j = JoystickTable[1];
  // The order must match the slots from kCtU on: index 4 is space, read at slot 674, and index 8
  // is C, read at slot 678.
  bool held[kHoldCounterCount] = {
      KeyFlags.up != 0 || j.axes[1] < 0, KeyFlags.right != 0 || j.axes[0] > 0,
      KeyFlags.down != 0 || j.axes[1] > 0, KeyFlags.left != 0 || j.axes[0] < 0,
      KeyFlags.space != 0, KeyFlags.shift != 0 || j.logicalButtons[0] != 0,
      KeyFlags.z != 0 || j.logicalButtons[1] != 0, KeyFlags.x != 0 || j.logicalButtons[2] != 0,
      KeyFlags.c != 0 || j.logicalButtons[3] != 0};
  // One frame without the input puts the counter back to 0, so the next press starts again at 1.
  for (int32_t k = 0; k < kHoldCounterCount; ++k) KeyHoldCounters[k] = held[k] ? KeyHoldCounters[k] + 1 : 0;
}

TEST_F(SystemVariablesTest, HoldCountersAndTriggersFollowAPress) {
  // Up is released in frame 3 only. The trigger reads 1 just in frames where the hold counter is
  // 1, which are frames 0 and 4.
  const double counts[] = {1, 2, 3, 0, 1};
  const double triggers[] = {1, 0, 0, 0, 1};
  for (int32_t frame = 0; frame < 5; ++frame) {
    KeyFlags.up = frame == 3 ? 0 : 1;
    KeyFlags.c = 1;
    CountHolds();
    EXPECT_EQ(Get(kCtU), counts[frame]) << frame;
    EXPECT_EQ(Get(kTrU), triggers[frame]) << frame;
    EXPECT_EQ(Get(kCtB4C), frame + 1.0);
    EXPECT_EQ(Get(kTrB4C), frame == 0 ? 1.0 : 0.0);
    EXPECT_EQ(Get(kCtSp), 0.0);
  }
  // Joystick-1 up counts the same; the counters ignore writes.
  KeyFlags = KeyFlagSet{};
  CountHolds();
  EXPECT_EQ(Get(kCtU), 0.0);
  Stick(1).axes[1] = -1000;
  CountHolds();
  EXPECT_EQ(Get(kTrU), 1.0);
  Set(kCtU, 9.0f);
  // The value is still the 1 counted from the stick, not the 9 written.
  EXPECT_EQ(Get(kCtU), 1.0);
}

TEST_F(SystemVariablesTest, CombinedInputsTakeReplayKeyOrJoystickOne) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to plain function pointers, which lets each case carry its
    // own input as data.
    void (*apply)();
    int32_t slot;
  } cases[] = {
      {"up arrow", [] { KeyFlags.up = 1; }, kKArJU},
      {"joystick 1 up", [] { JoystickTable[1].axes[1] = -1; }, kKArJU},
      {"replay up", [] { ReplayDirections[kReplayUp] = 1; }, kKArJU},
      {"joystick 1 right", [] { JoystickTable[1].axes[0] = 3; }, kKArJR},
      {"replay down", [] { ReplayDirections[kReplayDown] = 1; }, kKArJD},
      {"left arrow", [] { KeyFlags.left = 1; }, kKArJL},
      {"space", [] { KeyFlags.space = 1; }, kKeyJSp},
      {"shift", [] { KeyFlags.shift = 1; }, kKJB1Sh},
      {"joystick 1 button 1", [] { JoystickTable[1].logicalButtons[0] = 1; }, kKJB1Sh},
      {"replay button 1", [] { ReplayButtons[0] = 1; }, kKJB1Sh},
      {"C", [] { KeyFlags.c = 1; }, kKJB4C},
      {"replay button 4", [] { ReplayButtons[3] = 1; }, kKJB4C},
  };
  for (const Case& c : cases) {
    // Input from the previous case would otherwise still be held. The ASSERT below stops the test
    // if any of it is left.
    ClearFrameInput();
    SetJoystickDefaults();
    for (int32_t s = kKArJU; s <= kKJB4C; ++s) ASSERT_EQ(Get(s), 0.0) << c.what << " before, slot " << s;
    c.apply();
    // The whole block is read each time, so an input that also set a neighbouring slot would fail.
    for (int32_t s = kKArJU; s <= kKJB4C; ++s) EXPECT_EQ(Get(s), s == c.slot ? 1.0 : 0.0) << c.what << ", slot " << s;
  }
  // Joystick 2 and replay buttons above 4 do not take part.
  ClearFrameInput();
  SetJoystickDefaults();
  Stick(2).axes[1] = -1;
  Stick(2).logicalButtons[0] = 1;
  ReplayButtons[4] = 1;
  for (int32_t s = kKArJU; s <= kKJB4C; ++s) EXPECT_EQ(Get(s), 0.0) << s;
  // Joystick 2's own slot sees the input, so the zeros above are not due to a stick that was never
  // moved.
  EXPECT_EQ(Get(kJ2U), 1.0);
  EXPECT_EQ(Get(kJ1U), 0.0);
}

TEST_F(SystemVariablesTest, KeyFlagsReadOneWhileDown) {
  KeyFlags.up = 1;
  // Any nonzero flag reads as 1, not as the stored 7.
  KeyFlags.c = 7;
  EXPECT_EQ(Get(kKArwU), 1.0);
  EXPECT_EQ(Get(kKeyC), 1.0);
  EXPECT_EQ(Get(601), 0.0);
  Set(kKArwU, 0.0f);
  // Key flags are read-only for scripts: the write of 0 does not release the key.
  EXPECT_EQ(Get(kKArwU), 1.0);
}

TEST_F(SystemVariablesTest, JoysticksReadTheirOwnRecords) {
  // Every axis gets its own value and the sticks differ in sign, so a swapped axis or a swapped
  // stick shows up.
  for (int32_t a = 0; a < 10; ++a) {
    Stick(1).axes[a] = 100 + a;
    Stick(2).axes[a] = -200 - a;
  }
  for (int32_t a = 0; a < 10; ++a) {
    EXPECT_EQ(Get(kJ1PX + a), 100 + a) << a;
    EXPECT_EQ(Get(kJ2PX + a), -200 - a) << a;
  }
  // Joystick 2 is up and left; joystick 1 right and down.
  EXPECT_EQ(Get(kJ1U), 0.0);
  EXPECT_EQ(Get(kJ1U + 1), 1.0);
  EXPECT_EQ(Get(kJ1U + 2), 1.0);
  EXPECT_EQ(Get(kJ2U), 1.0);
  EXPECT_EQ(Get(kJ2L), 1.0);
  Stick(1).logicalButtons[3] = 1;
  Stick(1).logicalButtons[4] = 1;  // button 5 has no variable
  // The loop ends at slot 618, because 619 is kJ1BNO and not a fifth button.
  for (int32_t b = 0; b < 4; ++b) EXPECT_EQ(Get(kJ1B1 + b), b == 3 ? 1.0 : 0.0) << b;
}

TEST_F(SystemVariablesTest, PhysicalButtonNumberOnlyForASingleButton) {
  EXPECT_EQ(Get(kJ1BNO), 0.0);
  // Any nonzero value counts as down, and the number is the index plus one: index 4 reads 5. With
  // a second button down the variable reads 0, the same as with none.
  Stick(1).physicalButtons[4] = 0x80;
  EXPECT_EQ(Get(kJ1BNO), 5.0);
  Stick(1).physicalButtons[11] = 1;
  EXPECT_EQ(Get(kJ1BNO), 0.0);
  Stick(1).physicalButtons[4] = 0;
  EXPECT_EQ(Get(kJ1BNO), 12.0);
  EXPECT_EQ(Get(kJ2BNO), 0.0);
}

TEST_F(SystemVariablesTest, MouseFlagsReadAsOneOrZero) {
  MouseFlags[kMouseLeftClick] = 1;
  // The 5 checks that a nonzero flag is turned into 1.
  MouseFlags[kMouseRightDouble] = 5;
  for (int32_t s = kMseLC; s <= kMseRD; ++s) {
    bool set = s == kMseLC || s == kMseRD;
    EXPECT_EQ(Get(s), set ? 1.0 : 0.0) << s;
  }
}

TEST_F(SystemVariablesTest, WritingTheMousePositionMovesTheCursorInWindowPixels) {
  // A 320 x 240 game in a window twice its size.
  FullScreen = 0;
  ScreenWidth = 320;
  ScreenHeight = 240;
  OutputWidth = 640;
  OutputHeight = 480;
  // Writing one coordinate places the cursor using the stored value of the other, so this 25
  // appears as y = 50 after the write to kMseX.
  MouseY = 25;
  Set(kMseX, 100.7f);
  EXPECT_EQ(Get(kMseX), 100.0);
  int32_t cx = 0, cy = 0;
  InputGetCursorPosition(&cx, &cy);
  EXPECT_EQ(cx, 200);
  EXPECT_EQ(cy, 50);
  // x stays at 200 because the 100 stored by the earlier write is scaled again.
  Set(kMseY, 30.0f);
  InputGetCursorPosition(&cx, &cy);
  EXPECT_EQ(cx, 200);
  EXPECT_EQ(cy, 60);

  // Full screen: unscaled.
  FullScreen = 1;
  Set(kMseX, 100.0f);
  InputGetCursorPosition(&cx, &cy);
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, 30);
}

TEST_F(SystemVariablesTest, AWrittenMousePositionReadsBackFromTheMouseInput) {
  // Scaling applies in a window only; full screen would make every case trivial.
  FullScreen = 0;
  const int32_t scales[][2] = {{320, 640}, {640, 960}, {640, 640}, {300, 1000}, {640, 1280}};
  for (const auto& s : scales) {
    ScreenWidth = s[0];
    OutputWidth = s[1];
    for (int32_t x = 0; x < s[0]; ++x) {
      // Uneven scales need rounding up. From 640 to 960, x = 1 lies at 1.5: client pixel 1 would
      // read back as 640 / 960 = 0, while pixel 2 gives 1280 / 960 = 1.
      int32_t c = GameToClientX(x);
      // What the mouse input makes of client pixel c.
      int32_t back = static_cast<int32_t>(static_cast<int64_t>(c) * s[0] / s[1]);
      ASSERT_EQ(back, x) << s[0] << "/" << s[1] << " x " << x;
    }
  }
  // Unknown output size: unscaled.
  OutputWidth = 0;
  EXPECT_EQ(GameToClientX(77), 77);
}

TEST_F(SystemVariablesTest, SettingsStoreByTheirType) {
  struct Case {
    int32_t slot;
    float written;
    double read;
  } cases[] = {
      {kSleepW, -1.7f, -1.0}, {kScrOut, 55.9f, 55.0}, {kRefrsh, 0.0f, 0.0},    {kFrmSkp, 1.0f, 1.0},
      {kLoadIf, 2.5f, 2.0},   {kHitCom, 0.5f, 0.5},   {kReload, 2.0f, 1.0},    {kReload, 0.4f, 0.0},
  };
  // Integer settings drop the fraction toward zero, hit tolerance keeps it, and kReload ends as 0
  // or 1: 2.0 reads 1 and 0.4 reads 0.
  for (const auto& c : cases) {
    Set(c.slot, c.written);
    EXPECT_EQ(Get(c.slot), c.read) << c.slot;
  }
  EXPECT_EQ(SleepWait, -1);
  EXPECT_EQ(HitTolerance, 0.5f);
  // sReload is the scripts' flag: writing it never makes a scene load read the temporary save.
  ReloadOption = 0;
  Set(kReload, 1.0f);
  EXPECT_EQ(ReloadOption, 0);

  // Read-only values.
  FramesPerSecond = 59.5f;
  SceneNumber = 4;
  SleepTime = 16;
  // These writes must change nothing; the reads below still give the values put into the globals.
  Set(kFpsDat, 1.0f);
  Set(kScene, 9.0f);
  Set(kSleepT, 1.0f);
  EXPECT_EQ(Get(kFpsDat), 59.5);
  EXPECT_EQ(Get(kScene), 4.0);
  EXPECT_EQ(Get(kSleepT), 16.0);
  Draw3DOn = true;
  EXPECT_EQ(Get(k3DFlg), 1.0);
  Draw3DOn = false;
  EXPECT_EQ(Get(k3DFlg), 0.0);
}

TEST_F(SystemVariablesTest, RefreshModeGoesThroughSetRefreshModeAndMarksTheOption) {
  NoVsyncLock = 0;
  // Cleared first, so the 1 found later comes from the script's write.
  WsOptionGiven = 0;
  Set(kRfMode, 2.9f);
  EXPECT_EQ(RefreshMode, 2);
  EXPECT_EQ(Get(kRfMode), 2.0);
  EXPECT_EQ(WsOptionGiven, 1);
  // With the lock set, the write of 3 leaves the mode at 2. Once the lock is cleared, the write of
  // 1 takes effect again.
  NoVsyncLock = 1;
  Set(kRfMode, 3.0f);
  EXPECT_EQ(Get(kRfMode), 2.0);

  NoVsyncLock = 0;
  Set(kRfMode, 1.0f);
  EXPECT_EQ(RefreshMode, 1);
}

TEST_F(SystemVariablesTest, ScreenReadsTheMode) {
  FullScreen = 1;
  // In a window option 4 reads 3, so the 1 below shows that full screen wins over the option.
  ScreenModeOption = 4;
  EXPECT_EQ(Get(kScreen), 1.0);
  FullScreen = 0;
  // In a window, options 3 to 7 read one less than their number; 1, 2 and values outside the list
  // read 0. Reading 1 is kept for full screen.
  const int32_t reads[][2] = {{1, 0}, {2, 0}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 0}, {0, 0}};
  for (const auto& r : reads) {
    ScreenModeOption = r[0];
    EXPECT_EQ(Get(kScreen), r[1]) << r[0];
  }
}

TEST_F(SystemVariablesTest, ScreenWritesRequestARestart) {
  // A request of 0 means none. Writing 0 asks for 2 and writing 1 asks for 1, while higher modes
  // ask for the written number plus one. The fraction is cut first, so 3.5 asks for 4 and -0.5
  // counts as 0, but -1 is out of range.
  struct Case {
    int32_t fullScreen, mode;
    float written;
    int32_t request;
  } cases[] = {
      {1, 1, 0.0f, 2},   // full screen to the plain window
      {1, 1, 1.0f, 0},   // already full screen
      {1, 1, 3.5f, 4},   // w3
      {1, 1, 6.0f, 7},   // wq
      {0, 2, 1.0f, 1},   // window to full screen
      {0, 2, 0.0f, 0},   // already the plain window
      {0, 3, 0.0f, 2},
      {0, 3, 2.0f, 0},   // already w2
      {0, 2, 5.0f, 6},   // wh
      {0, 2, 7.0f, 0},   // out of range
      {0, 2, -1.0f, 0},
      {1, 1, -0.5f, 2},  // truncates to 0
  };
  for (const Case& c : cases) {
    // A request left by the previous case would hide a write that asks for nothing.
    ClearRequests();
    FullScreen = c.fullScreen;
    ScreenModeOption = c.mode;
    Set(kScreen, c.written);
    EXPECT_EQ(ScreenRequest, c.request) << c.fullScreen << " " << c.mode << " " << c.written;
    EXPECT_EQ(ColourRequest, 0);
  }
}

TEST_F(SystemVariablesTest, ColourWritesAskForTheOtherDepth) {
  // Request 1 leads from 32 to 16 bits and request 2 from 16 to 32. Writing the depth already in
  // use asks for nothing, and any nonzero value, even -3, means 32.
  struct Case {
    int32_t depth;
    float written;
    double read;
    int32_t request;
  } cases[] = {
      {32, 1.0f, 1.0, 0}, {32, 0.0f, 1.0, 1}, {16, 1.0f, 0.0, 2}, {16, 0.0f, 0.0, 0}, {16, -3.0f, 0.0, 2},
  };
  for (const Case& c : cases) {
    ClearRequests();
    ColorMode = c.depth == 32 ? 1 : 0;
    EXPECT_EQ(Get(kColor), c.read);
    Set(kColor, c.written);
    EXPECT_EQ(ColourRequest, c.request) << c.depth << " " << c.written;
    EXPECT_EQ(ScreenRequest, 0);
  }
}

TEST_F(SystemVariablesTest, VolumesReadAndWritePercent) {
  SoundMasterVolume = 0.9f;  // the start-up default
  MusicMasterVolume = 0.9f;
  // 0.9f lies slightly below 0.9 and times 100 gives about 89.9999976 in double, so an exact 90
  // needs the product rounded, as float arithmetic does.
  EXPECT_EQ(Get(kSndVol), 90.0);
  EXPECT_EQ(Get(kAudVol), 90.0);
  Set(kSndVol, 50.0f);
  EXPECT_EQ(Get(kSndVol), 50.0);
  EXPECT_EQ(SoundMasterVolume, 0.5f);
  Set(kAudVol, 150.0f);  // not clamped
  EXPECT_EQ(MusicMasterVolume, 1.5f);
  EXPECT_EQ(Get(kAudVol), 150.0);
  EXPECT_EQ(SoundMasterVolume, 0.5f);
}

TEST_F(SystemVariablesTest, CursorClipFollowsTheFlag) {
  voSystem::UnclipCursor();
  EXPECT_EQ(Get(kMseIS), 0.0);
  Set(kMseIS, 1.0f);
  EXPECT_EQ(Get(kMseIS), 1.0);
  // 0.5 is cut to 0 and so releases the cursor; a test for nonzero on the float would keep it
  // clipped.
  Set(kMseIS, 0.5f);
  EXPECT_EQ(Get(kMseIS), 0.0);
}

}  // namespace
