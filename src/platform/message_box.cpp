/*
 * Shows warnings and questions through SDL, with two ways around the screen. An installed capture
 * takes precedence and records the call without touching SDL. Otherwise ShowSdlBox tries a real
 * box, and a negative result makes the caller print the text to stderr, with a question then
 * counting as No. The capture and parent window are shared by all calls.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Borrowed, not owned: the capture must stay alive until it is replaced or reset to nullptr.
MessageBoxCapture* Capture = nullptr;
SDL_Window* Parent = nullptr;

bool IsHeadlessDriver(const char* name) {
  return name && (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0);
}

// SDL has no question icon, so questions share the information one.
Uint32 IconFlags(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::kWarning: return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::kError: return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::kQuestion:
    case MessageBoxIcon::kInformation: break;
  }
  return SDL_MESSAGEBOX_INFORMATION;
}

void PrintToStderr(std::string_view caption, std::string_view text) {
  // The views need not end in a null byte, so their lengths are passed explicitly.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(), static_cast<int>(text.size()),
               text.data());
  std::fflush(stderr);
}

// Shows an SDL box with the given buttons; returns the chosen button id, or -1
// when no box could be shown.
int ShowSdlBox(MessageBoxIcon icon, std::string_view caption, std::string_view text, const SDL_MessageBoxButtonData* buttons,
               int buttonCount) {
  if (!MessageBoxDisplayAvailable()) return -1;
  // SDL wants null-terminated strings; these copies must outlive the box call.
  std::string captionZ(caption);
  std::string textZ(text);
  SDL_MessageBoxData data{};
  data.flags = IconFlags(icon);
  data.window = Parent;
  data.title = captionZ.c_str();
  data.message = textZ.c_str();
  data.numbuttons = buttonCount;
  data.buttons = buttons;
  // A confined pointer could not reach the box's buttons: free it while the
  // box is shown.
  SDL_Window* grabbed = SDL_GetGrabbedWindow();
  if (grabbed) SDL_SetWindowMouseGrab(grabbed, SDL_FALSE);
  int chosen = -1;
  const int shown = SDL_ShowMessageBox(&data, &chosen);
  // Restored before the result is checked, so a failed box does not leave the pointer free.
  if (grabbed) SDL_SetWindowMouseGrab(grabbed, SDL_TRUE);
  if (shown != 0) return -1;
  return chosen;
}

}  // namespace

void SetMessageBoxCapture(MessageBoxCapture* capture) { Capture = capture; }

void SetMessageBoxParent(SDL_Window* window) { Parent = window; }

bool MessageBoxDisplayAvailable() {
  // Once video is up SDL knows the driver really in use; before that, only the environment can
  // hint at it.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && !IsHeadlessDriver(driver);
  }
  if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x11 && *x11) || (wayland && *wayland);
}

void ShowMessageBox(MessageBoxIcon icon, std::string_view caption, std::string_view text) {
  if (Capture) {
    Capture->shown.push_back({icon, false, std::string(caption), std::string(text)});
    return;
  }
  // Id 0 keeps the result apart from the negative "not shown" value. Return and Escape both press
  // the button.
  const SDL_MessageBoxButtonData ok[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
  if (ShowSdlBox(icon, caption, text, ok, 1) < 0) PrintToStderr(caption, text);
}

bool AskMessageBoxYesNo(std::string_view caption, std::string_view text) {
  if (Capture) {
    Capture->shown.push_back({MessageBoxIcon::kQuestion, true, std::string(caption), std::string(text)});
    return Capture->answerYes;
  }
  // Return picks Yes (1) and Escape picks No (0).
  const SDL_MessageBoxButtonData yesNo[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "はい"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "いいえ"},
  };
  int chosen = ShowSdlBox(MessageBoxIcon::kQuestion, caption, text, yesNo, 2);
  if (chosen < 0) {
    PrintToStderr(caption, text);
    return false;
  }
  return chosen == 1;
}
