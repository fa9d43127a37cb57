// The sine table of the rotating blitters: entry i is trunc(360 sin(i degrees)),
// so the cosine of a whole-degree angle a (0..359) is entry a + 90.
#pragma once
#include <cstdint>

constexpr int32_t kSineTable360Size = 450;
extern int32_t SineTable360[kSineTable360Size];

void FillSineTable360();
