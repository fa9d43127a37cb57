// Constant direction tables of the fixed-step velocity commands: for N = 128,
// 64, 32, 16 and 8 steps, x[k] = trunc(sin(2 pi k / N) x 10000) and
// y[k] = trunc(-cos(2 pi k / N) x 10000); a command uses an entry x 0.0001.
#pragma once
#include <cstdint>

struct StepVectorTable {
  int32_t steps;
  const int32_t* x;
  const int32_t* y;
};

constexpr int32_t kStepVectorTableCount = 5;
// In the order 128, 64, 32, 16, 8.
extern const StepVectorTable StepVectorTables[kStepVectorTableCount];

// The table of N steps; nullptr for any other N.
const StepVectorTable* FindStepVectorTable(int32_t steps);
