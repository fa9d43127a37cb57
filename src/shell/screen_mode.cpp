/*
 * Settles how the game appears on the desktop and then brings the screen up. ChooseScreenMode
 * reduces the stored option, the start mode or the player's answer to one mode and leaves the
 * result in shared globals; UseWindow fills these for the windowed cases. InitScreen reads
 * ColorMode from there, so the choice has to come first, and hands its outcome to the start-up
 * frames through InitError and FrameState.
 */
#include "shell/screen_mode.h"

#include "draw/primitives.h"
#include "draw/screen.h"
#include "shell/screen_setup.h"
#include "system/error_report.h"
#include "system/frame_driver.h"
#include "system/options.h"
#include "system/system_functions.h"
#include "system/system_state.h"

namespace {

// The game's size from scene 0: -1 wide is the desktop's size, anything else
// must be a picture the screen can take.
bool GameSizeFits() { return GameWidth == -1 || voDraw::ScreenSizeFits(GameWidth, GameHeight); }

// A GameWidth of -1 overrides the size passed in, so callers may pass scaled nonsense: half of -1
// is 0 and is replaced here.
void UseWindow(int32_t width, int32_t height, int32_t desktopWidth, int32_t desktopHeight) {
  ColorMode = DesktopBitsPerPixel == 32 ? 1 : 0;
  ScreenFlag = 0;
  FullScreen = 0;
  DesktopSizeMode = 0;
  if (GameWidth == -1) {
    // A game of the desktop's size, borderless; a desktop of fewer than 16
    // bits per pixel gets 640 x 480 in full screen instead.
    if (DesktopBitsPerPixel < 16) {
      width = 640;
      height = 480;
      FullScreen = 1;
    } else {
      width = desktopWidth;
      height = desktopHeight;
      DesktopSizeMode = 1;
    }
  }
  ClientWidth = width;
  ClientHeight = height;
}

}  // namespace

bool ChooseScreenMode(int32_t desktopWidth, int32_t desktopHeight) {
  if (!GameSizeFits()) return false;
  int32_t choice = ScreenModeOption;
  if (choice == kModeNone) {
    if (StartMode == 1) choice = AskEngineQuestion(kFullScreenQuestion) ? kModeFull : kModeWindow;
    else if (StartMode == 2) choice = kModeWindow;
    else choice = kModeFull;
  }
  ScreenModeOption = choice;
  const int32_t w = GameWidth;
  const int32_t h = GameHeight;
  switch (choice) {
    case kModeWindow:
      UseWindow(w, h, desktopWidth, desktopHeight);
      break;
    case kModeW2:
    case kModeW3:
    case kModeW4: {
      // kModeW2 itself gives the factor 2. The products are 64 bits wide so that a large game size
      // cannot overflow before the comparison.
      const int64_t scale = choice - kModeW2 + 2;
      const int64_t sw = w * scale;
      const int64_t sh = h * scale;
      // Both comparisons are strict: 640 x 480 doubled needs a desktop wider than 1280 and higher
      // than 960, otherwise the window stays unscaled.
      if (w != -1 && sw < desktopWidth && sh < desktopHeight) {
        // Smaller than the desktop: the scaled sizes fit in 32 bits.
        UseWindow(static_cast<int32_t>(sw), static_cast<int32_t>(sh), desktopWidth, desktopHeight);
        OutputWidth = static_cast<int32_t>(sw);
        OutputHeight = static_cast<int32_t>(sh);
      } else {
        UseWindow(w, h, desktopWidth, desktopHeight);
      }
      break;
    }
    case kModeHalf:
    case kModeQuarter: {
      int32_t divisor = choice == kModeHalf ? 2 : 4;
      UseWindow(w / divisor, h / divisor, desktopWidth, desktopHeight);
      if (w != -1) {
        OutputWidth = w / divisor;
        OutputHeight = h / divisor;
      }
      break;
    }
    default:
      ScreenFlag = 1;
      FullScreen = 1;
      ClientWidth = w == -1 ? desktopWidth : w;
      ClientHeight = w == -1 ? desktopHeight : h;
      break;
  }
  // The mode globals are already written when this check fails.
  return voDraw::ScreenSizeFits(ClientWidth, ClientHeight);
}

void InitScreen() {
  if (ColorMode == 1) voSystem::SetDisplayMode(32, 24, 0);
  if (SetUpScreen(GameWidth, GameHeight) == 0) {
    ShowEngineWarning(kScreenInitMessage);
    InitError = 1;
  } else {
    voDraw::SelectPixelPrimitives(BackBufferBits());
  }
  // Set after a failure too, so that StartupFrame runs, sees InitError and shuts down.
  FrameState = kFrameStartup;
}
