// The game frame on a headless screen with the manual clock: frame times,
// waits, the rate rule, key flags and hold counters; the keys of the window
// procedure, the mouse position, the late-frame test and the start-up frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "draw/image_objects.h"
#include "draw/screen.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "script/vm/command_table.h"
#include "script/vm/script_runner.h"
#include "system/script_work.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "gamedata/scene_table.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/key_codes.h"
#include "platform/window.h"
#include "render3d/device3d.h"
#include "render3d/render3d_state.h"
#include "system/frame_driver.h"
#include "system/frame_input.h"
#include "system/frame_late.h"
#include "shell/game_frame.h"
#include "shell/command_line.h"
#include "shell/game_frame_fixture.h"
#include "shell/message_loop.h"
#include "system/input.h"
#include "system/input_joystick.h"
#include "system/options.h"
#include "shell/quit_application.h"
#include "system/requests.h"
#include "shell/restart.h"
#include "shell/startup.h"
#include "system/system_functions.h"
#include "system/system_state.h"
#include "shell/window_proc.h"
#include "support/current_dir.h"
#include "support/fake_clock.h"
#include "support/fake_display.h"
#include "support/fake_input_devices.h"
#include "support/fake_process.h"
#include "support/game_data_writer.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

namespace {

// Three frames add up to 17 + 16 + 17 = 50 ms, so whole milliseconds average 60 frames a second.
// SleepTime is worked out even when RefreshOn is 0, which lets the cycle be read without any
// waiting.
TEST_F(GameFrameTest, FrameTimesCycle17_16_17WithoutVsyncAnd13With) {
  OpenScreen();
  RefreshOn = 0;
  std::vector<int32_t> times;
  for (int i = 0; i < 6; ++i) {
    Frame();
    times.push_back(SleepTime);
  }
  EXPECT_EQ(times, (std::vector<int32_t>{17, 16, 17, 17, 16, 17}));
  RefreshMode = 1;
  Frame();
  EXPECT_EQ(SleepTime, 13);
  EXPECT_EQ(FakeClock::SleepCalls(), 0u) << "sRefrsh 0 neither waits nor presents";
}

// The wait is measured from the previous frame's time, not from the call, so work done in between
// shortens it: 16 - 5 leaves 11 ms.
TEST_F(GameFrameTest, OneSleepWaitsForTheRestOfTheFrameTime) {
  OpenScreen();
  Frame();  // first paced frame: 17 ms from now
  EXPECT_EQ(FakeClock::TotalSlept(), 17u);
  FakeClock::Advance(5);  // the frame's own work
  Frame();  // 16 ms frame, 5 already gone
  EXPECT_EQ(FakeClock::TotalSlept(), 17u + 11u);
}

TEST_F(GameFrameTest, TheWaitIsWrapSafeOnTheClock) {
  // The clock starts 8 ms before its 32-bit wrap. The first wait of 17 ms carries it over to 9 and
  // the second of 16 ms to 25, so comparing absolute times instead of differences would wait far
  // too long or not at all.
  FakeClock::Set(0xFFFFFFF8u);
  OpenScreen();
  Frame();
  Frame();
  EXPECT_EQ(FakeClock::TotalSlept(), 17u + 16u);
  EXPECT_LT(FakeClock::Now(), 100u);
}

TEST_F(GameFrameTest, NoSleepBusyWaitsOnTheClock) {
  OpenScreen();
  voSystem::SaveCommandLine("-nosleep -sleep0", "korvel");
  ReadCommandLineOptions();
  // The options already sit in their own globals, so the saved line can be emptied before the
  // frames run.
  voSystem::SaveCommandLine("", "");
  // Without sleeps nothing else would move the manual clock, and the busy wait would spin forever,
  // so every read moves it on by 1 ms.
  FakeClock::SetReadStep(1);
  Frame();
  Frame();
  EXPECT_EQ(FakeClock::SleepCalls(), 0u);
  EXPECT_EQ(FakeClock::YieldCalls(), 0u);
  // Two frames last 17 + 16 = 33 ms, which takes at least 33 reads at 1 ms each.
  EXPECT_GE(FakeClock::Reads(), 33u);
}

TEST_F(GameFrameTest, ARateAbove65SwitchesVsyncOff) {
  OpenScreen();
  RefreshMode = 1;
  // 140 frames in a window that ends now give a rate of 70, so the window spans two seconds. 70 is
  // over the limit of 65, and the frame that closes the window also switches the mode.
  FrameCounter = 140;
  RateWindowEnd = FakeClock::Now();
  Frame();
  EXPECT_FLOAT_EQ(FramesPerSecond, 70.0f);
  EXPECT_EQ(RefreshMode, 0);
  // The count restarts with the new window and already includes this frame.
  EXPECT_EQ(FrameCounter, 1);
  Frame();
  EXPECT_EQ(SleepTime, 17);
}

TEST_F(GameFrameTest, AKeyPressedAndReleasedInOneFrameLeavesItsFlagUp) {
  OpenScreen();
  // The flags show the state of the keys when the frame samples them, so a press that is over by
  // then is not seen and starts no hold count.
  FakeKey(SDL_SCANCODE_LEFT, true);
  FakeKey(SDL_SCANCODE_LEFT, false);
  Frame();
  EXPECT_EQ(KeyFlags.left, 0);
  EXPECT_EQ(KeyHoldCounters[kHoldLeft], 0);
}

TEST_F(GameFrameTest, HoldingUpCountsFramesAndJoystickYCountsTheSame) {
  OpenScreen();
  FakeKey(SDL_SCANCODE_UP, true);
  std::vector<int32_t> counts;
  for (int i = 0; i < 3; ++i) {
    Frame();
    counts.push_back(KeyHoldCounters[kHoldUp]);
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3}));
  FakeKey(SDL_SCANCODE_UP, false);
  Frame();
  EXPECT_EQ(KeyHoldCounters[kHoldUp], 0);
  // A negative y on the stick means up and feeds the same counter as the key. The release before
  // has put the counter back to 0, so two frames make 2.
  JoystickTable[1].axes[1] = -1000;
  Frame();
  Frame();
  EXPECT_EQ(KeyHoldCounters[kHoldUp], 2);
  EXPECT_EQ(KeyHoldCounters[kHoldDown], 0);
}

