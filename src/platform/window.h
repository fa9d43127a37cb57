// The main window on SDL2: creation, title, and the message pump that turns
// SDL events into the window messages of the engine's window procedure.
#pragma once
#include <SDL_video.h>
#include <cstdint>

enum WindowMessageKind : int32_t {
  kMsgNone = 0,
  kMsgActivate,     // a: 1 activated, 0 deactivated
  kMsgSize,         // a: 1 minimised or hidden, 0 shown or restored
  kMsgMove,         // a, b: client origin on the desktop
  kMsgPaint,
  kMsgClose,
  kMsgKeyDown,      // a: virtual key; b: 1 system key (Alt held, or F10); c: 1 repeat
  kMsgKeyUp,        // a: virtual key; b: system key
  kMsgMouseMove,    // a, b: client position
  kMsgButtonDown,   // a: 0 left, 1 right, 2 middle; b, c: client position
  kMsgButtonUp,
  kMsgDoubleClick,  // the second press of a double click, in place of kMsgButtonDown
  kMsgNotice,       // a: notice code; b, c: its values (posted by PostWindowNotice)
  kMsgQuit,         // the loop ends (PostQuit)
};

struct WindowMessage {
  int32_t kind;
  int32_t a;
  int32_t b;
  int32_t c;
};

// The window procedure; its result is that of the message (unused by the pump).
using WindowProc = int32_t (*)(const WindowMessage& message);

// Starts SDL's video and events; idempotent.
bool WindowSystemInit();
void WindowSystemQuit();

// Creates the hidden main window with a client area of the given size, centred;
// a popup window (full screen, or a window of the desktop's size) is borderless
// at (0, 0) with the desktop's size. The title is CP932.
bool WindowCreate(const char* titleCp932, int32_t clientWidth, int32_t clientHeight, bool popup);
void WindowShow();
void WindowSetTitle(const char* titleCp932);
void WindowDestroy();
SDL_Window* WindowHandle();
void WindowClientSize(int32_t* width, int32_t* height);
void WindowClientOrigin(int32_t* x, int32_t* y);
bool WindowIsMinimised();

// The cursor: confined to a rectangle of the client area (right and bottom
// exclusive), grabbed by the whole window, or free; shown or hidden. Each does
// nothing without a main window (the cursor display needs only the video).
void WindowConfineCursor(int32_t left, int32_t top, int32_t right, int32_t bottom);
void WindowGrabCursor();
void WindowFreeCursor();
void WindowShowCursor(bool show);
// Text input, through which an input method takes keys: on or off.
void WindowEnableTextInput(bool on);

void SetWindowProc(WindowProc proc);

// Takes the next waiting message without blocking; false when none waits.
bool PeekWindowMessage(WindowMessage* message);
// Blocks until a message waits (WaitMessage), at most 100 ms at a time.
void WaitWindowMessage();
// Hands a message to the window procedure; 0 without one.
int32_t DispatchWindowMessage(const WindowMessage& message);
// Takes and dispatches every waiting message; false once the quit message came.
bool PumpWindowMessages();

// Queues a close request (as the close box does) and the end of the loop.
void PostCloseMessage();
void PostQuit();
// Posts a notice from any thread; delivered as kMsgNotice on the pump's thread.
bool PostWindowNotice(int32_t code, int32_t a, int32_t b);
