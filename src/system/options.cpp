#include "system/options.h"

#include <string_view>

#include "system/system_functions.h"
#include "system/system_state.h"

int32_t StartMode = 1;
int32_t ColorMode = 0;
int32_t ScreenFlag = 1;
int32_t ColourOption = 0;
int32_t WindowFlags = 1;
int32_t DesktopBitsPerPixel = 32;
int32_t DesktopSizeMode = 0;
int32_t ClosingState = 0;

namespace {

std::string_view Args() { return voSystem::GetCommandLineArgs(); }

}  // namespace

int32_t HasCommandLineOption(std::string_view text) {
  size_t at = Args().find(text);
  return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

void SetRefreshMode(int32_t mode) {
  if (NoVsyncLock == 0) RefreshMode = mode;
}

void ResetOptions() {
  StartMode = 1;
  ColorMode = 0;
  ScreenFlag = 1;
  ColourOption = 0;
  WindowFlags = 1;
  DesktopBitsPerPixel = 32;
  DesktopSizeMode = 0;
  ClosingState = 0;
  ReloadOption = 0;
  ReloadFlag = 0;
  NoVsyncLock = 0;
  SleepWait = 1;
  RefreshMode = 1;
  WsOptionGiven = 0;
  ScreenModeOption = 0;
  SoundMasterVolume = 0.9f;
  MusicMasterVolume = 0.9f;
}
