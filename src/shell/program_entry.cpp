#include "shell/program_entry.h"

#include <string>

#include "audio/music.h"
#include "audio/pxtone.h"
#include "draw/screen.h"
#include "scene/scene_settings.h"
#include "gamedata/scene_table.h"
#include "platform/clock.h"
#include "platform/failure_sink.h"
#include "platform/files.h"
#include "platform/midi_synth.h"
#include "platform/window.h"
#include "system/error_report.h"
#include "system/frame_driver.h"
#include "shell/game_frame.h"
#include "system/input.h"
#include "shell/message_loop.h"
#include "system/mouse.h"
#include "shell/command_line.h"
#include "shell/engine_state.h"
#include "system/options.h"
#include "system/requests.h"
#include "shell/screen_mode.h"
#include "system/system_functions.h"
#include "system/system_state.h"
#include "shell/window_proc.h"

namespace {

int32_t ReportPlatformFailure(const char* operation, const char* message) { return ReportError(operation, message); }

// The argument text: the arguments after the program name joined by blanks.
std::string ArgumentText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i] ? argv[i] : "";
  }
  return text;
}

}  // namespace

int32_t RunProgram(int argc, char** argv) {
  // Every room at its start values.
  ResetEngineState();

  // 1, 2. The start-up check and the command line.
  if (StartupCheck(kEngineCaption) == 0) return 0;
  voSystem::SaveCommandLine(ArgumentText(argc, argv), argc > 0 && argv[0] ? argv[0] : "");
  SetFailureSink(ReportPlatformFailure);
  InstallTerminationHandler();

  // MIDI songs are rendered on their own thread.
  MidiSynthStartWorker();

  // 3. The window system with the window procedure.
  WindowSystemInit();
  SetWindowProc(WndProc);

  // 4. Esc and the temporary save stay inert until the first scene runs.
  SceneLoading = 1;
  ReloadOption = 0;
  ReloadFlag = 0;

  // 6. The pxtone library.
  BindPxtoneLibrary(GameFolder());

  // 7. Options.
  ScreenModeOption = kModeNone;
  ReadCommandLineOptions();

  // 8, 9. The scene file and the settings of scene 0.
  LoadSceneFile(SceneFilePath());
  if (QuitRequest != 0) {
    WindowSystemQuit();
    return 0;
  }
  ApplySceneSettings();
  StartMode = Scene0Settings.startMode;
  ColorMode = Scene0Settings.color32 != 0 ? 1 : 0;

  // 10. "-color" overrides the colour depth.
  if (ColourOption == 1) ColorMode = 0;
  else if (ColourOption == 2) ColorMode = 1;

  // 11, 12. The desktop and the screen mode.
  DesktopBitsPerPixel = voSystem::GetDisplayBitsPerPixel();
  int32_t desktopWidth = 0, desktopHeight = 0;
  voSystem::GetDisplaySize(desktopWidth, desktopHeight);
  bool sizesFit = ChooseScreenMode(desktopWidth, desktopHeight);

  // 14, 15. The window, with the engine's caption until scene 0's title
  // replaces it. A size the screen cannot take ends the run with the screen
  // set-up's message.
  bool popup = FullScreen != 0 || DesktopSizeMode != 0;
  if (!sizesFit || !WindowCreate(kEngineCaption, ClientWidth, ClientHeight, popup)) {
    ShowEngineWarning(kScreenInitMessage);
    WindowSystemQuit();
    return 0;
  }
  voSystem::SetMainWindow(true);
  WindowShow();

  // 16. The screen and the clocks.
  voSystem::EnableIME(0);
  InitScreen();
  voSystem::ResetFrameTime();
  voSystem::UpdateMousePosition(0);
  uint32_t now = TimeGetTime();
  InitFrameClocks(now);
  voMusic::Music.endPollTime = now + 1000;

  // 17. The message loop.
  RunMessageLoop();
  voSystem::SetMainWindow(false);
  WindowSystemQuit();
  return 0;
}
