// The frame-skip test of the event pass.
#pragma once
#include <cstdint>

// 1 when the time since the previous call exceeds 32 ms (sRfMode 0) or 18 ms.
int32_t IsFrameLate();
// Forgets the previous call: the next call measures from itself (the room's reset).
void ResetFrameLate();
