// Widening of colour channels between pixel formats.
#pragma once
#include <cstdint>

// Widens an n-bit channel value to 8 bits by bit replication, so that the
// largest n-bit value becomes 255 and 0 stays 0 (5-bit 31 gives 255, 16 gives
// 132). Wider channels keep their top 8 bits.
inline uint8_t WidenChannel(uint32_t value, int32_t bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return static_cast<uint8_t>(value >> (bits - 8));
  value &= (1u << bits) - 1;
  uint32_t out = 0;
  int32_t filled = 0;
  while (filled < 8) {
    out = out << bits | value;
    filled += bits;
  }
  return static_cast<uint8_t>(out >> (filled - 8));
}
