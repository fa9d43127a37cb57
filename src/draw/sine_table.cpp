/*
 * Computes the table at run time; its entries stay zero until the first fill.
 */
#include "draw/sine_table.h"

#include <cmath>
#include <numbers>

#include "common/trunc.h"

int32_t SineTable360[kSineTable360Size];

void FillSineTable360() {
  for (int32_t i = 0; i < kSineTable360Size; ++i)
    SineTable360[i] = TruncToInt32(std::sin(i * std::numbers::pi / 180.0) * 360.0);
}
