/*
 * Checks the system functions that keep settings in process-wide variables or ask SDL about the
 * display and text input. The tests share those variables and SDL's video state, so they set what
 * they depend on themselves. Tests that start SDL video stop it again at the end, because the
 * display queries answer differently without it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "draw/screen.h"
#include "system/system_functions.h"
#include "system/system_state.h"

namespace {

TEST(SystemFunctions, SavedCommandLineIsCutAt255Bytes) {
  voSystem::SaveCommandLine("-wm window -nostop", "/games/run");
  EXPECT_STREQ(voSystem::GetCommandLineArgs(), "-wm window -nostop");
  EXPECT_STREQ(voSystem::GetProgramPath(), "/games/run");
  std::string longArgs(400, 'x');
  voSystem::SaveCommandLine(longArgs, longArgs);
  EXPECT_EQ(std::string(voSystem::GetCommandLineArgs()), std::string(255, 'x'));
  EXPECT_EQ(std::string(voSystem::GetProgramPath()), std::string(255, 'x'));
  // Empties the saved strings, which would otherwise outlive this test.
  voSystem::SaveCommandLine("", "");
}

TEST(SystemFunctions, ExeDirectoryEndsWithASeparator) {
  std::string dir = voSystem::GetExeDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
}

TEST(SystemFunctions, DisplayDepthAndSize) {
  // The fixed answers below, 32 bits and 640 by 480, hold only while SDL video is not running.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  int32_t w = 0, h = 0;
  EXPECT_EQ(voSystem::GetDisplayBitsPerPixel(), 32);
  voSystem::GetDisplaySize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  voSystem::GetDisplaySize(w, h);
  EXPECT_EQ(w, mode.w);
  EXPECT_EQ(h, mode.h);
  int bits = SDL_BITSPERPIXEL(mode.format);
  // Depths of 24 and up are reported as 32, so a desktop format with 24 colour bits gives 32,
  // while a 16-bit one stays 16.
  EXPECT_EQ(voSystem::GetDisplayBitsPerPixel(), bits >= 24 ? 32 : bits);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SystemFunctions, CursorClip) {
  ScreenWidth = 320;
  ScreenHeight = 240;
  EXPECT_EQ(voSystem::IsCursorClipped(), 0);
  voSystem::ClipCursorRect(10, 20, 110, 220);
  EXPECT_EQ(voSystem::IsCursorClipped(), 1);
  // The rectangle holds edges, not a size: index 2 is the right edge 110, not the width 100.
  EXPECT_EQ(voSystem::CursorClipRect()[2], 110);
  voSystem::UnclipCursor();
  EXPECT_EQ(voSystem::IsCursorClipped(), 0);

  // A window scaled 2x: the game-sized rectangle at the client origin.
  FullScreen = 0;
  EXPECT_EQ(voSystem::IsWindowed(), 1);
  voSystem::ClipCursorToWindow();
  const int32_t* r = voSystem::CursorClipRect();
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[2], 320);
  EXPECT_EQ(r[3], 240);
  EXPECT_EQ(voSystem::IsCursorClipped(), 1);
  voSystem::UnclipCursor();
  FullScreen = 1;
  EXPECT_EQ(voSystem::IsWindowed(), 0);
  // The screen size is global, so the test leaves 640 by 480 behind instead of its own 320 by 240.
  ScreenWidth = 640;
  ScreenHeight = 480;
}

TEST(SystemFunctions, TheInputMethodTakesKeysOnlyWhileSwitchedOn) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Switched off first, since SDL may turn text input on by itself when video starts.
  voSystem::EnableIME(0);
  EXPECT_FALSE(SDL_IsTextInputActive());
  voSystem::EnableIME(1);
  EXPECT_TRUE(SDL_IsTextInputActive());
  voSystem::EnableIME(0);
  EXPECT_FALSE(SDL_IsTextInputActive());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SystemFunctions, SettingsAreRemembered) {
  // The setting is kept and read back here without SDL video being started.
  voSystem::EnableIME(0);
  EXPECT_EQ(voSystem::IsIMEEnabled(), 0);
  voSystem::EnableIME(1);
  EXPECT_EQ(voSystem::IsIMEEnabled(), 1);
  voSystem::SetSysKeyMode(2);
  EXPECT_EQ(SysKeyMode, 2);
  voSystem::SetSysKeyMode(0);
  voSystem::SetDisplayMode(16, 0, 0);
  EXPECT_EQ(ColorDepth, 16);
  voSystem::SetDisplayMode(32, 24, 0);
  EXPECT_EQ(ColorDepth, 32);
  EXPECT_EQ(AltColorDepth1, 24);
  EXPECT_EQ(AltColorDepth2, 0);
  voSystem::SetDisplayMode(16, 0, 0);
  EXPECT_EQ(StartupCheck("Korvel-Engine v2.5.1"), 1);
}

}  // namespace
