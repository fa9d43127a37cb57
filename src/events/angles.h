// The angle system: steps per circle, sine tables and small-vector angle grids.
// Step 0 points up (negative screen y) and steps grow clockwise; the unit
// vector of step k is (sin, -cos) of 2 pi k / AngleUnits.
#pragma once
#include <cstdint>

#include "events/events_state.h"

// AngleUnits and the values derived from it: events/events_state.h.

constexpr int32_t kSineTable256Size = 320;
constexpr int32_t kSineTable4096Size = 5120;
extern double SineTable256[kSineTable256Size];
extern double SineTable4096[kSineTable4096Size];

// One 255 x 255 grid per step count N = 128, 64, 32, 16, 8: entry
// (dy + 127) x 255 + (dx + 127) is the step of the vector (dx, dy).
constexpr int32_t kAngleGridSide = 255;
constexpr int32_t kAngleGridCount = 5;
extern uint8_t AngleGrids[kAngleGridCount][kAngleGridSide * kAngleGridSide];
// Grid index of N steps (128 -> 0 ... 8 -> 4); -1 for other N.
int32_t AngleGridIndex(int32_t steps);
// The step of (dx, dy), each in -127..127, on the grid of N steps; 0 outside.
int32_t AngleGridLookup(int32_t steps, int32_t dx, int32_t dy);

// Sets the units and the derived values. Only 256 and 4096 are accepted;
// any other value is refused and returns false, leaving the units unchanged.
bool SetAngleUnits(int32_t units);

// Fills one grid of (2r - 1)^2 bytes for N steps, and both sine tables.
void BuildAngleTables(uint8_t* grid, int32_t steps, int32_t r);
// Builds the sine tables and the five grids, as the engine initialisation does.
void BuildAllAngleTables();

// The step of the vector (dx, dy) on a circle of `steps` steps, rounded half
// away from zero, wrapped to 0..steps-1; 0 for a NaN component.
int32_t AngleOfInSteps(double dx, double dy, int32_t steps);
// The same on the circle of AngleUnits steps.
int32_t AngleOf(double dx, double dy);
// As AngleOf in single precision; `fallback` for the zero vector.
int32_t AngleOfOrDefault(float dx, float dy, int32_t fallback);
// sin and -cos of step k of the current circle (k masked).
double SinOfAngle(int32_t k);
double NegCosOfAngle(int32_t k);
