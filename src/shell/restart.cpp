/*
 * Changes screen mode or colour depth by starting the program afresh. The game goes into a
 * temporary save, the current settings are turned back into command-line options, everything is
 * released and the program file is executed again. The new run sees -reload and loads that save
 * once its first scene is ready. The save and the program file are checked before the release,
 * because the game cannot go on after it.
 */
#include "shell/restart.h"

#include <cmath>

#include "draw/screen.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "platform/process.h"
#include "system/error_report.h"
#include "system/options.h"
#include "shell/quit_application.h"
#include "system/requests.h"
#include "system/system_functions.h"
#include "system/system_state.h"

namespace {

const char* ModeWord(int32_t mode) {
  switch (mode) {
    case kModeWindow: return "window";
    case kModeW2: return "w2";
    case kModeW3: return "w3";
    case kModeW4: return "w4";
    case kModeHalf: return "wh";
    case kModeQuarter: return "wq";
    default: return "full";
  }
}

// A master volume in whole percent, rounded and kept within 0..100.
std::string Percent(float volume) {
  // Rounding matters: "-vs 29" is held as slightly less than 0.29, and cutting off the fraction
  // would hand 28 to the next run.
  long p = std::lround(static_cast<double>(volume) * 100.0);
  if (p < 0) p = 0;
  if (p > 100) p = 100;
  return std::to_string(p);
}

// The program file can be started again.
bool CanStartAgain() { return IsExecutableFile(ProgramFilePath()); }

}  // namespace

std::vector<std::string> BuildRestartArguments(int32_t screen, int32_t colour) {
  std::vector<std::string> args;
  args.emplace_back(voSystem::GetProgramPath());
  args.emplace_back("-reload");
  // 0 asks for no new mode, so the present one is passed on; a windowed run without a sized mode
  // option gets plain "window".
  if (screen == 0) {
    if (FullScreen == 0) screen = ScreenModeOption >= kModeW2 && ScreenModeOption <= kModeQuarter ? ScreenModeOption : kModeWindow;
    else screen = kModeFull;
  }
  args.emplace_back("-wm");
  args.emplace_back(ModeWord(screen));
  // Likewise 0 keeps this run's colour option; if there was none, the scene settings decide again.
  if (colour == 0) colour = ColourOption;
  if (colour != 0) {
    args.emplace_back("-color");
    args.emplace_back(colour == 2 ? "32" : "16");
  }
  if (WsOptionGiven != 0) {
    args.emplace_back("-ws");
    args.emplace_back(RefreshMode == 1 ? "vsync" : RefreshMode == 2 ? "vs2" : "novsync");
  }
  if (WindowFlags & kWindowKeepRunning) args.emplace_back("-nostop");
  if (SoundMasterVolume < 1.0f) {
    args.emplace_back("-vs");
    args.emplace_back(Percent(SoundMasterVolume));
  }
  if (MusicMasterVolume < 1.0f) {
    args.emplace_back("-va");
    args.emplace_back(Percent(MusicMasterVolume));
  }
  return args;
}

void RestartWithMode(int32_t screen, int32_t colour) {
  if (TempSaveWritten == 0) WriteTempSave();
  // Without a save the restart would lose the game, so this run goes on.
  if (TempSaveWritten == 0) return;
  std::vector<std::string> args = BuildRestartArguments(screen, colour);
  if (!CanStartAgain()) {
    // The game goes on: the pass runs again and the request is dropped.
    ReportError("RestartWithMode", kRestartFailedMessage);
    TempSaveWritten = 0;
    ScreenRequest = 0;
    ColourRequest = 0;
    return;
  }
  ShutdownGameData();
  QuitApplication();
  if (!ExecProgramAgain(args)) ReportError("RestartWithMode", kRestartFailedMessage);
}
