// Command-line options and the program-wide settings they and scene 0 set.
#pragma once
#include <cstdint>
#include <string_view>

extern int32_t StartMode;            // 1 ask, 2 window, other full screen
extern int32_t ColorMode;            // sColor: 1 32-bit colour, 0 16-bit
extern int32_t ScreenFlag;           // 1 started in full screen, 0 in a window (sScreen, Alt+Enter)
extern int32_t ColourOption;         // "-color": 0 none, 1 16-bit, 2 32-bit
extern int32_t WindowFlags;          // bit 1 (value 2): "-nostop"
extern int32_t DesktopBitsPerPixel;  // the desktop's depth at start
extern int32_t DesktopSizeMode;      // a window mode took the desktop's size
extern int32_t ClosingState;         // 0 running, 1 closing by the close box, 2 shut down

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
// Puts the option settings back to their start values (tests).
void ResetOptions();
