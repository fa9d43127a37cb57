// The game frame on a headless screen with the manual clock: the engine at
// its start, then set to a running game in a window.
#pragma once
#include <gtest/gtest.h>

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
#include "support/fake_clock.h"
#include "support/fake_display.h"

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
