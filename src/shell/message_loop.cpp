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
#include "shell/shell_state.h"
#include "system/input.h"
#include "system/options.h"
#include "shell/startup.h"
#include "system/system_state.h"
#include "system/trace.h"
#include "shell/window_proc.h"


namespace {

volatile std::sig_atomic_t TerminationSignal = 0;

// The gaps between game frames of a running scene and the processor time the
// frame passes take on this thread, for the trace: a gap over 17 ms is a
// frame shown late.
struct FrameGaps {
  int32_t frames = 0;
  int32_t late = 0;
  uint32_t longest = 0;
  uint64_t passStart = 0;   // this thread's processor time at the last pass's start
  uint64_t lastPass = 0;    // that pass's processor time, microseconds
  uint64_t longestPass = 0;
};
FrameGaps Gaps;

// Only traced runs keep the frame gaps: the processor time is a system call.
void TimeFrameGap(uint32_t gap) {
  if (!TraceOn()) return;
  const uint64_t cpu = ThreadCpuMicroseconds();
  Gaps.lastPass = cpu - Gaps.passStart;
  Gaps.passStart = cpu;
  if (FrameState != kFrameGame || SceneLoading != 0) return;
  ++Gaps.frames;
  if (gap > Gaps.longest) Gaps.longest = gap;
  if (Gaps.frames > 1 && Gaps.lastPass > Gaps.longestPass) Gaps.longestPass = Gaps.lastPass;
  if (gap <= 17) return;
  ++Gaps.late;
  TraceLine("frame %d at %u ms came %u ms after the last, whose pass took %.2f ms of processor time", RunningFrames,
            TimeGetTime(), gap, static_cast<double>(Gaps.lastPass) / 1000.0);
}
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
  const uint32_t gap = ElapsedMs(now, PreviousFrameTime);
  TimeFrameGap(gap);
  FrameDeltaSeconds = static_cast<float>(gap) / 1000.0f;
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
  Gaps = FrameGaps{};
  for (;;) {
    CheckTermination();
    WindowMessage m;
    if (PeekWindowMessage(&m)) {
      if (m.kind == kMsgQuit) {
        TraceLine("%d frames of running scenes, %d late, the longest gap %u ms, the longest pass %.2f ms of "
                  "processor time", Gaps.frames, Gaps.late, Gaps.longest,
                  static_cast<double>(Gaps.longestPass) / 1000.0);
        return;
      }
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
