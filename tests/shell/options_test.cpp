// Command-line options and the start-up choice of the screen mode.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "draw/screen.h"
#include "shell/command_line.h"
#include "shell/engine_state.h"
#include "system/options.h"
#include "shell/screen_mode.h"
#include "system/system_functions.h"
#include "system/system_state.h"
#include "support/message_capture.h"

namespace {

// Options are parsed into globals, so the state is reset both before and after each test to keep
// one command line from leaking into the next. Read goes the way of the start-up: save the line,
// then parse it.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  void TearDown() override { ResetEngineState(); }
  static void Read(const std::string& args) {
    voSystem::SaveCommandLine(args, "/games/korvel");
    ReadCommandLineOptions();
  }
};

TEST_F(OptionsTest, EveryOptionOfTheTable) {
  Read("-reload -novsync -nostop -wm wq -color 32 -ws vs2 -vs 50 -va 75");
  EXPECT_EQ(ReloadOption, 1);
  EXPECT_EQ(ReloadFlag, 1);
  EXPECT_EQ(NoVsyncLock, 1);
  EXPECT_EQ(WindowFlags & kWindowKeepRunning, kWindowKeepRunning);
  EXPECT_EQ(ScreenModeOption, kModeQuarter);
  EXPECT_EQ(ColourOption, 2);
  EXPECT_EQ(WsOptionGiven, 1);
  EXPECT_EQ(RefreshMode, 1) << "-novsync locks the mode before -ws is read";
  EXPECT_FLOAT_EQ(SoundMasterVolume, 0.5f);
  EXPECT_FLOAT_EQ(MusicMasterVolume, 0.75f);
  // The answer is a position, with -1 for absent, so 0 counts as found.
  EXPECT_GE(HasCommandLineOption("-ws"), 0);
  EXPECT_EQ(HasCommandLineOption("-no3d"), -1);
}

TEST_F(OptionsTest, NoSleepWinsOverSleep0AndDefaultsStay) {
  // The order does not matter: -sleep0 comes last here and still loses.
  Read("-nosleep -sleep0");
  EXPECT_EQ(SleepWait, -1);
  EXPECT_EQ(ScreenModeOption, kModeNone);
  EXPECT_EQ(ColourOption, 0);
  EXPECT_EQ(WsOptionGiven, 0);
  EXPECT_FLOAT_EQ(SoundMasterVolume, 0.9f);
  // Clears the -1 left by the first line, so the 0 below comes from -sleep0 alone.
  ResetEngineState();
  Read("-sleep0");
  EXPECT_EQ(SleepWait, 0);
}

TEST_F(OptionsTest, VolumeAtTheVeryEndReadsNothing) {
  // With no digits after the option the volume keeps its default of 0.9 instead of dropping to 0.
  Read("-wm window -vs");
  EXPECT_FLOAT_EQ(SoundMasterVolume, 0.9f);
  Read("-va ");
  EXPECT_FLOAT_EQ(MusicMasterVolume, 0.9f);
  // Digits are read up to the first other character and taken as a percentage: 7 gives 0.07.
  Read("-vs 7x");
  EXPECT_FLOAT_EQ(SoundMasterVolume, 0.07f);
}

TEST_F(OptionsTest, WsModesAndTheVsyncLock) {
  Read("-ws novsync");
  EXPECT_EQ(RefreshMode, 0);
  SetRefreshMode(2);
  EXPECT_EQ(RefreshMode, 2);
  // The lock freezes the mode at its present value, here 2; it does not itself switch vsync off.
  NoVsyncLock = 1;
  SetRefreshMode(1);
  EXPECT_EQ(RefreshMode, 2);
}

// The fields up to gameH are the input of a case, the rest the expected result. An output size of
// 0 x 0 means that the picture is not scaled.
struct ModeCase {
  const char* args;
  int32_t startMode;
  int32_t desktopBits;
  int32_t gameW, gameH;
  int32_t fullScreen, clientW, clientH, outputW, outputH, colour;
};

class ScreenModeChoice : public OptionsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ScreenModeChoice, SizesAndDepth) {
  const ModeCase& c = GetParam();
  CapturedMessages boxes;  // a question answers No
  Read(c.args);
  StartMode = c.startMode;
  DesktopBitsPerPixel = c.desktopBits;
  GameWidth = c.gameW;
  GameHeight = c.gameH;
  ColorMode = 0;
  ChooseScreenMode(1280, 1024);
  EXPECT_EQ(FullScreen, c.fullScreen);
  EXPECT_EQ(ScreenFlag, c.fullScreen != 0 && c.gameW != -1 ? 1 : ScreenFlag);
  EXPECT_EQ(ClientWidth, c.clientW);
  EXPECT_EQ(ClientHeight, c.clientH);
  EXPECT_EQ(OutputWidth, c.outputW);
  EXPECT_EQ(OutputHeight, c.outputH);
  EXPECT_EQ(ColorMode, c.colour);
}

