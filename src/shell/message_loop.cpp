#include "shell/message_loop.h"

#include <csignal>

#include "audio/music.h"
#include "platform/mci.h"
#include "platform/media_player.h"
#include "platform/midi_synth.h"
#include "draw/screen.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "system/frame_driver.h"
#include "system/frame_input.h"
#include "shell/game_frame.h"
#include "system/input.h"
#include "system/options.h"
#include "shell/startup.h"
#include "system/system_state.h"
#include "shell/window_proc.h"


namespace {

volatile std::sig_atomic_t TerminationSignal = 0;
bool TerminationHandled = false;

void OnTerminationSignal(int) { TerminationSignal = 1; }

void UpdateCursor() {
  if (FullScreen != 0) {
    // The full screen shows no system cursor, as the window system is told
    // whenever it asks for one.
    if (AppActive != 0) ShowSystemCursor(false);
    return;
  }
  int32_t x = 0, y = 0;
  InputGetCursorPosition(&x, &y);
  bool inside = x >= 0 && x < ClientWidth && y >= 0 && y < ClientHeight;
  ShowSystemCursor(!inside);
}

}  // namespace

void InstallTerminationHandler() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void CheckTermination() {
  if (TerminationSignal == 0 || TerminationHandled) return;
  TerminationHandled = true;
  PostCloseMessage();
}

void ResetTermination() {
  TerminationSignal = 0;
  TerminationHandled = false;
}

void FramePass() {
  uint32_t now = TimeGetTime();
  FrameDeltaSeconds = static_cast<float>(ElapsedMs(now, PreviousFrameTime)) / 1000.0f;
  PreviousFrameTime = TimeGetTime();
  voSystem::PollInput();
  InputTime = TimeGetTime();
  if (FrameState == kFrameStartup) StartupFrame();
  else GameFrame();
  // The music voices are fed here (MIDI is rendered ahead by its worker);
  // the end poll keeps its own time.
  MidiSynthPump();
  MciPump();
  MediaPlayerPump();
  voMusic::PollTuneEnd();
  MouseLatches[kMouseLeftClick] = 0;
  MouseLatches[kMouseRightClick] = 0;
  MouseLatches[kMouseLeftDouble] = 0;
  MouseLatches[kMouseRightDouble] = 0;
  UpdateCursor();
}

void RunMessageLoop() {
  for (;;) {
    CheckTermination();
    WindowMessage m;
    if (PeekWindowMessage(&m)) {
      if (m.kind == kMsgQuit) return;
      DispatchWindowMessage(m);
      continue;
    }
    if ((AppActive == 0 && (WindowFlags & kWindowKeepRunning) == 0) || AppVisible == 0) {
      WaitWindowMessage();
      continue;
    }
    FramePass();
  }
}
