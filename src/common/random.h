// The one pseudo-random generator of the system. Scripts, particles and raster
// effects draw from it in a fixed order, and the input record commands reseed it
// so that a replay draws the same numbers.
#pragma once
#include <cstdint>

// state := seed
void SeedRandom(uint32_t seed);
// state := state * 214013 + 2531011 (mod 2^32); returns (state >> 16) & 32767.
int32_t DrawRandom();
// Current state, for tests and for saving.
uint32_t RandomState();

constexpr int32_t kRandomMax = 32767;
