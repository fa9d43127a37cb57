/*
 * Keeps a fixed array of device slots, each with a ring buffer of records, and turns SDL events
 * into those records. InputDevicesHandleEvent sorts an event by type and passes it through the
 * joystick helpers or straight to Buffer, which drops it unless the device is acquired and not
 * broken. A caller opens the devices, acquires one and then drains it with InputReadBuffer. The
 * key table is a separate path: it follows key and mouse button events whether or not a device is
 * open or acquired. The fake joystick calls enter through the same helpers as real events.
 */
#include "platform/input_devices.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/key_codes.h"
#include "platform/window.h"

namespace {

struct AxisSetting {
  int32_t deadZone;
  int32_t minimum;
  int32_t maximum;
  int32_t last;  // last reported value, so that only changes are buffered
};

// One slot for any kind of device. Acquired is the caller's claim on it, while broken overrides
// that claim: a broken device takes no records and cannot be read or acquired.
struct Device {
  bool exists;
  bool acquired;
  bool broken;
  // A ring: the next record goes to (head + count) % 256. With head 250 and count 10 that is slot
  // 4.
  InputRecord records[kInputBufferRecords];
  int32_t head;  // oldest record
  int32_t count;
  // Joysticks only.
  SDL_Joystick* joystick;  // nullptr for a fake joystick
  // The id SDL puts into joystick events. It is not the index given to SDL_JoystickOpen, so it has
  // to be looked up for each event.
  SDL_JoystickID instance;
  AxisSetting axes[kJoyAxes];
  uint32_t povs[kJoyPovs];
};

Device Devices[kInputDeviceSlots];
bool Open = false;
// Remembers that SDL_InitSubSystem succeeded, so that closing gives back only what was taken.
bool JoystickSubsystem = false;
int32_t JoystickCount = 0;
int32_t FakeJoysticks = 0;
// Shared by all devices, so records read from separate buffers can be put in order of arrival.
// Opening or closing does not reset it.
uint32_t Sequence = 0;

uint8_t KeyStates[256];  // 0x80 down, 0x01 toggled

bool CursorOverride = false;
int32_t CursorX = 0;
int32_t CursorY = 0;

bool ValidDevice(int32_t device) { return device >= 0 && device < kInputDeviceSlots; }

void Flush(Device& d) {
  d.head = 0;
  d.count = 0;
}

// The caller must pass a valid slot number; only the device's state is tested here. A dropped
// record uses up no sequence number.
void Buffer(int32_t device, uint32_t offset, uint32_t data) {
  Device& d = Devices[device];
  if (!d.exists || !d.acquired || d.broken) return;
  // A full buffer keeps its oldest records; the newest are lost.
  if (d.count >= kInputBufferRecords) return;
  InputRecord& r = d.records[(d.head + d.count) % kInputBufferRecords];
  r = {offset, data, TimeGetTime(), ++Sequence};
  ++d.count;
}

void ResetJoystickSettings(Device& d) {
  // The last value 32767 is the centre of 0..65535 as ScaleJoystickAxis computes it, so a stick at
  // rest reports no change.
  for (AxisSetting& a : d.axes) a = {0, 0, 65535, 32767};
  for (uint32_t& p : d.povs) p = kPovCentred;
}

// Returns the joystick number, not the device number. A fake joystick has no SDL handle and is
// never matched; the -1 for an unknown id is turned away by the range tests of the callers.
int32_t JoystickSlotOf(SDL_JoystickID instance) {
  for (int32_t i = 0; i < JoystickCount; ++i) {
    const Device& d = Devices[kFirstJoystickDevice + i];
    if (d.joystick && d.instance == instance) return i;
  }
  return -1;
}

void JoystickAxis(int32_t joystick, int32_t axis, int32_t raw) {
  if (joystick < 0 || joystick >= JoystickCount || axis < 0 || axis >= kJoyAxes) return;
  Device& d = Devices[kFirstJoystickDevice + joystick];
  AxisSetting& a = d.axes[axis];
  int32_t v = ScaleJoystickAxis(raw, a.deadZone, a.minimum, a.maximum);
  if (v == a.last) return;
  // Updated even when Buffer drops the record, so a move made while unacquired is not reported
  // afterwards until the value changes again.
  a.last = v;
  Buffer(kFirstJoystickDevice + joystick, static_cast<uint32_t>(axis) * 4, static_cast<uint32_t>(v));
}

void JoystickButton(int32_t joystick, int32_t button, bool down) {
  if (joystick < 0 || joystick >= JoystickCount || button < 0 || button >= kJoyButtons) return;
  // Buttons lie one offset apart, unlike axes and hats, which lie four apart: button 3 is offset
  // 51, hat 2 is offset 40. No earlier state is compared, so each event passed in goes to Buffer.
  Buffer(kFirstJoystickDevice + joystick, kJoyButton0 + static_cast<uint32_t>(button), down ? 0x80u : 0u);
}

void JoystickHat(int32_t joystick, int32_t hat, uint8_t position) {
  if (joystick < 0 || joystick >= JoystickCount || hat < 0 || hat >= kJoyPovs) return;
  Device& d = Devices[kFirstJoystickDevice + joystick];
  uint32_t pov = HatToPov(position);
  if (pov == d.povs[hat]) return;
  d.povs[hat] = pov;
  Buffer(kFirstJoystickDevice + joystick, kJoyPov0 + static_cast<uint32_t>(hat) * 4, pov);
}

void SetKey(uint8_t vk, bool down) {
  if (vk == 0) return;
  if (down) {
    // The toggle bit flips only on the change from up to down, so key repeat leaves it alone. From
    // 0, a press gives 0x81, the release 0x01 and the next press 0x80.
    if (!(KeyStates[vk] & 0x80)) KeyStates[vk] ^= 0x01;
    KeyStates[vk] |= 0x80;
  } else {
    KeyStates[vk] &= static_cast<uint8_t>(~0x80);
  }
}

// The side-neutral key (Shift, Ctrl, Alt) is down while either side is.
void UpdateNeutralKey(uint8_t vk) {
  uint8_t neutral = NeutralVk(vk);
  if (neutral == 0) return;
  uint8_t left = neutral == kVkShift ? kVkLShift : neutral == kVkControl ? kVkLControl : kVkLMenu;
  // The right-hand code follows the left-hand one directly (0xA0, 0xA1). Both sides are read from
  // the table, so SetKey must have run for the sided key first. Releasing left Shift while right
  // Shift is held keeps Shift down.
  bool down = (KeyStates[left] & 0x80) || (KeyStates[left + 1] & 0x80);
  SetKey(neutral, down);
}

uint8_t MouseButtonVk(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return kVkLButton;
    case SDL_BUTTON_RIGHT: return kVkRButton;
    case SDL_BUTTON_MIDDLE: return kVkMButton;
    case SDL_BUTTON_X1: return 0x05;
    case SDL_BUTTON_X2: return 0x06;
    default: return 0;
  }
}

