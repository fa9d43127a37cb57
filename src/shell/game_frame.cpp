/*
 * Drives one turn of the program: the audio mixer is pumped, then ScenePending chooses between a
 * step of scene loading and a frame of the running scene. Loading spreads over many calls and,
 * once complete, restores saved state and clears ScenePending. A running frame takes in input
 * before counting holds, since the counters read the flags just updated, and then runs the events,
 * waits and presents. Requests to quit or change mode are acted on last, after the pass.
 */
#include "shell/game_frame.h"

#include <cstdio>

#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/screen.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "events/view_clip.h"
#include "gamedata/color_keys.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "platform/audio_mixer.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "render3d/device3d.h"
#include "render3d/screen_tint.h"
#include "render3d/textures.h"
#include "system/error_report.h"
#include "system/frame_driver.h"
#include "system/frame_input.h"
#include "system/input.h"
#include "system/input_joystick.h"
#include "system/options.h"
#include "shell/quit_application.h"
#include "system/requests.h"
#include "shell/restart.h"
#include "shell/startup.h"
#include "system/system_state.h"
#include "system/trace.h"


namespace {

// Colour keys by the mode byte of the event data file's trailer.
void ApplyColourKeys() {
  // The lowest byte is the first argument: 0x04030201 is passed on as 1, 2, 3, 4.
  const uint32_t word = static_cast<uint32_t>(EventTrailer.colorKeyWord);
  ApplySceneColorKeys(static_cast<int32_t>(word & 0xFF), static_cast<int32_t>((word >> 8) & 0xFF),
                      static_cast<int32_t>((word >> 16) & 0xFF), static_cast<int32_t>((word >> 24) & 0xFF));
}

void LoadingPhase() {
  SceneLoading = 1;
  int32_t r = LoadSceneStep();
  if (r == 0) {
    voDraw::Present();
    return;
  }
  // 0 means more steps remain and 1 means loaded; any other result ends the program with a
  // warning.
  if (r != 1) {
    ScenePending = 0;
    char text[256];
    std::snprintf(text, sizeof text, kSceneLoadFailedFormat, SceneNumber);
    ShowEngineWarning(text);
    ShutDown();
    return;
  }
  CreateEventFlats();
  RestoreEventVariables();
  ApplyColourKeys();
  RestoreViewClipRect();
  // Runs after the scene's own set-up, so that loaded state lands on top of it. A slot load is
  // considered only when no reload is pending.
  if (ReloadOption != 0) {
    if (LoadGame(kTempSaveName) == 0) {
      ShowEngineWarning(kTempSaveReadMessage);
      QuitRequest = 1;
    }
    ReloadOption = 0;
  } else if (LoadRequest != 0) {
    if (LoadGame(SaveSlotFileName(LoadSlot).c_str()) == 0) {
      ShowEngineWarning(kSaveLoadFailedMessage);
      QuitRequest = 1;
    }
    LoadRequest = 0;
  }
  if (QuitRequest != 0) {
    ShutDown();
    ScenePending = 0;
    return;
  }
  SceneLoading = 0;
  ScenePending = 0;
  TraceLine("scene %d loaded, %d events", SceneNumber, EventCount());
}

void SetKeyFlag(uint16_t code, int32_t value) {
  switch (code) {
    case 42: KeyFlags.shift = value; break;
    case 44: KeyFlags.z = value; break;
    case 45: KeyFlags.x = value; break;
    case 46: KeyFlags.c = value; break;
    case 57: KeyFlags.space = value; break;
    case 200: KeyFlags.up = value; break;
    case 203: KeyFlags.left = value; break;
    case 205: KeyFlags.right = value; break;
    case 208: KeyFlags.down = value; break;
    default: break;
  }
}

// Record 0 is refused. Axis codes lie 4 apart, so kCodeJoyAxis0 + 8 sets axes[2] and kCodeJoyAxis0
// + 6 is dropped.
void SetJoystickInput(int32_t j, uint16_t code, int32_t value) {
  if (j < 1 || j >= kJoystickRecords) return;
  JoystickRecord& rec = JoystickTable[j];
  if (code >= kCodeJoyButton0 && code < kCodeJoyButton0 + kJoystickRecordButtons) {
    int32_t k = code - kCodeJoyButton0;
    rec.physicalButtons[k] = value;
    SetJoystickButton(j, k, value);
  } else if (code >= kCodeJoyAxis0 && code < kCodeJoyAxis0 + 40 && (code - kCodeJoyAxis0) % 4 == 0) {
    rec.axes[(code - kCodeJoyAxis0) / 4] = value;
  }
}

// Empties the queue each frame. The last event for a key wins, so a press and release within one
// frame leave its flag at the release value.
void DrainInput() {
  while (voSystem::NextInputEvent(1) != 0) {
    const HandledInputEvent& e = CurrentInputEvent;
    if (e.kind == 1) SetKeyFlag(e.code, e.value);
    else if (e.kind == 3) SetJoystickInput(e.joystick, e.code, e.value);
  }
}

// Frames held in a row: 1 on the first, back to 0 on the first frame without it.
void Count(int32_t& counter, bool held) { counter = held ? counter + 1 : 0; }

void CountHolds() {
  const JoystickRecord& j = JoystickTable[1];
  Count(KeyHoldCounters[kHoldUp], KeyFlags.up != 0 || j.axes[1] < 0);
  Count(KeyHoldCounters[kHoldRight], KeyFlags.right != 0 || j.axes[0] > 0);
  Count(KeyHoldCounters[kHoldDown], KeyFlags.down != 0 || j.axes[1] > 0);
  Count(KeyHoldCounters[kHoldLeft], KeyFlags.left != 0 || j.axes[0] < 0);
  Count(KeyHoldCounters[kHoldSpace], KeyFlags.space != 0);
  Count(KeyHoldCounters[kHoldButton1], KeyFlags.shift != 0 || j.logicalButtons[0] != 0);
  Count(KeyHoldCounters[kHoldButton2], KeyFlags.z != 0 || j.logicalButtons[1] != 0);
  Count(KeyHoldCounters[kHoldButton3], KeyFlags.x != 0 || j.logicalButtons[2] != 0);
  Count(KeyHoldCounters[kHoldButton4], KeyFlags.c != 0 || j.logicalButtons[3] != 0);
}

void EventPass() {
  voDraw::ClearScreen();
  CurrentTextureMemo = 0xFFFF;
  if (vo4D::HasDevice() && vo4D::BeginScene()) {
    UpdateEvents();
    if (ScreenTint != 0) {
      const int32_t* v = EventTrailer.viewClip;
      DrawScreenTint(v[0], v[1], v[2], v[3], ScreenTint);
    }
    vo4D::EndScene();
  } else {
    // Events still advance when no 3D scene can be opened; only the tint is left out.
    UpdateEvents();
  }
  ClearOneShotInputs();
  if (SaveRequest != 0) {
    SaveGame(nullptr);
    SaveRequest = 0;
  }
  PassGuard = 1;
}

// Without RefreshMode the waits repeat as 17, 16, 17 ms, which is 50 ms for three frames, or 60
// frames a second.
void NextFrameTime() {
  if (RefreshMode != 0) {
    SleepTime = 13;
    return;
  }
  if (FrameCycle >= 2) {
    FrameCycle = 0;
    SleepTime = 17;
  } else {
    FrameCycle += 1;
    SleepTime = FrameCycle == 2 ? 16 : 17;
  }
}

void PaceAndPresent() {
  if (FrameStartTaken == 0) {
    FrameStart = TimeGetTime();
    FrameStartTaken = 1;
  }
  if (skipDraw != 0) {
    // A skipped frame also lets the next drawn one present without waiting.
    FrameNoWait = 1;
  } else {
    if (FrameNoWait == 0) {
      int32_t style = SleepWait == -1 ? kWaitBusy : SleepWait == 0 ? kWaitYield : kWaitSleep;
      WaitUntilElapsed(FrameStart, static_cast<uint32_t>(SleepTime > 0 ? SleepTime : 0), style);
    }
    FrameNoWait = 0;
    FrameStart = voDraw::Present();
  }
  // The window lasts 2 seconds, hence the factor 0.5: 120 frames give 60.0. The current frame is
  // counted after the reset, so it belongs to the new window.
  if (TimeReached(TimeGetTime(), RateWindowEnd)) {
    FramesPerSecond = static_cast<float>(FrameCounter) * 0.5f;
    RateWindowEnd = TimeGetTime() + 2000;
    FrameCounter = 0;
  }
  if (++FrameCounter > 999) FrameCounter = 999;
  if (FramesPerSecond > 65.0f) SetRefreshMode(0);
}

void RunningPhase() {
  ++RunningFrames;
  for (int32_t i = 0; i < 6; ++i) MouseFlags[i] |= MouseLatches[i];
  DrainInput();
  CountHolds();
  if (PassGuard == 0 && TempSaveWritten == 0) EventPass();
  NextFrameTime();
  if (RefreshOn != 0) PaceAndPresent();
  PassGuard = 0;
  // Quitting takes precedence over a mode change, and the temporary save is written before the
  // restart.
  if (QuitRequest != 0) {
    ShutDown();
  } else if (ScreenRequest > 0 || ColourRequest > 0) {
    WriteTempSave();
    RestartWithMode(ScreenRequest, ColourRequest);
  }
}

}  // namespace

void GameFrame() {
  AudioMixerPump();
  if (ScenePending != 0) LoadingPhase();
  else RunningPhase();
}

void InitFrameClocks(uint32_t now) {
  PreviousFrameTime = now;
  // An end equal to now makes the first paced frame close this window and open a full one.
  RateWindowEnd = now;
}

