/*
 * Collects buffered keyboard, mouse and joystick records into one queue and hands them out one at
 * a time. PollInput refills the queue, shifting each device's codes into a range of its own, and
 * NextInputEvent decodes the next entry into CurrentInputEvent by that range. InputMode selects
 * the devices and AppActive decides whether they are read at all. Init has to run before polling,
 * and SetInputActive acquires or releases the devices as the window gains or loses activation.
 */
#include "system/input.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/failure_sink.h"
#include "platform/input_devices.h"
#include "system/mouse.h"
#include "system/system_functions.h"
#include "system/system_state.h"

namespace {

// Set after an empty event was handed out, so that the following NextInputEvent call ends the
// caller's loop.
bool EmptyEventDelivered = false;

// Axes with a dead zone and axes with the engine's range.
constexpr int32_t kDeadZone = 5000;
constexpr int32_t kDeadZoneAxes = 3;  // X, Y, Z
constexpr int32_t kRangedAxes = 6;    // X .. Rz

bool MouseOn() { return (InputMode & (kInputMouseTracking | kInputMouse)) != 0; }

// Reads up to `max` records of a device behind the queue's entries; a failed
// read re-acquires the device and reads once more, then gives up for this frame.
int32_t ReadDevice(int32_t device, int32_t max) {
  if (max <= 0) return 0;
  // Records are read straight into the queue, so InputRecord and InputEvent must share one layout.
  // The count is left to the caller, so the second attempt writes to the same place as the first.
  InputRecord* out = reinterpret_cast<InputRecord*>(&InputQueue.entries[InputQueue.count]);
  int32_t read = 0;
  if (InputReadBuffer(device, out, max, &read) != kInputOk) {
    InputAcquire(device);
    if (InputReadBuffer(device, out, max, &read) != kInputOk) return 0;
  }
  return read;
}

void ReadMouse() {
  int32_t first = InputQueue.count;
  InputQueue.count += ReadDevice(kMouseDevice, kInputQueueSize - InputQueue.count);
  bool tracking = (InputMode & kInputMouseTracking) != 0;
  bool cursorRead = false;
  int32_t cursorX = 0, cursorY = 0;
  for (int32_t i = first; i < InputQueue.count; ++i) {
    InputEvent& e = InputQueue.entries[i];
    if (e.code >= kMouseButton0 && e.code <= kMouseButton0 + 3) {
      // Lifts mouse buttons above the keyboard codes, which stay below 256.
      e.code += 256;
      continue;
    }
    int32_t v = static_cast<int32_t>(e.data);
    // Simple acceleration: a step of 4 stays 4, a step of 5 becomes 10 and -6 becomes -12.
    if (v >= 5 || v <= -5) v *= 2;
    if (tracking) {
      if (FullScreen) {
        if (e.code == kMouseX) TrackedMouseX += v;
        else TrackedMouseY += v;
        if (CursorClipped) {
          // Right and bottom are exclusive, so 0 to 640 allows 0 to 639. The inner max keeps the
          // upper bound from falling below the lower one, which std::clamp does not permit.
          TrackedMouseX = std::clamp(TrackedMouseX, CursorClipRect[0], std::max(CursorClipRect[0], CursorClipRect[2] - 1));
          TrackedMouseY = std::clamp(TrackedMouseY, CursorClipRect[1], std::max(CursorClipRect[1], CursorClipRect[3] - 1));
        }
        v = e.code == kMouseX ? TrackedMouseX : TrackedMouseY;
      } else {
        // The cursor is read once per poll, so all movement records of this batch report the same
        // position.
        if (!cursorRead) {
          InputGetCursorPosition(&cursorX, &cursorY);
          cursorRead = true;
        }
        v = e.code == kMouseX ? cursorX : cursorY;
      }
    }
    e.data = static_cast<uint32_t>(v);
    e.code += kCodeMouseX;
  }
}

void ReadJoysticks() {
  for (int32_t i = 0; i < kMaxJoysticks && InputQueue.count < kInputQueueSize; ++i) {
    int32_t device = kFirstJoystickDevice + i;
    if (!InputDeviceExists(device)) continue;
    InputPollDevice(device);
    int32_t first = InputQueue.count;
    InputQueue.count += ReadDevice(device, kInputQueueSize - InputQueue.count);
    for (int32_t k = first; k < InputQueue.count; ++k) {
      // Joysticks count from 1 here; 0, which PollInput fills in beforehand, marks keyboard and
      // mouse entries.
      InputQueue.joystick[k] = static_cast<uint8_t>(i + 1);
      InputEvent& e = InputQueue.entries[k];
      e.code += (e.code >= kJoyButton0 && e.code < kJoyButton0 + kJoyButtons) ? 512u : static_cast<uint32_t>(kCodeJoyAxis0);
    }
  }
}

void AppendSyntheticMove() {
  // X and Y go in together or not at all. With only one free entry the move stays pending for a
  // later poll.
  if (!MouseMovePending || InputQueue.count + 2 > kInputQueueSize) return;
  int32_t x = 0, y = 0;
  ReadCursorPosition(&x, &y);
  InputQueue.joystick[InputQueue.count] = 0;
  InputQueue.entries[InputQueue.count++] = {kCodeMouseX, static_cast<uint32_t>(x), InputTime, 0};
  InputQueue.joystick[InputQueue.count] = 0;
  InputQueue.entries[InputQueue.count++] = {kCodeMouseY, static_cast<uint32_t>(y), InputTime, 0};
  MouseMovePending = 0;
}

void SetAcquired(int32_t device, bool on) {
  if (on) InputAcquire(device);
  else InputUnacquire(device);
}

}  // namespace

