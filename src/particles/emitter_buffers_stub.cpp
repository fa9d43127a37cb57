// Placeholder until the particle slots are built: emitters hold no buffers.
#include "particles/emitter_buffers.h"

namespace {

ParticleRing NoRing(int32_t) { return {}; }

EmitterRingLookup Lookup = NoRing;

}  // namespace

void AllocEmitterBuffers() {}
void FreeEmitterBuffers() {}

ParticleRing EmitterRing(int32_t e) { return Lookup(e); }

void SetEmitterRingLookup(EmitterRingLookup lookup) { Lookup = lookup ? lookup : NoRing; }