TEST_F(GameFrameTest, MouseLatchesBecomeOneShotFlags) {
  OpenScreen();
  // The message only sets latches. The frame copies the click into a flag that lasts for one pass,
  // while the held latch stays set until the button-up message clears it.
  WndProc({kMsgButtonDown, 0, 10, 10});
  Frame();
  EXPECT_EQ(MouseFlags[kMouseLeftClick], 0) << "cleared after the pass";
  EXPECT_EQ(MouseLatches[kMouseLeftHeld], 1);
  WndProc({kMsgButtonUp, 0, 10, 10});
  EXPECT_EQ(MouseLatches[kMouseLeftHeld], 0);
}

TEST_F(GameFrameTest, QuitRequestShutsDownAtTheEndOfTheFrame) {
  OpenScreen();
  // The request is acted on within the same frame, so one call is enough to release the game data
  // and close the screen.
  QuitRequest = 1;
  Frame();
  EXPECT_EQ(GameDataReleased, 1);
  EXPECT_EQ(ClosingState, 2);
  EXPECT_FALSE(voDraw::ScreenIsSetUp());
}

TEST_F(GameFrameTest, EscAndAltEnterDoNothingWhileASceneLoads) {
  OpenScreen();
  // While this is set, Esc, Alt+Enter and Alt+F4 are all ignored. Alt is put into the input state
  // by hand because OnKeyDown gets only the key that went down.
  SceneLoading = 1;
  OnKeyDown(kVkEscape);
  InputSetKeyDown(kVkMenu, true);
  OnKeyDown(kVkReturn);
  OnKeyDown(kVkF4);
  InputSetKeyDown(kVkMenu, false);
  EXPECT_EQ(GameDataReleased, 0);
  EXPECT_EQ(ClosingState, 0);
  SceneLoading = 0;
  OnKeyDown(kVkF4);  // without Alt
  EXPECT_EQ(ClosingState, 0);
  // Esc acts straight from the key handler; no frame has to run for the shutdown to happen.
  OnKeyDown(kVkEscape);
  EXPECT_EQ(GameDataReleased, 1);
  EXPECT_EQ(ClosingState, 2);
}

