/*
 * Runs a linear congruential generator on one shared state; from the initial 1 it first draws 41.
 */
#include "common/random.h"

namespace {
uint32_t gRandomState = 1;
}

void SeedRandom(uint32_t seed) { gRandomState = seed; }

int32_t DrawRandom() {
  gRandomState = gRandomState * 214013u + 2531011u;
  return static_cast<int32_t>((gRandomState >> 16) & 32767u);
}

uint32_t RandomState() { return gRandomState; }
