// The window procedure of the main window: active and visible state, mouse
// position and button latches, repaint, the close box, the audio notices, and
// the keys Esc, Alt+F4 and Alt+Enter.
#pragma once
#include <cstdint>

#include "platform/mci.h"
#include "platform/media_player.h"
#include "platform/window.h"
#include "shell/shell_state.h"

// Notice codes the audio layers post to the window.
enum : int32_t {
  kNoticeMciDone = kMciNoticeCode,          // the sequencer or CD audio finished a play (b: the notify flag)
  kNoticeMediaEvent = kMediaNoticeCode,     // a media player has events waiting
};

// AppVisible, CursorShown and the window origin: shell/shell_state.h.

int32_t WndProc(const WindowMessage& message);
// Esc and Alt+F4 quit, Alt+Enter switches between window and full screen;
// none of them while a scene loads.
void OnKeyDown(int32_t virtualKey);
// Shows or hides the system cursor, calling the platform only on a change.
void ShowSystemCursor(bool show);
