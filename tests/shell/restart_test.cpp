// The argument list of the self-restart and when the restart happens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/screen.h"
#include "events/event_table.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "system/frame_driver.h"
#include "system/options.h"
#include "shell/quit_application.h"
#include "system/requests.h"
#include "shell/engine_state.h"
#include "shell/restart.h"
#include "system/system_functions.h"
#include "system/system_state.h"
#include "support/current_dir.h"
#include "support/fake_process.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

namespace {

const std::vector<std::vector<std::string>>& Started() { return FakeProcess::Started(); }

using Args = std::vector<std::string>;

class RestartTest : public ::testing::Test {
 protected:
  // Each test starts from reset globals and a program path with a space in it, which has to come
  // through as one argument.
  void SetUp() override {
    ResetEngineState();
    voSystem::SaveCommandLine("", "/games/my game/korvel");
  }
  void TearDown() override { ResetEngineState(); }
  ScopedFakeProcess process_;
};

TEST_F(RestartTest, FromFullScreenWithTheDefaultVolumes) {
  // Zero for both arguments takes the mode and colour from the current settings, which after the
  // reset means full screen and no -color.
  EXPECT_EQ(BuildRestartArguments(0, 0),
            (Args{"/games/my game/korvel", "-reload", "-wm", "full", "-vs", "90", "-va", "90"}));
}

TEST_F(RestartTest, CurrentWindowModeColourVsyncAndNostop) {
  FullScreen = 0;
  ScreenModeOption = kModeQuarter;
  ColourOption = 1;
  WsOptionGiven = 1;
  RefreshMode = 2;
  WindowFlags |= kWindowKeepRunning;
  SoundMasterVolume = 0.5f;
  MusicMasterVolume = 1.0f;
  // A master volume of exactly 1.0 is left out, so -va is missing here, while 0.5 is passed as -vs
  // 50.
  EXPECT_EQ(BuildRestartArguments(0, 0), (Args{"/games/my game/korvel", "-reload", "-wm", "wq", "-color", "16", "-ws",
                                               "vs2", "-nostop", "-vs", "50"}));
  ScreenModeOption = kModeWindow;
  // A nonzero argument wins over the current setting: the 2 gives 32 at index 5, the value after
  // -color, although ColourOption is still 1, which gave 16 above.
  EXPECT_EQ(BuildRestartArguments(0, 2)[3], "window");
  EXPECT_EQ(BuildRestartArguments(0, 2)[5], "32");
  EXPECT_EQ(BuildRestartArguments(9, 0)[3], "full") << "an unknown mode word is full";
}

TEST_F(RestartTest, WithoutWsTheModeIsNotPassedAndVolumesAreClamped) {
  // RefreshMode alone adds no -ws; WsOptionGiven has to be set too. Volumes become whole percents:
  // -0.5 gives 0, and 0.999 rounds to 100 but is still passed because it is not exactly 1.0.
  RefreshMode = 3;
  SoundMasterVolume = -0.5f;
  MusicMasterVolume = 0.999f;
  Args args = BuildRestartArguments(2, 0);
  EXPECT_EQ(args, (Args{"/games/my game/korvel", "-reload", "-wm", "window", "-vs", "0", "-va", "100"}));
}

TEST_F(RestartTest, NoRestartWithoutATemporarySave) {
  TempDir dir;
  ScopedCurrentDirectory cwd(dir.path());
  // With no temporary save yet, the restart has to write one first and gives up if it cannot.
  TempSaveWritten = 0;
  SceneLoading = 1;  // the save writer cannot write it now
  RestartWithMode(2, 0);
  EXPECT_TRUE(Started().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / kTempSaveName));

  // Nor when the file cannot be written.
  SceneLoading = 0;
  // A directory takes this name, so no file can be opened under it for writing.
  std::filesystem::create_directory(dir / "kvetemp.bin.tmp");
  RestartWithMode(2, 0);
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(TempSaveWritten, 0);
  EXPECT_EQ(GameDataReleased, 0) << "the game goes on";
}

TEST_F(RestartTest, TheRestartWritesTheTemporarySaveFirst) {
  TempDir dir;
  ScopedCurrentDirectory cwd(dir.path());
  AllocateEventTable(2);  // a running scene
  RestartWithMode(2, 0);
  EXPECT_EQ(TempSaveWritten, 1);
  EXPECT_TRUE(std::filesystem::exists(dir / kTempSaveName));
  ASSERT_EQ(Started().size(), 1u);
  EXPECT_EQ(Started()[0][1], "-reload");
  FreeEventTable();
}

TEST_F(RestartTest, RestartShutsDownThenStartsTheNewRun) {
  CapturedMessages boxes;
  // The flag marks the save as already written, so the restart goes on without a scene or a
  // temporary directory.
  TempSaveWritten = 1;
  RestartWithMode(2, 1);
  ASSERT_EQ(Started().size(), 1u);
  EXPECT_EQ(Started()[0][1], "-reload");
  EXPECT_EQ(GameDataReleased, 1);
  EXPECT_EQ(ClosingState, 2);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RestartTest, AFailedStartIsReported) {
  CapturedMessages boxes;
  TempSaveWritten = 1;
  FakeProcess::SetExecResult(false);
  RestartWithMode(1, 0);
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0], kRestartFailedMessage);
}

}  // namespace
