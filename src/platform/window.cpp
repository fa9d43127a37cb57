/*
 * Owns the program's one SDL window and turns SDL's event stream into WindowMessage records for a
 * registered procedure. Messages come from two places: the Pending queue, filled by the program
 * itself, and SDL's own queue, which is polled only when Pending is empty. PumpWindowMessages
 * draws from both through PeekWindowMessage and passes the results to Proc. SDL's video and events
 * must be started before polling or posting notices; WindowCreate starts them itself if needed.
 * The window functions check the shared Window pointer and do nothing, or return zeros, while it
 * is null.
 */
#include "platform/window.h"

#include <SDL.h>

#include <cstring>
#include <deque>
#include <string>

#include "common/sjis.h"
#include "platform/input_devices.h"
#include "platform/key_codes.h"

namespace {

SDL_Window* Window = nullptr;
WindowProc Proc = nullptr;
bool SystemStarted = false;
// Holds all ones until WindowSystemInit gets a number from SDL_RegisterEvents, which is also what
// that call returns when no numbers are left.
uint32_t NoticeEvent = static_cast<uint32_t>(-1);
// Messages made by the program itself, delivered before SDL's events.
std::deque<WindowMessage> Pending;

// Drivers without a window manager never report focus.
bool DriverSendsNoFocus() {
  // SDL returns null here while no video driver is running, so the pointer is tested before the
  // comparison.
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// SDL numbers the middle button 2 and the right one 3, while the messages use 1 for right and 2
// for middle. Other buttons give -1, on which Translate drops the event.
int32_t ButtonIndex(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

bool OurWindow(uint32_t windowId) { return Window && windowId == SDL_GetWindowID(Window); }

// Turns one SDL event into a window message; false when it makes none.
bool Translate(const SDL_Event& e, WindowMessage* m) {
  *m = WindowMessage{};
  // The number is known only at run time, so it cannot be a case label in the switch below.
  if (e.type == NoticeEvent) {
    *m = {kMsgNotice, e.user.code, static_cast<int32_t>(reinterpret_cast<intptr_t>(e.user.data1)),
          static_cast<int32_t>(reinterpret_cast<intptr_t>(e.user.data2))};
    return true;
  }
  switch (e.type) {
    case SDL_QUIT:
      m->kind = kMsgClose;
      // A quit event becomes a close request only while there is a window to close.
      return Window != nullptr;
    case SDL_WINDOWEVENT:
      if (!OurWindow(e.window.windowID)) return false;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: *m = {kMsgActivate, 1, 0, 0}; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: *m = {kMsgActivate, 0, 0, 0}; return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: *m = {kMsgSize, 1, 0, 0}; return true;
        // The size message is returned at once and the activation waits in Pending, so the
        // procedure sees the size first and the activation on the next peek.
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          *m = {kMsgSize, 0, 0, 0};
          // Without focus events a window shown again is the active one again.
          if (DriverSendsNoFocus()) Pending.push_back({kMsgActivate, 1, 0, 0});
          return true;
        case SDL_WINDOWEVENT_MOVED: *m = {kMsgMove, e.window.data1, e.window.data2, 0}; return true;
        case SDL_WINDOWEVENT_EXPOSED: m->kind = kMsgPaint; return true;
        case SDL_WINDOWEVENT_CLOSE: m->kind = kMsgClose; return true;
        default: return false;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      uint8_t vk = ScancodeToVk(e.key.keysym.scancode);
      if (vk == 0) return false;
      if (uint8_t neutral = NeutralVk(vk)) vk = neutral;
      // When Alt itself is released the modifier may already be gone from the event, so the key is
      // tested too; its release then still counts as a system key.
      bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || vk == kVkMenu;
      int32_t sys = (alt || vk == kVkF10) ? 1 : 0;
      *m = {e.type == SDL_KEYDOWN ? kMsgKeyDown : kMsgKeyUp, vk, sys, e.key.repeat ? 1 : 0};
      return true;
    }
    case SDL_MOUSEMOTION:
      *m = {kMsgMouseMove, e.motion.x, e.motion.y, 0};
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int32_t b = ButtonIndex(e.button.button);
      if (b < 0) return false;
      int32_t kind = kMsgButtonUp;
      // Even click counts are double clicks: presses 1, 2, 3, 4 in quick succession give down,
      // double, down, double.
      if (e.type == SDL_MOUSEBUTTONDOWN) kind = (e.button.clicks % 2 == 0) ? kMsgDoubleClick : kMsgButtonDown;
      *m = {kind, b, e.button.x, e.button.y};
      return true;
    }
    default: return false;
  }
}

}  // namespace

bool WindowSystemInit() {
  if (SystemStarted) return true;
  // Set before SDL starts its events, because SDL installs its signal handlers then; with the
  // hint, SIGINT and SIGTERM are left to the program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  NoticeEvent = SDL_RegisterEvents(1);
  SystemStarted = true;
  return true;
}