TEST_F(GameFrameTest, AltEnterInARunningSceneWritesTheTemporarySaveAndRestarts) {
  ScopedFakeProcess process;
  TempDir dir;
  ScopedCurrentDirectory cwd(dir.path());
  OpenScreen();
  // The game runs in a window, so the restarted one is asked for full screen, the fourth argument
  // below.
  ScreenFlag = 0;
  SceneLoading = 0;
  SceneNumber = 4;
  AllocateEventTable(2);  // a running scene
  GlobalInts[4] = 44;
  InputSetKeyDown(kVkMenu, true);
  OnKeyDown(kVkReturn);
  InputSetKeyDown(kVkMenu, false);
  const std::vector<std::vector<std::string>>& started = FakeProcess::Started();
  EXPECT_EQ(TempSaveWritten, 1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0][1], "-reload");
  EXPECT_EQ(started[0][3], "full");
  std::vector<uint8_t> file = dir.Read(kTempSaveName);
  // The file holds the scene number in 4 bytes and then the globals as 4-byte integers, low byte
  // first. Global 4 therefore starts at byte 4 + 4 * 4 = 20.
  ASSERT_GE(file.size(), 404u);
  EXPECT_EQ(file[0], 4) << "the scene number";
  EXPECT_EQ(file[4 + 4 * 4], 44) << "g4";
  GlobalInts[4] = 0;
  SceneNumber = 1;
  FreeEventTable();
}

TEST_F(GameFrameTest, AGameWhoseScriptLoopsForeverStillQuitsOnEsc) {
  TempDir dir;
  ScopedCurrentDirectory cwd(dir.path());
  constexpr int64_t kFileBytes = 404;  // the globals file of scene 0
  dir.Write("save0.dat", std::vector<uint8_t>(kFileBytes, 0));
  OpenScreen();
  SceneLoading = 0;
  ScenePending = 0;
  // Five sprites whose script counts in b0, reads the info of a save and
  // jumps back to line 0, without end.
  constexpr int32_t kSprites = 5;
  // Records 0 to 4 are the sprites and record 5 is the script they all share, so the table needs
  // one more than kSprites.
  AllocateEventTable(kSprites + 1);
  EventHeader.passCount = kSprites + 1;
  for (int32_t i = 0; i < kSprites; ++i) {
    EventRecord& sprite = Ev(i);
    sprite.kind = kKindSprite;
    sprite.cNowSt = kStateRunning;
    sprite.moveType = 3;
    sprite.scriptEvent = kSprites;
    sprite.cScrCnt = 1;
  }
  Ev(kSprites).kind = kKindScript;
  AsScript(Ev(kSprites)).lines[0] = {kOpAddVariable, kVarFirstB, 0, 100, 0};
  AsScript(Ev(kSprites)).lines[1] = {kOpReadSaveInfo, 0, 0, 0, 0};
  AsScript(Ev(kSprites)).lines[2] = {kOpGoto, 0, 0, 0, 0};
  // Each frame pass of the message loop ends at the budget of its scripts,
  // and the next runs the same rounds again.
  int32_t firstFrame = 0;
  for (int32_t frame = 1; frame <= 3; ++frame) {
    FramePass();
    EXPECT_TRUE(ScriptWorkUsedUp());
    // The budget belongs to the whole pass and not to one sprite: the earlier runs use it up, and
    // the last sprite gets no turn.
    EXPECT_EQ(Ev(kSprites - 1).b[0], 0) << "the last sprite's run found the budget used up";
    if (frame == 1) firstFrame = Ev(0).b[0];
    // Without this check a script that never ran would pass the next line as 0 == 0.
    EXPECT_GT(firstFrame, 0);
    // The budget is renewed for each pass, so sprite 0 adds the same amount every time and holds
    // three times its first count after the third frame.
    EXPECT_EQ(Ev(0).b[0], frame * firstFrame);
  }
  // Between frames the loop takes the window's messages: Esc quits.
  SetWindowProc(WndProc);
  SDL_Event esc{};
  esc.type = SDL_KEYDOWN;
  esc.key.state = SDL_PRESSED;
  esc.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  esc.key.keysym.sym = SDLK_ESCAPE;
  // A result of 1 means SDL has queued the event. The test stops here otherwise, as the loop would
  // have no Esc to end it.
  ASSERT_EQ(SDL_PushEvent(&esc), 1);
  RunMessageLoop();
  SetWindowProc(nullptr);
  EXPECT_EQ(GameDataReleased, 1);
  EXPECT_EQ(ClosingState, 2);
  EXPECT_FALSE(voDraw::ScreenIsSetUp());
  FreeEventTable();
}

