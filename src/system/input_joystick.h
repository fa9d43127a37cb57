// The joystick records read by the game (saved whole in save files), their
// button assignment masks, and the key hold counters.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t kJoystickRecords = 7;  // record j (1..6) is fed by joystick j - 1; record 0 never
constexpr int32_t kJoystickRecordButtons = 12;

struct JoystickRecord {
  int32_t axes[10];                                // X, Y, Z, Rx, Ry, Rz, slider 0, slider 1, POV 0, POV 1
  int32_t logicalButtons[kJoystickRecordButtons];  // buttons 1..12: 1 held, 0 released
  int32_t physicalButtons[kJoystickRecordButtons]; // buttons 0..11 (codes 560..571)
  int32_t masks[kJoystickRecordButtons];           // bit n of mask k: physical k drives logical n + 1
};
static_assert(sizeof(JoystickRecord) == 184);
static_assert(offsetof(JoystickRecord, logicalButtons) == 40);
static_assert(offsetof(JoystickRecord, physicalButtons) == 88);
static_assert(offsetof(JoystickRecord, masks) == 136);

extern JoystickRecord JoystickTable[kJoystickRecords];

// Consecutive frames each input has been held (0 when released).
enum : int32_t {
  kHoldUp,
  kHoldRight,
  kHoldDown,
  kHoldLeft,
  kHoldSpace,
  kHoldButton1,
  kHoldButton2,
  kHoldButton3,
  kHoldButton4,
  kHoldCounterCount
};
extern int32_t KeyHoldCounters[kHoldCounterCount];

// Every logical button whose bit is set in the mask of physical button k of
// record j := value. Indexes out of range do nothing.
void SetJoystickButton(int32_t j, int32_t k, int32_t value);
// The start-up defaults: X, Y and the logical buttons 0, mask k = 1 << k.
void SetJoystickDefaults();
// At a scene change: X, Y and the logical buttons of every record := 0.
void ClearJoystickMotion();
// Re-reads the joysticks after a change of their configuration.
void ResetJoysticks();