void WindowSystemQuit() {
  // The window goes first, while the video subsystem it belongs to is still running.
  WindowDestroy();
  Pending.clear();
  if (SystemStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SystemStarted = false;
}

bool WindowCreate(const char* titleCp932, int32_t clientWidth, int32_t clientHeight, bool popup) {
  if (Window || !WindowSystemInit()) return false;
  SDL_DisplayMode desktop;
  // The desktop's size replaces the arguments before they are checked, so a popup may be asked for
  // with 0 x 0 as long as the desktop mode can be read.
  if (popup && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    clientWidth = desktop.w;
    clientHeight = desktop.h;
  }
  if (clientWidth <= 0 || clientHeight <= 0) return false;
  std::string title = Cp932ToUtf8(titleCp932 ? titleCp932 : "");
  uint32_t flags = SDL_WINDOW_HIDDEN | (popup ? SDL_WINDOW_BORDERLESS : 0);
  int x = popup ? 0 : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  int y = popup ? 0 : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  Window = SDL_CreateWindow(title.c_str(), x, y, clientWidth, clientHeight, flags);
  return Window != nullptr;
}

void WindowShow() {
  if (!Window) return;
  SDL_ShowWindow(Window);
  SDL_RaiseWindow(Window);
  if (DriverSendsNoFocus()) Pending.push_back({kMsgActivate, 1, 0, 0});
}

void WindowSetTitle(const char* titleCp932) {
  if (Window) SDL_SetWindowTitle(Window, Cp932ToUtf8(titleCp932 ? titleCp932 : "").c_str());
}

void WindowDestroy() {
  if (Window) SDL_DestroyWindow(Window);
  // With the pointer null, OurWindow rejects events of the old window that are still queued, and
  // WindowCreate can make a new one.
  Window = nullptr;
}

SDL_Window* WindowHandle() { return Window; }

void WindowConfineCursor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!Window) return;
  // SDL wants a width and height: left 10 and right 110 give a width of 100, covering columns 10
  // to 109.
  SDL_Rect r{left, top, right - left, bottom - top};
  SDL_SetWindowMouseRect(Window, &r);
}

void WindowGrabCursor() {
  if (!Window) return;
  // A rectangle left from WindowConfineCursor would still hold the cursor, so it is removed before
  // the whole window grabs it.
  SDL_SetWindowMouseRect(Window, nullptr);
  SDL_SetWindowMouseGrab(Window, SDL_TRUE);
}

void WindowFreeCursor() {
  if (!Window) return;
  SDL_SetWindowMouseRect(Window, nullptr);
  SDL_SetWindowMouseGrab(Window, SDL_FALSE);
}

void WindowShowCursor(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void WindowEnableTextInput(bool on) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void WindowClientSize(int32_t* width, int32_t* height) {
  int w = 0, h = 0;
  if (Window) SDL_GetWindowSize(Window, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

void WindowClientOrigin(int32_t* x, int32_t* y) {
  int px = 0, py = 0;
  if (Window) SDL_GetWindowPosition(Window, &px, &py);
  if (x) *x = px;
  if (y) *y = py;
}

bool WindowIsMinimised() {
  return Window && (SDL_GetWindowFlags(Window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void SetWindowProc(WindowProc proc) { Proc = proc; }

bool PeekWindowMessage(WindowMessage* message) {
  if (!Pending.empty()) {
    *message = Pending.front();
    Pending.pop_front();
    return true;
  }
  if (!SystemStarted) return false;
  SDL_Event e;
  // Input devices see each polled event, even one that makes no message. The loop goes on past
  // those until a message is made or the queue is empty.
  while (SDL_PollEvent(&e)) {
    InputDevicesHandleEvent(e);
    if (Translate(e, message)) return true;
  }
  return false;
}

void WaitWindowMessage() {
  // SDL knows nothing of Pending, so waiting while it holds a message would delay that message.
  if (!Pending.empty() || !SystemStarted) return;
  // A bounded wait, so that a termination signal is seen while the window is
  // inactive or minimised and no event arrives.
  SDL_WaitEventTimeout(nullptr, 100);
}

int32_t DispatchWindowMessage(const WindowMessage& message) { return Proc ? Proc(message) : 0; }

bool PumpWindowMessages() {
  WindowMessage m;
  while (PeekWindowMessage(&m)) {
    // The quit message is not dispatched, and whatever is queued behind it stays there.
    if (m.kind == kMsgQuit) return false;
    DispatchWindowMessage(m);
  }
  return true;
}

void PostCloseMessage() { Pending.push_back({kMsgClose, 0, 0, 0}); }

void PostQuit() { Pending.push_back({kMsgQuit, 0, 0, 0}); }

// Goes through SDL's queue rather than Pending, since SDL_PushEvent may be called from another
// thread and the deque has no lock. The values travel inside the two pointers, widened through
// intptr_t, so -1 comes back as -1. False when the event was filtered out or could not be queued.
bool PostWindowNotice(int32_t code, int32_t a, int32_t b) {
  if (!SystemStarted) return false;
  SDL_Event e{};
  e.type = NoticeEvent;
  e.user.code = code;
  e.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(a));
  e.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(b));
  return SDL_PushEvent(&e) == 1;
}