int32_t voSystem::Init() {
  if (!InputDevicesOpen()) return ReportFailure("voSystem::Init", "DirectInputが使用できません");
  int32_t joysticks = InputJoystickCount();
  for (int32_t i = 0; i < joysticks; ++i) {
    int32_t device = kFirstJoystickDevice + i;
    for (int32_t a = 0; a < kDeadZoneAxes; ++a) InputSetJoystickDeadZone(device, a, kDeadZone);
    for (int32_t a = 0; a < kRangedAxes; ++a) InputSetJoystickRange(device, a, -1000, 1000);
  }
  // The joystick bit is set only when a joystick is present, which spares PollInput the search for
  // devices.
  InputMode = joysticks > 0 ? (kInputKeyboard | kInputMouseTracking | kInputJoysticks) : (kInputKeyboard | kInputMouseTracking);
  ClearInputQueue();
  SysKeyMode = 1;
  // In full screen the cursor stays on the screen.
  if (FullScreen != 0) voSystem::ClipCursorToWindow();
  // Activation may have come before the devices existed.
  if (AppActive) SetInputActive(1);
  return 1;
}

void voSystem::Release() {
  // Devices are released from use before they are closed.
  for (int32_t d = 0; d < kInputDeviceSlots; ++d) InputUnacquire(d);
  InputDevicesClose();
  voSystem::UnclipCursor();
  ClearInputQueue();
}

// AppActive is recorded whatever devices exist, so Init can catch up on an activation that came
// before it.
void voSystem::SetInputActive(int32_t active) {
  AppActive = active;
  bool on = active != 0;
  if (InputMode & kInputKeyboard) SetAcquired(kKeyboardDevice, on);
  if (MouseOn()) SetAcquired(kMouseDevice, on);
  if (InputMode & kInputJoysticks)
    for (int32_t i = 0; i < kMaxJoysticks; ++i)
      if (InputDeviceExists(kFirstJoystickDevice + i)) SetAcquired(kFirstJoystickDevice + i, on);
}

// Only stores the mask; a device it newly switches on is acquired at the next activation or after
// a failed read.
void voSystem::SetInputMode(int32_t mode) { InputMode = mode & 0xFFFF; }

void voSystem::PollInput() {
  // Events left unread from the previous poll are dropped, and an inactive application ends up
  // with an empty queue.
  InputQueue.count = 0;
  InputQueue.readPosition = -1;
  if (!AppActive) return;
  std::fill(std::begin(InputQueue.joystick), std::end(InputQueue.joystick), 0);
  if (InputMode & kInputKeyboard) InputQueue.count = ReadDevice(kKeyboardDevice, kInputQueueSize);
  if (MouseOn() && InputQueue.count < kInputQueueSize) ReadMouse();
  if (InputMode & kInputJoysticks) ReadJoysticks();
  if (InputMode & kInputMouseTracking) AppendSyntheticMove();
  InputQueue.readPosition = -1;
}

// Returns 1 with CurrentInputEvent filled, or 0 at the end. With flag set, an empty queue yields
// one kCodeEmpty event and then 0, so a loop over the events still runs its body once per poll.
int32_t voSystem::NextInputEvent(int32_t flag) {
  if (EmptyEventDelivered) {
    EmptyEventDelivered = false;
    return 0;
  }
  if (InputQueue.count != 0) {
    ++InputQueue.readPosition;
    if (InputQueue.readPosition < InputQueue.count) {
      const InputEvent& e = InputQueue.entries[InputQueue.readPosition];
      HandledInputEvent& c = CurrentInputEvent;
      c.code = static_cast<uint16_t>(e.code);
      c.joystick = static_cast<int8_t>(InputQueue.joystick[InputQueue.readPosition]);
      // The unsigned subtraction stays right when the millisecond clock wraps; 250 ms gives an age
      // of 0.25.
      c.age = static_cast<float>(static_cast<uint32_t>(InputTime - e.timeStamp) / 1000.0);
      uint32_t code = c.code;
      // Kind 1 is the keyboard, 2 the mouse and 3 a joystick: code 65 gives 1, 256 gives 2, 515
      // gives 3, 4096 gives 2 and 8192 gives 3.
      c.kind = code < 256 ? 1 : code < 512 ? 2 : code < 4096 ? 3 : code < 8192 ? 2 : 3;
      // Keys and buttons carry their pressed state in bit 0x80; axis codes from 4096 on carry a
      // signed number.
      c.value = code < 4096 ? ((e.data & 0x80) ? 1 : 0) : static_cast<int32_t>(e.data);
      return 1;
    }
    // Past the end the position stays put, so repeated calls keep returning 0.
    InputQueue.readPosition = InputQueue.count;
    return 0;
  }
  if (flag) {
    CurrentInputEvent = {0, 0, static_cast<uint16_t>(kCodeEmpty), 0, 0.0f};
    EmptyEventDelivered = true;
    return 1;
  }
  return 0;
}

// Must be called once per step with the same state variable. From 0, a key that is down for two
// calls and then up for two gives 1, 3, 2, 0: pressed, held, released, idle.
void voSystem::UpdateKeyState(int32_t virtualKey, int32_t& state) {
  bool down = GetKeyState(virtualKey) < 0;
  if (down) state = state != 0 ? 3 : 1;
  else state = (state == 1 || state == 3) ? 2 : 0;
}

void voSystem::ResetFrameTime() {
  FrameDeltaSeconds = 0.0f;
  PreviousFrameTime = TimeGetTime();
}

// Also forgets a delivered empty event, otherwise the next NextInputEvent call would return 0 at
// once.
void ClearInputQueue() {
  InputQueue.count = 0;
  InputQueue.readPosition = -1;
  EmptyEventDelivered = false;
}