// DirectInput's mouse buttons: 0 left, 1 right, 2 middle, 3 the first extra.
int32_t MouseButtonIndex(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    // Other buttons give no record, though the second extra one still reaches the key table
    // through MouseButtonVk.
    default: return -1;
  }
}

}  // namespace

// Opening again while open changes nothing, so acquired devices and their records survive. A
// failed joystick subsystem is not an error: keyboard and mouse work without it.
bool InputDevicesOpen() {
  if (Open) return true;
  for (Device& d : Devices) d = Device{};
  Devices[kKeyboardDevice].exists = true;
  Devices[kMouseDevice].exists = true;
  JoystickCount = 0;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
    JoystickSubsystem = true;
    int32_t attached = SDL_NumJoysticks();
    for (int32_t i = 0; i < attached && JoystickCount < kMaxJoysticks; ++i) {
      SDL_Joystick* j = SDL_JoystickOpen(i);
      if (!j) continue;  // a device that cannot be opened is skipped
      // Slots are numbered by successful opens, not by SDL's index, so they have no gaps: if index
      // 1 fails, index 2 becomes joystick 1.
      Device& d = Devices[kFirstJoystickDevice + JoystickCount++];
      d.exists = true;
      d.joystick = j;
      d.instance = SDL_JoystickInstanceID(j);
      ResetJoystickSettings(d);
    }
  }
  for (int32_t i = 0; i < FakeJoysticks && JoystickCount < kMaxJoysticks; ++i) {
    Device& d = Devices[kFirstJoystickDevice + JoystickCount++];
    d.exists = true;
    d.instance = -1;
    ResetJoystickSettings(d);
  }
  Open = true;
  return true;
}

void InputDevicesClose() {
  for (Device& d : Devices) {
    // Handles are closed before the slot is cleared and before the subsystem is shut down below.
    if (d.joystick) SDL_JoystickClose(d.joystick);
    d = Device{};
  }
  if (JoystickSubsystem) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  JoystickSubsystem = false;
  JoystickCount = 0;
  Open = false;
}

