/*
 * Drives the window layer through SDL and checks the messages that come out. Events pushed into
 * SDL's queue or posted by the layer's own calls are pumped and handed to Record, which appends
 * them to Seen. The fixture clears Seen, opens a 320 by 240 window and then installs Record; it
 * takes Record out again before shutting down. The popup test opens its own window, since a second
 * main window is refused.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <thread>
#include <vector>

#include "platform/input_devices.h"
#include "platform/key_codes.h"
#include "platform/window.h"

namespace {

std::vector<WindowMessage> Seen;
int32_t Record(const WindowMessage& m) {
  Seen.push_back(m);
  return 0;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Seen.clear();
    ASSERT_TRUE(WindowSystemInit());
    // A kana title checks the conversion from CP932.
    ASSERT_TRUE(WindowCreate("\x83\x51\x81\x5B\x83\x80", 320, 240, false));
    SetWindowProc(Record);
  }
  void TearDown() override {
    SetWindowProc(nullptr);
    WindowSystemQuit();
  }
  static bool Has(int32_t kind) {
    for (const WindowMessage& m : Seen)
      if (m.kind == kind) return true;
    return false;
  }
};

}  // namespace

TEST_F(WindowTest, CreatesTheClientSizeWithAUtf8Title) {
  int32_t w = 0, h = 0;
  WindowClientSize(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_STREQ(SDL_GetWindowTitle(WindowHandle()), "ゲーム");
  WindowSetTitle("abc");
  EXPECT_STREQ(SDL_GetWindowTitle(WindowHandle()), "abc");
  EXPECT_FALSE(WindowCreate("again", 10, 10, false));  // one main window
}

TEST_F(WindowTest, ShowingActivatesOnADriverWithoutFocusEvents) {
  WindowShow();
  ASSERT_TRUE(PumpWindowMessages());
  // Asserted first, because the loop below would pass without checking anything if no such message
  // had come.
  ASSERT_TRUE(Has(kMsgActivate));
  for (const WindowMessage& m : Seen) {
    if (m.kind == kMsgActivate) {
      EXPECT_EQ(m.a, 1);
    }
  }
}

TEST_F(WindowTest, NoticesFromAnotherThreadArrive) {
  std::thread poster([] { PostWindowNotice(7, 11, -3); });
  // Joining before the pump ensures that the notice is already posted, so the test needs no
  // waiting.
  poster.join();
  ASSERT_TRUE(PumpWindowMessages());
  bool found = false;
  for (const WindowMessage& m : Seen)
    if (m.kind == kMsgNotice) {
      found = true;
      EXPECT_EQ(m.a, 7);
      EXPECT_EQ(m.b, 11);
      EXPECT_EQ(m.c, -3);
    }
  EXPECT_TRUE(found);
}

TEST_F(WindowTest, KeysAndMouseBecomeMessages) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(WindowHandle());
  e.key.keysym.scancode = SDL_SCANCODE_F4;
  e.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&e);
  // SDL_PushEvent copies the event, so the same structure can be changed and pushed again. The
  // left shift key arrives as the general kVkShift.
  e.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
  e.key.keysym.mod = 0;
  SDL_PushEvent(&e);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  // The click count of 2 is what turns the press into a double click message; the left button is
  // reported as 0.
  b.button.clicks = 2;
  b.button.x = 101;
  b.button.y = 51;
  SDL_PushEvent(&b);
  ASSERT_TRUE(PumpWindowMessages());
  std::vector<WindowMessage> keys, clicks;
  for (const WindowMessage& m : Seen) {
    if (m.kind == kMsgKeyDown) keys.push_back(m);
    if (m.kind == kMsgDoubleClick) clicks.push_back(m);
  }
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].a, kVkF4);
  EXPECT_EQ(keys[0].b, 1);  // with Alt: a system key
  EXPECT_EQ(keys[1].a, kVkShift);
  EXPECT_EQ(keys[1].b, 0);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].a, 0);
  EXPECT_EQ(clicks[0].b, 101);
  EXPECT_EQ(clicks[0].c, 51);
}

TEST_F(WindowTest, CloseAndQuitAreDeliveredInOrder) {
  PostCloseMessage();
  PostQuit();
  WindowMessage m{};
  ASSERT_TRUE(PeekWindowMessage(&m));
  EXPECT_EQ(m.kind, kMsgClose);
  EXPECT_EQ(DispatchWindowMessage(m), 0);
  EXPECT_TRUE(Has(kMsgClose));
  // The close message was taken out above, so the pump now meets the quit and reports it by
  // returning false.
  EXPECT_FALSE(PumpWindowMessages());
}

TEST(Window, PopupTakesTheDesktopSize) {
  ASSERT_TRUE(WindowSystemInit());
  // The size of 1 by 1 is ignored for a popup, as the checks against the desktop mode show.
  ASSERT_TRUE(WindowCreate("popup", 1, 1, true));
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  int32_t w = 0, h = 0, x = -1, y = -1;
  WindowClientSize(&w, &h);
  WindowClientOrigin(&x, &y);
  EXPECT_EQ(w, desktop.w);
  EXPECT_EQ(h, desktop.h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(SDL_GetWindowFlags(WindowHandle()) & SDL_WINDOW_BORDERLESS);
  WindowSystemQuit();
}
