/*
 * Turns window messages into the state that the rest of the engine reads. WndProc sorts them:
 * mouse messages update the position and latches, activation pauses or resumes media and input
 * devices, and keys go to OnKeyDown, which may quit or restart the program in the other screen
 * mode. AppActive links the parts, since it tells a real change of activation from a repeated
 * notice.
 */
#include "shell/window_proc.h"

#include "audio/audio_items.h"
#include "audio/media_objects.h"
#include "audio/music.h"
#include "draw/screen.h"
#include "gamedata/scene_resources.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "platform/audio_mixer.h"
#include "platform/display.h"
#include "platform/input_devices.h"
#include "platform/key_codes.h"
#include "platform/window.h"
#include "system/frame_driver.h"
#include "system/frame_input.h"
#include "system/input.h"
#include "system/mouse.h"
#include "system/options.h"
#include "shell/quit_application.h"
#include "shell/restart.h"
#include "system/system_state.h"


namespace {

bool AltDown() { return (GetKeyState(kVkMenu) & 0x8000) != 0; }

void Repaint() {
  if (!BackBuffer || !DisplayIsOpen()) return;
  if (DisplayPresent(BackBuffer, PresentSourceRect, PresentDestRect) == kSurfaceLost) voDraw::RestoreSurfaces();
}

// The first close moves ClosingState from 0 to 1 and quits; a further close in state 1 quits
// again, while other states skip that step. The window is destroyed in each case.
void Close() {
  if (ClosingState == 0) {
    ClosingState = 1;
    QuitApplication();
  } else if (ClosingState == 1) {
    QuitApplication();
  }
  WindowDestroy();
  PostQuit();  // the window is gone: the loop ends
}

// Converts window pixels to game pixels: 300 in a 1280 wide output of a 640 wide screen gives 150.
// The product is taken in 64 bits, and an output size that is not yet set leaves the value as it
// is.
int32_t Scale(int32_t value, int32_t screen, int32_t output) {
  if (output <= 0) return value;
  return static_cast<int32_t>(static_cast<int64_t>(value) * screen / output);
}

void MouseMove(int32_t x, int32_t y) {
  x &= 0xFFFF;
  y &= 0xFFFF;
  if (FullScreen == 0) {
    MouseX = Scale(x, ScreenWidth, OutputWidth);
    MouseY = Scale(y, ScreenHeight, OutputHeight);
  } else {
    // The full screen shows the mode scaled into a desktop-size window: the
    // mode's own pixels are what a full-screen game sees.
    DisplayWindowToArea(&x, &y);
    MouseX = x;
    MouseY = y;
  }
}

void Button(int32_t button, int32_t kind) {
  if (button != 0 && button != 1) return;
  const bool left = button == 0;
  if (kind == kMsgButtonDown) {
    // Button up clears only the held latch, so a press released before anyone reads the latches
    // still leaves its click.
    MouseLatches[left ? kMouseLeftHeld : kMouseRightHeld] = 1;
    MouseLatches[left ? kMouseLeftClick : kMouseRightClick] = 1;
  } else if (kind == kMsgButtonUp) {
    MouseLatches[left ? kMouseLeftHeld : kMouseRightHeld] = 0;
  } else {
    MouseLatches[left ? kMouseLeftDouble : kMouseRightDouble] = 1;
  }
}

// A change of activation pauses or resumes the media items, then the input
// devices follow.
void SetApplicationActive(int32_t active) {
  // The call toggles the pause, so a repeated notice with the same state must not reach it. The
  // comparison has to come before SetInputActive, which overwrites AppActive.
  if (active != AppActive && !AudioItemTable.empty() && IsGameDataReleased() == 0 && SceneLoading == 0)
    ToggleAudioItemsPause(AudioItemTable.data(), static_cast<int32_t>(AudioItemTable.size()));
  AudioMixerSetActive(active != 0);
  voSystem::SetInputActive(active);
}

}  // namespace

void ShowSystemCursor(bool show) {
  if ((CursorShown != 0) == show) return;
  CursorShown = show ? 1 : 0;
  WindowShowCursor(show);
}

void OnKeyDown(int32_t virtualKey) {
  if (virtualKey == kVkEscape || (virtualKey == kVkF4 && AltDown())) {
    if (SceneLoading == 0) {
      ShutdownGameData();
      QuitApplication();
    }
    return;
  }
  if (virtualKey == kVkReturn && AltDown() && SceneLoading == 0) {
    // The save must be written first, because RestartWithMode does nothing without one. Leaving
    // full screen passes colour 2 on a 32-bit desktop and 1 on others.
    WriteTempSave();
    if (ScreenFlag == 1) RestartWithMode(kModeWindow, DesktopBitsPerPixel == 32 ? 2 : 1);
    else RestartWithMode(kModeFull, 0);
  }
}

int32_t WndProc(const WindowMessage& m) {
  switch (m.kind) {
    case kMsgMove:
      // The cast restores the sign: 0xFFF8 becomes -8 for a window beyond the left edge.
      WindowOriginX = static_cast<int16_t>(m.a);
      WindowOriginY = static_cast<int16_t>(m.b);
      return 0;
    case kMsgSize:
      if (m.a != 0) {
        // Hiding also deactivates, but showing again restores only AppVisible; input resumes with
        // the activation message.
        SetApplicationActive(0);
        AppVisible = 0;
      } else {
        AppVisible = 1;
      }
      return 0;
    case kMsgPaint:
      Repaint();
      return 0;
    case kMsgClose:
      Close();
      return 0;
    case kMsgActivate:
      if (m.a == 0) {
        SetApplicationActive(0);
        ShowSystemCursor(true);
      } else {
        SetApplicationActive(1);
        // Restarts the frame clock so that the time spent inactive does not count as one long
        // frame.
        voSystem::ResetFrameTime();
        voSystem::UpdateMousePosition(1);
      }
      return 0;
    case kMsgKeyDown:
      // A nonzero b marks a system key. Mode 0 drops it before OnKeyDown sees it, mode 2 drops
      // only the Alt key itself.
      if (m.b != 0) {
        if (SysKeyMode == 0) return 0;
        if (SysKeyMode == 2 && m.a == kVkMenu) return 0;
      }
      OnKeyDown(m.a);
      return 0;
    case kMsgMouseMove:
      MouseMove(m.a, m.b);
      return 0;
    case kMsgButtonDown:
    case kMsgButtonUp:
    case kMsgDoubleClick:
      Button(m.a, m.kind);
      return 0;
    case kMsgNotice:
      if (m.a == kNoticeMciDone) {
        voMusic::OnMciNotice(m.b);
      } else if (m.a == kNoticeMediaEvent) {
        PumpMediaEvents();
      }
      return 0;
    default:
      return 0;
  }
}
