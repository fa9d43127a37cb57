// Small system queries and settings of the engine: program folder, the saved
// command line, the desktop's depth and size, the cursor clip, the IME switch,
// the system-key mode and the requested display depth.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The requested display depth and its alternatives (ColorDepth, AltColorDepth1,
// AltColorDepth2) are the screen's: draw/screen.h.

// Always 1: no start-up check is made.
int32_t StartupCheck(const char* caption);

namespace voSystem {

// The game folder with a trailing '/' (the flag is not used).
std::string GetExeDirectory(int32_t flag = 0);

// Keeps the argument text and the program path, each cut at 255 bytes.
void SaveCommandLine(std::string_view args, std::string_view programPath);
const char* GetCommandLineArgs();
const char* GetProgramPath();

// The desktop's bits per pixel (24 or more reports 32) and size; without a
// video driver 32 bits and 640 x 480.
int32_t GetDisplayBitsPerPixel();
void GetDisplaySize(int32_t& width, int32_t& height);

// 1 in a window (FullScreen 0), else 0.
int32_t IsWindowed();

// The platform's window is (true) or is no longer (false) the main window: the
// parent of message boxes and the window the cursor clip confines to.
void SetMainWindow(bool attached);

// Confines the cursor to a rectangle of the window's client area (right and
// bottom exclusive) and remembers it.
void ClipCursorRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Full screen: the whole screen; window: the game-sized rectangle at the client origin.
void ClipCursorToWindow();
void UnclipCursor();
int32_t IsCursorClipped();
// The last clip rectangle: left, top, right, bottom.
const int32_t* CursorClipRect();

// Remembers the IME state; there is no IME to switch here.
void EnableIME(int32_t on);
int32_t IsIMEEnabled();

void SetSysKeyMode(int32_t mode);
void SetDisplayMode(int32_t bitsPerPixel, int32_t alternative1, int32_t alternative2);

}  // namespace voSystem

// The saved command line and program path to empty, the main-window and
// input-method flags to their start values (the room's reset).
void ResetSystemFunctions();