// A multiple is used only if it is smaller than the desktop of 1280 x 1024: w2 turns 320 into 640,
// but w4 would make 1280, so the window keeps the game size. In a window the colour mode follows
// the desktop's depth, even against -color 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenModeChoice,
    ::testing::Values(
        // 1280 is not smaller than 1280: a window of the game size.
        ModeCase{"-wm w2", 1, 32, 640, 480, 0, 640, 480, 0, 0, 1},
        ModeCase{"-wm w2", 1, 32, 320, 240, 0, 640, 480, 640, 480, 1},
        ModeCase{"-wm w4", 1, 16, 320, 240, 0, 320, 240, 0, 0, 0},
        ModeCase{"-wm wh", 1, 32, 640, 480, 0, 320, 240, 320, 240, 1},
        ModeCase{"-wm wq -color 16", 1, 32, 640, 480, 0, 160, 120, 160, 120, 1},
        ModeCase{"-wm full", 1, 32, 640, 480, 1, 640, 480, 0, 0, 0},
        // Start mode 1 asks; without a display the answer is No: a window.
        ModeCase{"", 1, 32, 640, 480, 0, 640, 480, 0, 0, 1},
        ModeCase{"", 2, 16, 640, 480, 0, 640, 480, 0, 0, 0},
        ModeCase{"", 3, 32, 640, 480, 1, 640, 480, 0, 0, 0},
        // Game width -1: a window of the desktop's size, or 640 x 480 full
        // screen on a desktop of fewer than 16 bits.
        ModeCase{"-wm window", 1, 32, -1, 480, 0, 1280, 1024, 0, 0, 1},
        ModeCase{"-wm w2", 1, 32, -1, 480, 0, 1280, 1024, 0, 0, 1},
        ModeCase{"-wm window", 1, 8, -1, 480, 1, 640, 480, 0, 0, 0}));

// Each side may be 1 to 16384, and a shrunken window must keep at least one pixel: wq makes 4 x 4
// into 1 x 1, but a height of 3 into 0. Huge sizes must be refused without overflow, as 1073741824
// doubled no longer fits in 32 signed bits. A width of -1 takes the desktop's size, and the height
// is then ignored.
TEST_F(OptionsTest, SizesTheScreenCannotTakeAreRefused) {
  struct Case {
    const char* args;
    int32_t gameW, gameH;
    bool fits;
  } cases[] = {
      {"", 1073741824, 480, false},
      {"-wm w2", 1073741824, 1073741824, false},  // doubled, past 32 bits
      {"-wm w4", 640, INT32_MAX, false},
      {"-wm w3", INT32_MIN, 480, false},
      {"", 0, 480, false},
      {"-wm window", 640, 0, false},
      {"-wm full", -5, 480, false},
      {"-wm window", 640, -1, false},  // only a width of -1 means the desktop
      {"-wm window", 16385, 480, false},
      {"-wm wh", 1, 1, false},  // a window of 0 x 0
      {"-wm wq", 640, 3, false},
      // Sizes the screen takes, the desktop's included.
      {"-wm w2", 16384, 16384, true},
      {"-wm wq", 4, 4, true},
      {"-wm window", 1, 1, true},
      {"-wm full", -1, -5, true},
      {"-wm w2", 320, 240, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args << " " << c.gameW << " x " << c.gameH);
    CapturedMessages boxes;
    Read(c.args);
    StartMode = 1;
    DesktopBitsPerPixel = 32;
    GameWidth = c.gameW;
    GameHeight = c.gameH;
    EXPECT_EQ(ChooseScreenMode(1280, 1024), c.fits);
    // A game of a bad size is refused before the full-screen question.
    if (c.args[0] == '\0') {
      EXPECT_TRUE(boxes.shown().empty());
    }
  }
}

TEST_F(OptionsTest, StartModeOneAsksTheQuestionOnce) {
  CapturedMessages boxes;
  boxes.AnswerYes(true);
  Read("");
  StartMode = 1;
  ChooseScreenMode(1280, 1024);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].yesNo);
  EXPECT_EQ(boxes.shown()[0].text, kFullScreenQuestion);
  EXPECT_EQ(FullScreen, 1);
  EXPECT_EQ(ScreenFlag, 1);
  // The Yes is stored as the mode option as well, not just in the full-screen flags.
  EXPECT_EQ(ScreenModeOption, kModeFull);
}

}  // namespace
