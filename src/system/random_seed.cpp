/*
 * Stores the seed before applying it, so that ApplyRandomSeed can later restart the same sequence.
 */
#include "system/random_seed.h"

#include <ctime>

#include "common/random.h"

void SetProgramRandomSeed(int32_t seed) {
  if (seed <= 0) seed = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
  RandomSeed = seed;
  ApplyRandomSeed();
}

void ApplyRandomSeed() { SeedRandom(static_cast<uint32_t>(RandomSeed)); }
