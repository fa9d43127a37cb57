// Command-line options and the program-wide settings they and scene 0 set.
#pragma once
#include <cstdint>
#include <string_view>

#include "system/system_state.h"

// StartMode .. ClosingState: system/system_state.h.

constexpr int32_t kWindowKeepRunning = 2;

// Screen mode codes of "-wm" and of the restart.
enum : int32_t {
  kModeNone = 0,
  kModeFull = 1,
  kModeWindow = 2,
  kModeW2 = 3,
  kModeW3 = 4,
  kModeW4 = 5,
  kModeHalf = 6,
  kModeQuarter = 7,
};

// The position of `text` in the saved argument text, or -1 (a substring search).
int32_t HasCommandLineOption(std::string_view text);
// ReadCommandLineOptions (shell/command_line.h) reads them from the command line.
// sRfMode := mode unless "-novsync" locked it at 0.
void SetRefreshMode(int32_t mode);
