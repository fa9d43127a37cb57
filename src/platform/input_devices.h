// Input devices in the engine's terms: a keyboard, a mouse and up to 16
// joysticks, each with a buffer of 256 records filled from SDL events while
// the device is acquired, read once per frame; plus the virtual-key state
// table and the cursor position.
#pragma once
#include <SDL_events.h>
#include <cstdint>

// One buffered record: the device object's offset, its data, the time stamp
// (clock milliseconds) and a sequence number counting across all devices.
struct InputRecord {
  uint32_t offset;
  uint32_t data;
  uint32_t timeStamp;
  uint32_t sequence;
};
static_assert(sizeof(InputRecord) == 16);

constexpr int32_t kInputBufferRecords = 256;
constexpr int32_t kMaxJoysticks = 16;

// Device numbers: keyboard, mouse, then joystick i at kFirstJoystickDevice + i.
enum : int32_t { kKeyboardDevice = 0, kMouseDevice = 1, kFirstJoystickDevice = 2, kInputDeviceSlots = 18 };

enum InputResult : int32_t {
  kInputOk = 0,
  kInputNotAcquired = 1,
  kInputLost = 2,  // input was lost (the device went away or was taken): acquire again
  kInputNoDevice = 3,
};

// Keyboard records: offset = DirectInput key code, data 0x80 pressed, 0 released.
// Mouse record offsets: axes carry relative motion (int32), buttons 0x80 / 0.
enum : uint32_t { kMouseX = 0, kMouseY = 4, kMouseWheel = 8, kMouseButton0 = 12 };
constexpr int32_t kWheelDelta = 120;
// Joystick record offsets: axes and sliders in the range set for them, points
// of view in hundredths of degrees clockwise from up (0xFFFFFFFF centred),
// buttons 0x80 / 0.
enum : uint32_t {
  kJoyX = 0,
  kJoyY = 4,
  kJoyZ = 8,
  kJoyRx = 12,
  kJoyRy = 16,
  kJoyRz = 20,
  kJoySlider0 = 24,
  kJoySlider1 = 28,
  kJoyPov0 = 32,  // four points of view: 32, 36, 40, 44
  kJoyButton0 = 48,  // 32 buttons: 48..79
};
constexpr int32_t kJoyAxes = 8;  // X, Y, Z, Rx, Ry, Rz, slider 0, slider 1
constexpr int32_t kJoyPovs = 4;
constexpr int32_t kJoyButtons = 32;
constexpr uint32_t kPovCentred = 0xFFFFFFFFu;

// Opens the keyboard and mouse and every attached joystick (at most 16); all
// unacquired. Joystick axes start with range 0..65535 and no dead zone.
bool InputDevicesOpen();
void InputDevicesClose();
bool InputDevicesAreOpen();
int32_t InputJoystickCount();
bool InputDeviceExists(int32_t device);

InputResult InputAcquire(int32_t device);
void InputUnacquire(int32_t device);
// Moves up to `max` buffered records into `out` (oldest first).
InputResult InputReadBuffer(int32_t device, InputRecord* out, int32_t max, int32_t* read);
// Brings a joystick's state up to date (the events are already buffered).
void InputPollDevice(int32_t device);
// Re-reads every joystick's state (after a change of the configuration).
void InputRefreshJoysticks();

// Joystick axis properties by axis number 0..7 (X .. slider 1); dead zone in
// hundredths of a percent of the half range (0..10000).
void InputSetJoystickDeadZone(int32_t device, int32_t axis, int32_t deadZone);
void InputSetJoystickRange(int32_t device, int32_t axis, int32_t minimum, int32_t maximum);
// An SDL axis value -32768..32767 in a range with a dead zone; values inside
// the dead zone give the centre, the rest is scaled from its edge to the ends.
int32_t ScaleJoystickAxis(int32_t raw, int32_t deadZone, int32_t minimum, int32_t maximum);
// The point of view of an SDL hat position.
uint32_t HatToPov(uint8_t hat);

// Every SDL event the window takes passes through here.
void InputDevicesHandleEvent(const SDL_Event& event);

// The key-state table by virtual-key code: bit 15 while down, bit 0 toggled
// at every press (GetKeyState).
int16_t GetKeyState(int32_t vk);

// The cursor position in client pixels, and moving it.
void InputGetCursorPosition(int32_t* x, int32_t* y);
bool InputWarpCursor(int32_t x, int32_t y);

// Test hooks.
void InputPushRecord(int32_t device, uint32_t offset, uint32_t data);
void InputSetFakeJoysticks(int32_t count);  // joysticks without hardware, opened after the real ones
void InputFakeJoystickAxis(int32_t joystick, int32_t axis, int32_t raw);
void InputFakeJoystickButton(int32_t joystick, int32_t button, bool down);
void InputFakeJoystickHat(int32_t joystick, int32_t hat, uint8_t position);
void InputSetDeviceBroken(int32_t device, bool broken);  // acquire and read fail from now on
void InputMarkDeviceLost(int32_t device);                // loses the buffer; acquire again to read
void InputSetCursorOverride(bool on, int32_t x, int32_t y);
void InputSetKeyDown(int32_t vk, bool down);
