// The game frame on a headless screen with the manual clock: the engine at
// its start, then set to a running game in a window.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "draw/screen.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "system/frame_driver.h"
#include "system/frame_input.h"
#include "shell/engine_state.h"
#include "shell/game_frame.h"
#include "system/input.h"
#include "system/input_joystick.h"
#include "system/options.h"
#include "shell/quit_application.h"
#include "shell/screen_setup.h"
#include "system/requests.h"
#include "system/system_state.h"
#include "gamedata/scene_table.h"
#include "support/current_dir.h"
#include "support/fake_clock.h"
#include "support/fake_display.h"
#include "support/game_data_writer.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

class GameFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    SetJoystickDefaults();
    FullScreen = 0;
    RefreshMode = 0;
    FrameState = kFrameGame;
  }
  void TearDown() override {
    FakeDisplay::Close();
    ResetEngineState();
  }
  void OpenScreen() {
    ASSERT_TRUE(FakeDisplay::OpenWindow(320, 240));
    ASSERT_EQ(SetUpScreen(320, 240), 1);
    voSystem::SetInputActive(1);
  }
  // One frame pass as the message loop runs it.
  static void Frame() {
    voSystem::PollInput();
    GameFrame();
  }
  ScopedFakeClock clock_{1000};
};

// A scene change to scene 1 is pending, in a game folder of its own.
class SceneStartTest : public GameFrameTest {
 protected:
  void SetUp() override {
    GameFrameTest::SetUp();
    ScenePending = 1;
  }
  void TearDown() override {
    UnloadGameData();
    GameFrameTest::TearDown();
  }
  void UseScene(const SceneFileWriter& scene) { SceneTable = scene.records; }
  void WriteEvents(const std::string& name, const EventFileWriter& events) { dir_.Write(name, events.Bytes()); }
  // Frame passes until the scene change is no longer pending; their number.
  static int32_t LoadScene() {
    int32_t calls = 0;
    while (ScenePending != 0 && calls < 50) {
      Frame();
      ++calls;
    }
    return calls;
  }
  // The program has shut down: game data released, window closed, no screen.
  static void ExpectShutDown() {
    EXPECT_EQ(GameDataReleased, 1);
    EXPECT_EQ(ClosingState, 2);
    EXPECT_FALSE(voDraw::ScreenIsSetUp());
  }

  TempDir dir_;
  ScopedCurrentDirectory cwd_{dir_.path()};
  CapturedMessages boxes_;
};
