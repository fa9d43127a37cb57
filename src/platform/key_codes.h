// Key codes in the engine's terms: DirectInput key codes for the buffered
// keyboard records, Windows virtual-key codes for the window's key messages
// and the key-state table.
#pragma once
#include <SDL_scancode.h>
#include <cstdint>

// DirectInput key codes the engine reads.
enum : uint8_t {
  kDikEscape = 1,
  kDikReturn = 28,
  kDikLeftShift = 42,
  kDikZ = 44,
  kDikX = 45,
  kDikC = 46,
  kDikSpace = 57,
  kDikUp = 200,
  kDikLeft = 203,
  kDikRight = 205,
  kDikDown = 208,
};

// Virtual-key codes the engine tests.
enum : uint8_t {
  kVkLButton = 0x01,
  kVkRButton = 0x02,
  kVkMButton = 0x04,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkF4 = 0x73,
  kVkF10 = 0x79,
  kVkLShift = 0xA0,
  kVkRShift = 0xA1,
  kVkLControl = 0xA2,
  kVkRControl = 0xA3,
  kVkLMenu = 0xA4,
  kVkRMenu = 0xA5,
};

// 0 when the key has no DirectInput code / virtual-key code.
uint8_t ScancodeToDik(SDL_Scancode scancode);
uint8_t ScancodeToVk(SDL_Scancode scancode);
// The side-neutral virtual key of a sided one (VK_LSHIFT -> VK_SHIFT), else 0.
uint8_t NeutralVk(uint8_t vk);
