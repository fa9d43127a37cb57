// Emission: bursts of particles into the free slots of an emitter's ring.
#pragma once
#include <cstdint>

#include "particles/particle_slot.h"

// Deepest chain of bursts fired from bursts (child emitters, death emitters
// fired during a burst); deeper bursts emit nothing.
constexpr int32_t kMaxEmitterChainDepth = 8;

// One burst of emitter e (an absolute event index; nothing for one outside
// the table). The kind is not tested: callers that must test it do.
void EmitParticleBurst(int32_t e);
// Fills free slot `slot` of emitter e's ring with a new particle.
void SpawnParticle(int32_t e, int32_t slot);
// Fires emitter `target` at (x, y) with `count` particles, as child, death and
// hit emitters are fired: only when it is an event of kind 15 or 16 with a
// ring. Flag bit 0 sets its emitAngle to `angle`, bit 1 its emitSpeed to `speed`.
void FireEmitterAt(int32_t target, int32_t x, int32_t y, int32_t count, int32_t flags, int32_t angle, int32_t speed);
// Fires emitter `target` at particle p with `count` particles, as the map and
// hit reactions do: flag bit 0 aims it along p's velocity, bit 1 gives it p's
// stored speed.
void FireEmitterAtParticle(int32_t target, int32_t count, int32_t flags, const ParticleSlot& p);
// (start - end) / n in whole-number division toward zero, as a float (a
// trail step); 0 for n 0.
float PointStep(int32_t start, int32_t end, int64_t n);
// (start - end) / life in float division (an age step); a life of 0 gives 0.
float AgeStep(int32_t start, int32_t end, int32_t life);
// Emitter fields changed by integer steps wrap as 32-bit values do.
inline int32_t AddWrapped(int32_t a, int64_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(static_cast<uint64_t>(b)));
}