TEST(WindowProcedure, MousePositionInGamePixels) {
  // A 320 x 240 game shown at 640 x 480 halves the position and drops the fraction: 101 becomes 50
  // and 51 becomes 25. In full screen the position is taken as it comes.
  ScreenWidth = 320;
  ScreenHeight = 240;
  OutputWidth = 640;
  OutputHeight = 480;
  FullScreen = 0;
  WndProc({kMsgMouseMove, 101, 51, 0});
  EXPECT_EQ(MouseX, 50);
  EXPECT_EQ(MouseY, 25);
  FullScreen = 1;
  WndProc({kMsgMouseMove, 101, 51, 0});
  EXPECT_EQ(MouseX, 101);
  // This test has no fixture to reset the globals, so it puts them back itself.
  OutputWidth = OutputHeight = 0;
  ScreenWidth = ScreenHeight = 0;
  MouseX = MouseY = 0;
}

TEST(WindowProcedure, MinimisingHidesTheWindowAndDeactivates) {
  AppActive = 1;
  // The first parameter is the kind of size change: 1 is minimised, 0 is restored.
  WndProc({kMsgSize, 1, 0, 0});
  EXPECT_EQ(AppVisible, 0);
  EXPECT_EQ(AppActive, 0);
  WndProc({kMsgSize, 0, 0, 0});
  EXPECT_EQ(AppVisible, 1);
}

TEST(FrameLate, FirstCallIsNeverLate) {
  ScopedFakeClock clock(500);
  // Forgets the time of the last call, so the next one has nothing to measure from and answers 0.
  // Each call then measures from the one before it: 32 ms is still in time without vsync and 33 is
  // late, while with vsync the limit lies between 18 and 19.
  ResetFrameLate();
  RefreshMode = 0;
  EXPECT_EQ(IsFrameLate(), 0);
  FakeClock::Advance(32);
  EXPECT_EQ(IsFrameLate(), 0);
  FakeClock::Advance(33);
  EXPECT_EQ(IsFrameLate(), 1);
  RefreshMode = 1;
  FakeClock::Advance(19);
  EXPECT_EQ(IsFrameLate(), 1);
  FakeClock::Advance(18);
  EXPECT_EQ(IsFrameLate(), 0);
  ResetFrameLate();
}

// Begins in the start-up state with an empty temporary directory as the current one, so a
// temporary save exists only if the test writes it.
class StartupTest : public GameFrameTest {
 protected:
  void SetUp() override {
    GameFrameTest::SetUp();
    FrameState = kFrameStartup;
  }
  TempDir dir_;
  // Must be declared after dir_, whose path it needs when it is built. Being destroyed first, it
  // also leaves the directory before dir_ goes.
  ScopedCurrentDirectory cwd_{dir_.path()};
};

