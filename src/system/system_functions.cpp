/*
 * Keeps the saved command line, the main-window flag and the input method switch, and passes
 * cursor and text input changes on to the platform layer. SetMainWindow decides whether clip calls
 * reach a real window; without one they only update the shared state. The desktop's depth and size
 * are asked from the platform on every call.
 */
#include "system/system_functions.h"

#include <cstring>

#include "platform/display.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "system/system_state.h"

namespace {

constexpr size_t kSavedTextSize = 256;
char SavedArgs[kSavedTextSize] = "";
char SavedProgramPath[kSavedTextSize] = "";

bool MainWindow = false;  // the platform window is the main window
int32_t ImeOn = 1;

// Copies at most 255 bytes and always terminates, so a 300-byte text loses its last 45 bytes and
// the getters can return a plain C string.
void SaveText(char* out, std::string_view text) {
  size_t n = text.size() < kSavedTextSize - 1 ? text.size() : kSavedTextSize - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

int32_t StartupCheck(const char* caption) { return 1; }

std::string voSystem::GetExeDirectory(int32_t flag) { return GameFolder(); }

void voSystem::SaveCommandLine(std::string_view args, std::string_view programPath) {
  SaveText(SavedArgs, args);
  SaveText(SavedProgramPath, programPath);
}

const char* voSystem::GetCommandLineArgs() { return SavedArgs; }

const char* voSystem::GetProgramPath() { return SavedProgramPath; }

int32_t voSystem::GetDisplayBitsPerPixel() { return DisplayDesktopBitsPerPixel(); }

void voSystem::GetDisplaySize(int32_t& width, int32_t& height) { DisplayDesktopSize(&width, &height); }

int32_t voSystem::IsWindowed() { return FullScreen == 0 ? 1 : 0; }

void voSystem::SetMainWindow(bool attached) {
  MainWindow = attached;
  SetMessageBoxParent(attached ? WindowHandle() : nullptr);
}

// The :: picks the global array, since inside voSystem the plain name finds the function of the
// same name. The rectangle is recorded even when no main window is attached.
void voSystem::ClipCursorRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ::CursorClipRect[0] = left;
  ::CursorClipRect[1] = top;
  ::CursorClipRect[2] = right;
  ::CursorClipRect[3] = bottom;
  CursorClipped = 1;
  if (MainWindow) WindowConfineCursor(left, top, right, bottom);
}

void voSystem::ClipCursorToWindow() {
  // Rectangles are in client coordinates, so the client origin is (0, 0).
  if (FullScreen == 0 || !MainWindow) {
    ClipCursorRect(0, 0, ScreenWidth, ScreenHeight);
    return;
  }
  // Full screen: the picture fills the whole window, which is confined whole.
  ::CursorClipRect[0] = 0;
  ::CursorClipRect[1] = 0;
  ::CursorClipRect[2] = ScreenWidth;
  ::CursorClipRect[3] = ScreenHeight;
  CursorClipped = 1;
  // The recorded rectangle is still the game-sized one, while the grab covers the window.
  WindowGrabCursor();
}

void voSystem::UnclipCursor() {
  // The last rectangle stays readable through CursorClipRect; only the flag and the platform's
  // confinement are dropped.
  CursorClipped = 0;
  if (MainWindow) WindowFreeCursor();
}

int32_t voSystem::IsCursorClipped() { return CursorClipped; }

const int32_t* voSystem::CursorClipRect() { return ::CursorClipRect; }

// The input method takes part only while text input is on: off, every key
// reaches the game as a key.
void voSystem::EnableIME(int32_t on) {
  ImeOn = on;
  WindowEnableTextInput(on != 0);
}

int32_t voSystem::IsIMEEnabled() { return ImeOn; }

// Changes the stored values only and makes no platform call.
void ResetSystemFunctions() {
  SavedArgs[0] = '\0';
  SavedProgramPath[0] = '\0';
  MainWindow = false;
  ImeOn = 1;
}

void voSystem::SetSysKeyMode(int32_t mode) { SysKeyMode = mode; }

void voSystem::SetDisplayMode(int32_t bitsPerPixel, int32_t alternative1, int32_t alternative2) {
  ColorDepth = bitsPerPixel;
  AltColorDepth1 = alternative1;
  AltColorDepth2 = alternative2;
}
