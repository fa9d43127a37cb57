// Float-to-integer conversion with x86 truncation semantics.
#pragma once
#include <cstdint>

// Truncates toward zero; NaN and values outside the int32 range give INT32_MIN,
// as the x86 conversion instruction does. Every conversion of script or file
// data goes through here: a plain cast is undefined for those values.
inline int32_t TruncToInt32(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}
