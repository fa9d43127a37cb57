#include "shell/screen_setup.h"

#include <gtest/gtest.h>

#include "audio/audio_state.h"
#include "audio/sound_objects.h"
#include "draw/screen_fixture.h"
#include "system/input.h"
#include "system/system_functions.h"

// The screen brings up the input devices with it, and a confined cursor is
// confined to the new screen.
TEST_F(ScreenTest, InputComesUpWithTheScreen) {
  EXPECT_TRUE(FakeDisplay::OpenWindow(640, 480));
  voSystem::ClipCursorRect(0, 0, 10, 10);
  ASSERT_EQ(SetUpScreen(320, 240), 1);
  EXPECT_EQ(InputMode & kInputKeyboard, kInputKeyboard);
  const int32_t* clip = voSystem::CursorClipRect();
  EXPECT_EQ(clip[2], 320);
  EXPECT_EQ(clip[3], 240);
  voSystem::UnclipCursor();
  voSystem::Release();
  ResetAudioState();
}

// Sound starts with the screen, on the null sink when no device opens, so a
// headless game keeps its sounds; every slot starts free.
TEST_F(ScreenTest, SoundComesUpWithTheScreen) {
  ResetAudioState();
  EXPECT_TRUE(FakeDisplay::OpenWindow(640, 480));
  ASSERT_EQ(SetUpScreen(320, 240), 1);
  EXPECT_EQ(voSound::SoundReady, 1);
  EXPECT_TRUE(AudioMixerIsOpen());
  EXPECT_EQ(voSound::SoundSlotTable[69].playMode, -1);
  voSystem::Release();
  voSound::Release();
  EXPECT_EQ(voSound::SoundReady, 0);
  EXPECT_FALSE(AudioMixerIsOpen());
}

// A screen that cannot be set up starts nothing else.
TEST_F(ScreenTest, AFailedScreenStartsNoInput) {
  voSystem::Release();
  InputMode = 0;
  EXPECT_TRUE(FakeDisplay::OpenWindow(640, 480));
  EXPECT_EQ(SetUpScreen(0, 240), 0);
  EXPECT_EQ(InputMode, 0);
}
