// The game frame on a headless screen with the manual clock: the request,
// pacing and input state a frame reads, set to a running game and put back
// afterwards.
#pragma once
#include <gtest/gtest.h>

#include "draw/screen.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "system/frame_driver.h"
#include "system/frame_input.h"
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
    ResetFrameState();
    SetJoystickDefaults();
    TempSaveWritten = 0;
    FullScreen = 0;
    RefreshMode = 0;
    RefreshOn = 1;
    SleepWait = 1;
    FrameState = kFrameGame;
  }
  void TearDown() override {
    FakeDisplay::Close();
    ResetFrameState();
    FramesPerSecond = 0.0f;
    FullScreen = 1;
    RefreshMode = 1;
    SleepTime = 13;
    OutputWidth = OutputHeight = 0;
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

 private:
  static void ResetFrameState() {
    ResetOptions();
    ResetGameFrame();
    ResetSceneLoader();
    ResetQuitApplication();
    ClearRequests();
    ClearFrameInput();
  }
};