bool InputDevicesAreOpen() { return Open; }

int32_t InputJoystickCount() { return JoystickCount; }

bool InputDeviceExists(int32_t device) { return ValidDevice(device) && Devices[device].exists; }

InputResult InputAcquire(int32_t device) {
  if (!InputDeviceExists(device)) return kInputNoDevice;
  Device& d = Devices[device];
  if (d.broken) return kInputLost;
  d.acquired = true;
  return kInputOk;
}

void InputUnacquire(int32_t device) {
  if (!InputDeviceExists(device)) return;
  Devices[device].acquired = false;
  // Unread records are discarded, so the next acquire starts with an empty buffer.
  Flush(Devices[device]);
}

InputResult InputReadBuffer(int32_t device, InputRecord* out, int32_t max, int32_t* read) {
  if (read) *read = 0;
  if (!InputDeviceExists(device)) return kInputNoDevice;
  Device& d = Devices[device];
  if (d.broken) return kInputLost;
  if (!d.acquired) return kInputNotAcquired;
  // A negative max counts as 0 and leaves out untouched. With head 254, count 4 and max 3, slots
  // 254, 255 and 0 are copied, leaving head 1 and count 1.
  int32_t n = std::clamp(max, 0, d.count);
  for (int32_t i = 0; i < n; ++i) out[i] = d.records[(d.head + i) % kInputBufferRecords];
  d.head = (d.head + n) % kInputBufferRecords;
  d.count -= n;
  if (read) *read = n;
  return kInputOk;
}

void InputPollDevice(int32_t device) {
  // SDL updates all open joysticks at once; the device number only decides whether the call is
  // made. For a fake joystick nothing happens.
  if (InputDeviceExists(device) && Devices[device].joystick) SDL_JoystickUpdate();
}

void InputRefreshJoysticks() {
  if (JoystickSubsystem) SDL_JoystickUpdate();
}

void InputSetJoystickDeadZone(int32_t device, int32_t axis, int32_t deadZone) {
  if (!InputDeviceExists(device) || device < kFirstJoystickDevice || axis < 0 || axis >= kJoyAxes) return;
  Devices[device].axes[axis].deadZone = std::clamp(deadZone, 0, 10000);
}

void InputSetJoystickRange(int32_t device, int32_t axis, int32_t minimum, int32_t maximum) {
  if (!InputDeviceExists(device) || device < kFirstJoystickDevice || axis < 0 || axis >= kJoyAxes) return;
  if (minimum >= maximum) return;
  AxisSetting& a = Devices[device].axes[axis];
  a.minimum = minimum;
  a.maximum = maximum;
  // The rest position moves with the range, so the new centre is not reported as a change. The sum
  // is taken in 64 bits because two large limits could overflow 32.
  a.last = static_cast<int32_t>((static_cast<int64_t>(minimum) + maximum) / 2);
}

// Works on the distance from zero and adds the sign at the end. For raw 16384, dead zone 1000 and
// range 0..65535, the zone is 3276 and the centre 32767; (16384 - 3276) * 32768 / 29491 is 14564,
// so the result is 47331.
int32_t ScaleJoystickAxis(int32_t raw, int32_t deadZone, int32_t minimum, int32_t maximum) {
  raw = std::clamp(raw, -32768, 32767);
  deadZone = std::clamp(deadZone, 0, 10000);
  // The negative side is one step longer. Scaling each side by its own length makes both ends of
  // the range reachable exactly.
  int64_t full = raw < 0 ? 32768 : 32767;
  int64_t magnitude = raw < 0 ? -static_cast<int64_t>(raw) : raw;
  int64_t zone = full * deadZone / 10000;
  int64_t centre = (static_cast<int64_t>(minimum) + maximum) / 2;
  int64_t half = raw < 0 ? centre - minimum : maximum - centre;
  // A dead zone of 10000 covers the whole half, so every value gives the centre and the division
  // below never sees a zero divisor.
  if (magnitude <= zone || full == zone) return static_cast<int32_t>(centre);
  int64_t scaled = (magnitude - zone) * half / (full - zone);
  return static_cast<int32_t>(raw < 0 ? centre - scaled : centre + scaled);
}

uint32_t HatToPov(uint8_t hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kPovCentred;
  }
}

void InputDevicesHandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      uint8_t vk = ScancodeToVk(e.key.keysym.scancode);
      SetKey(vk, down);
      UpdateNeutralKey(vk);
      uint8_t dik = ScancodeToDik(e.key.keysym.scancode);
      // Key repeat reaches the key table above but not the buffer, which holds real presses and
      // releases only.
      if (dik != 0 && !e.key.repeat) Buffer(kKeyboardDevice, dik, down ? 0x80u : 0u);
      break;
    }
    case SDL_MOUSEMOTION:
      // The signed motion is stored bit for bit in the unsigned field; a reader casts it back to
      // int32. A move of -1 is held as 0xFFFFFFFF.
      if (e.motion.xrel != 0) Buffer(kMouseDevice, kMouseX, static_cast<uint32_t>(e.motion.xrel));
      if (e.motion.yrel != 0) Buffer(kMouseDevice, kMouseY, static_cast<uint32_t>(e.motion.yrel));
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.y != 0) {
        int32_t y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        Buffer(kMouseDevice, kMouseWheel, static_cast<uint32_t>(y * kWheelDelta));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      SetKey(MouseButtonVk(e.button.button), down);
      int32_t b = MouseButtonIndex(e.button.button);
      if (b >= 0) Buffer(kMouseDevice, kMouseButton0 + static_cast<uint32_t>(b), down ? 0x80u : 0u);
      break;
    }
    case SDL_JOYAXISMOTION:
      JoystickAxis(JoystickSlotOf(e.jaxis.which), e.jaxis.axis, e.jaxis.value);
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      JoystickButton(JoystickSlotOf(e.jbutton.which), e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
      break;
    case SDL_JOYHATMOTION:
      JoystickHat(JoystickSlotOf(e.jhat.which), e.jhat.hat, e.jhat.value);
      break;
    case SDL_JOYDEVICEREMOVED: {
      int32_t j = JoystickSlotOf(e.jdevice.which);
      // The slot stays in place, so the numbers of the other joysticks do not shift.
      if (j >= 0) InputMarkDeviceLost(kFirstJoystickDevice + j);
      break;
    }
    default: break;
  }
}

int16_t GetKeyState(int32_t vk) {
  if (vk < 0 || vk > 255) return 0;
  uint8_t s = KeyStates[vk];
  // Bit 15 makes the result negative while the key is down, so testing for a value below 0 works.
  return static_cast<int16_t>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

void InputGetCursorPosition(int32_t* x, int32_t* y) {
  int cx = CursorX, cy = CursorY;
  if (!CursorOverride) SDL_GetMouseState(&cx, &cy);
  if (x) *x = cx;
  if (y) *y = cy;
}

bool InputWarpCursor(int32_t x, int32_t y) {
  // Under the override the position is only stored, for InputGetCursorPosition to return; no
  // window is needed.
  if (CursorOverride) {
    CursorX = x;
    CursorY = y;
    return true;
  }
  SDL_Window* w = WindowHandle();
  if (!w) return false;
  SDL_WarpMouseInWindow(w, x, y);
  return true;
}

void InputPushRecord(int32_t device, uint32_t offset, uint32_t data) {
  if (ValidDevice(device)) Buffer(device, offset, data);
}

// Takes effect at the next InputDevicesOpen, which also stops at 16 joysticks in total.
void InputSetFakeJoysticks(int32_t count) { FakeJoysticks = std::clamp(count, 0, 64); }

void InputFakeJoystickAxis(int32_t joystick, int32_t axis, int32_t raw) { JoystickAxis(joystick, axis, raw); }

void InputFakeJoystickButton(int32_t joystick, int32_t button, bool down) { JoystickButton(joystick, button, down); }

void InputFakeJoystickHat(int32_t joystick, int32_t hat, uint8_t position) { JoystickHat(joystick, hat, position); }

void InputSetDeviceBroken(int32_t device, bool broken) {
  if (!ValidDevice(device)) return;
  // The acquired flag is left alone, so a device that was acquired can be read again as soon as
  // broken is cleared.
  Devices[device].broken = broken;
  if (broken) Flush(Devices[device]);
}

void InputMarkDeviceLost(int32_t device) {
  if (!ValidDevice(device)) return;
  Devices[device].acquired = false;
  Flush(Devices[device]);
}

void InputSetCursorOverride(bool on, int32_t x, int32_t y) {
  CursorOverride = on;
  CursorX = x;
  CursorY = y;
}

void InputSetKeyDown(int32_t vk, bool down) {
  if (vk < 0 || vk > 255) return;
  // Sets just this one code: the side-neutral key is not updated and no record is buffered.
  SetKey(static_cast<uint8_t>(vk), down);
}
