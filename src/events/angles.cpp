#include "events/angles.h"

#include <cmath>
#include <numbers>

#include "common/trunc.h"

double SineTable256[kSineTable256Size];
double SineTable4096[kSineTable4096Size];
uint8_t AngleGrids[kAngleGridCount][kAngleGridSide * kAngleGridSide];

namespace {

// Rounds half away from zero, as the grid and AngleOf do. A NaN from script
// positions converts as the x86 instruction does (INT32_MIN), not undefined.
int64_t RoundHalfAway(double r) { return r >= 0 ? TruncToInt32(r + 0.5) : TruncToInt32(r - 0.5); }

int32_t WrapStep(int64_t k) {
  if (k < 0) k += AngleUnits;
  return static_cast<int32_t>(k);
}

}  // namespace

bool SetAngleUnits(int32_t units) {
  if (units != 256 && units != 4096) return false;
  AngleUnits = units;
  AngleMask = units - 1;
  AngleHalf = units / 2;
  RadiansPerStep = std::numbers::pi / (units * 0.5);
  RadiansPerStepF = static_cast<float>(static_cast<float>(std::numbers::pi) / (0.5f * static_cast<float>(units)));
  AngleShift = units == 4096 ? 4 : 0;
  return true;
}

int32_t AngleGridIndex(int32_t steps) {
  switch (steps) {
    case 128: return 0;
    case 64: return 1;
    case 32: return 2;
    case 16: return 3;
    case 8: return 4;
    default: return -1;
  }
}

int32_t AngleGridLookup(int32_t steps, int32_t dx, int32_t dy) {
  int32_t g = AngleGridIndex(steps);
  if (g < 0 || dx < -127 || dx > 127 || dy < -127 || dy > 127) return 0;
  return AngleGrids[g][(dy + 127) * kAngleGridSide + (dx + 127)];
}

namespace {

void FillSineTables() {
  for (int32_t k = 0; k < kSineTable256Size; ++k) SineTable256[k] = std::sin(k * std::numbers::pi * 0.0078125);
  for (int32_t k = 0; k < kSineTable4096Size; ++k) SineTable4096[k] = std::sin(k * std::numbers::pi * 0.00048828125);
}


}  // namespace

void BuildAngleTables(uint8_t* grid, int32_t steps, int32_t r) {
  const double step = std::numbers::pi / (steps * 0.5);
  size_t n = 0;
  // Row i is the vector with dy = -i, column k the one with dx = k.
  for (int32_t i = r - 1; i >= -(r - 1); --i)
    for (int32_t k = -(r - 1); k <= r - 1; ++k) {
      int64_t v = RoundHalfAway(std::atan2(static_cast<double>(k), static_cast<double>(i)) / step);
      if (v < 0) v += steps;
      grid[n++] = static_cast<uint8_t>(v);
    }
  FillSineTables();
}

// The five grids share their vectors: each angle is computed and divided
// once. The steps of 128, 64, ... 8 per circle are pi times 2^-6 ... 2^-2, so
// the quotient for each coarser grid is the finer one halved, exactly. atan2
// is odd in its first argument and the rounding is symmetric about 0, so the
// column of dx = -k holds the negated steps of the column of dx = k.
void BuildAllAngleTables() {
  constexpr int32_t kSteps[kAngleGridCount] = {128, 64, 32, 16, 8};
  const double step = std::numbers::pi / (kSteps[0] * 0.5);
  constexpr int32_t r = (kAngleGridSide + 1) / 2;
  size_t rowStart = 0;
  for (int32_t i = r - 1; i >= -(r - 1); --i, rowStart += kAngleGridSide) {
    const size_t centre = rowStart + static_cast<size_t>(r - 1);
    for (int32_t k = 0; k <= r - 1; ++k) {
      double q = std::atan2(static_cast<double>(k), static_cast<double>(i)) / step;
      for (int32_t g = 0; g < kAngleGridCount; ++g, q *= 0.5) {
        const int64_t v = RoundHalfAway(q);
        AngleGrids[g][centre + static_cast<size_t>(k)] = static_cast<uint8_t>(v < 0 ? v + kSteps[g] : v);
        AngleGrids[g][centre - static_cast<size_t>(k)] = static_cast<uint8_t>(-v < 0 ? -v + kSteps[g] : -v);
      }
    }
  }
  FillSineTables();
}

int32_t AngleOfInSteps(double dx, double dy, int32_t steps) {
  const double step = std::numbers::pi / (steps * 0.5);
  double r = std::atan2(dx, -dy) / step;
  if (std::isnan(r)) return 0;  // a NaN component from data has no direction
  int64_t k = RoundHalfAway(r);
  if (k < 0) k += steps;
  return static_cast<int32_t>(k);
}

int32_t AngleOf(double dx, double dy) { return AngleOfInSteps(dx, dy, AngleUnits); }

int32_t AngleOfOrDefault(float dx, float dy, int32_t fallback) {
  if (dx == 0.0f && dy == 0.0f) return fallback;
  float a = static_cast<float>(std::atan2(static_cast<double>(dx), -static_cast<double>(dy)));
  float r = a / RadiansPerStepF;
  if (std::isnan(r)) return 0;
  return WrapStep(RoundHalfAway(r));
}

double SinOfAngle(int32_t k) {
  if (AngleUnits == 4096) return SineTable4096[k & AngleMask];
  return SineTable256[k & AngleMask];
}

double NegCosOfAngle(int32_t k) {
  if (AngleUnits == 4096) return -SineTable4096[(k & AngleMask) + 1024];
  return -SineTable256[(k & AngleMask) + 64];
}