TEST_F(StartupTest, TwoStartupFramesInitialiseAndResumeTheTemporarySaveScene) {
  CapturedMessages boxes;
  OpenScreen();
  // The title is set twice to show that the later record wins.
  SceneTable = SceneFileWriter().Setting(kSettingWindowTitle, "first").Setting(kSettingWindowTitle, "second").records;
  voSystem::SaveCommandLine("-reload -no3d", "korvel");
  ReadCommandLineOptions();
  // The first four bytes are the scene number, low byte first, here 3.
  dir_.Write("kvetemp.bin", {3, 0, 0, 0, 9, 9});
  // A leftover value, to show that the first start-up frame clears the globals.
  GlobalInts[5] = 7;
  StartupFrame();
  EXPECT_EQ(FrameState, kFrameStartup);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_FALSE(Draw3DOn);
  EXPECT_EQ(ScenePending, 1);
  EXPECT_EQ(SceneNumber, 1);
  EXPECT_EQ(GlobalInts[5], 0);
  EXPECT_NE(SysFontObject, 0);
  EXPECT_NE(WorkObject, 0);
  EXPECT_STREQ(SDL_GetWindowTitle(WindowHandle()), "second");
  // The first frame initialises and leaves scene 1 pending; only this second one reads the save
  // and moves on to the game state.
  StartupFrame();
  EXPECT_EQ(FrameState, kFrameGame);
  EXPECT_EQ(SceneNumber, 3);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StartupTest, ThreeDIsOnWithTheDeviceUnlessNo3d) {
  for (const char* args : {"-wm window", "-no3d"}) {
    SCOPED_TRACE(args);
    OpenScreen();
    EXPECT_EQ(vo4D::HasDevice(), 1);  // the screen set-up starts the device
    voSystem::SaveCommandLine(args, "korvel");
    ReadCommandLineOptions();
    StartupFrame();
    const bool on = std::string(args) != "-no3d";
    EXPECT_EQ(Draw3DOn, on);
    EXPECT_EQ(TintFlat != -1, on);
    EXPECT_EQ(vo4D::BeginScene(), 1);  // the probe closed its scene
    vo4D::EndScene();
    // Both rounds run in one fixture, so the screen is closed and the state reset by hand.
    // FrameState comes after the reset, as in SetUp.
    FakeDisplay::Close();
    ResetEngineState();
    FrameState = kFrameStartup;
  }
}

TEST_F(StartupTest, OnlyNovsyncTurnsVsyncOffAndTheWorkObjectIsASquareOfTheLargerSide) {
  struct Case {
    const char* args;
    int32_t refreshMode;
  };
  for (const Case& c : {Case{"-wm window", 1}, Case{"-wm window -novsync", 0}, Case{"-novsync", 0}}) {
    SCOPED_TRACE(c.args);
    OpenScreen();
    voSystem::SaveCommandLine(c.args, "korvel");
    ReadCommandLineOptions();
    // Set after the options are read, so a 0 at the end can only come from the start-up frame.
    RefreshMode = 1;
    StartupFrame();
    EXPECT_EQ(RefreshMode, c.refreshMode);
    ASSERT_NE(WorkObject, 0);
    EXPECT_EQ(DrawObjectTable[WorkObject].width, std::max(GameWidth, GameHeight));
    EXPECT_EQ(DrawObjectTable[WorkObject].height, std::max(GameWidth, GameHeight));
    // Gives each case a fresh engine. Ending on SetUp leaves the fixture ready for the framework's
    // own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(StartupTest, AMissingTemporarySaveEndsTheRun) {
  CapturedMessages boxes;
  OpenScreen();
  voSystem::SaveCommandLine("-reload", "korvel");
  ReadCommandLineOptions();
  StartupFrame();
  // The directory has no save, so the second frame, which looks for it, reports the failure and
  // asks to quit.
  StartupFrame();
  EXPECT_EQ(QuitRequest, 1);
  // The run ends here: the next pass of the loop starts no scene loading, so
  // no second message follows.
  if (FrameState == kFrameStartup) StartupFrame();
  else GameFrame();
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0], kTempSaveReadMessage);
}

TEST_F(StartupTest, ATemporarySaveOfSceneZeroLeavesSceneOnePending) {
  OpenScreen();
  voSystem::SaveCommandLine("-reload", "korvel");
  ReadCommandLineOptions();
  // The file is readable but names scene 0, so the scene 1 set by the first frame stays, with no
  // quit as for a missing file.
  dir_.Write("kvetemp.bin", {0, 0, 0, 0});
  StartupFrame();
  StartupFrame();
  EXPECT_EQ(SceneNumber, 1);
  EXPECT_EQ(ScenePending, 1);
  EXPECT_EQ(QuitRequest, 0);
}

}  // namespace
