// The seed of the shared generator that the program keeps: applied again at
// every scene change and stored in input-record files.
#pragma once
#include <cstdint>

#include "system/system_state.h"

// RandomSeed, the seed last applied: system/system_state.h.

// Stores the seed (the clock's time when it is 0 or negative) and seeds the
// shared generator with it.
void SetProgramRandomSeed(int32_t seed);
// Seeds the shared generator with the stored seed again (scene unload).
void ApplyRandomSeed();
