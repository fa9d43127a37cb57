// The draw functions of sprites, indexed by dDrawFn, in a 16-bit and a 32-bit set.
#pragma once
#include <cstdint>

constexpr int32_t kDrawTypeCount = 49;
using DrawTypeHandler = void (*)(int32_t e);

// The set in use, chosen once at start-up by the colour depth.
extern DrawTypeHandler DrawTypeTable[kDrawTypeCount];

void SetDrawTypeTable16();
void SetDrawTypeTable32();
// 32 selects the 32-bit set, any other depth the 16-bit set.
void SetDrawTypeTable(int32_t colorDepth);
