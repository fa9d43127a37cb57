// The particle slot rings of the scene's emitters, kept beside the event table.
#pragma once
#include <cstdint>

#include "particles/particle_slot.h"

// Creates the ring and trails of every emitter of the event table.
void AllocEmitterBuffers();
// Releases them.
void FreeEmitterBuffers();

// The ring of an emitter or particle view: `size` slots, and for each slot
// its trail of `trailPoints` points (x, y pairs). No ring: slots null, size 0.
struct ParticleRing {
  ParticleSlot* slots = nullptr;
  int32_t size = 0;
  float* const* trails = nullptr;  // trails[k]: 2 x trailPoints floats of slot k
  int32_t trailPoints = 0;
};

// The ring of event e; none for an event without one.
ParticleRing EmitterRing(int32_t e);

// Where EmitterRing looks the rings up; tests install their own, and nullptr
// puts the built-in lookup back.
using EmitterRingLookup = ParticleRing (*)(int32_t e);
void SetEmitterRingLookup(EmitterRingLookup lookup);
