// The shared empty handler, default entry of every dispatch table.
#pragma once
#include <cstdint>

inline void DoNothing(int32_t) {}
inline void DoNothing(int32_t, int32_t, int32_t) {}
inline void DoNothing(int32_t, int32_t, int32_t, int32_t, int32_t) {}
