// The particles room's state: the emitters' slot rings, kept by
// emitter_buffers, and the renderer table in use. ResetParticlesState frees
// the rings, puts the built-in ring lookup back and empties the table.
#pragma once
#include <cstdint>

// The particle drawing styles, indexed by particleRenderer (particles/particle_renderers.h).
constexpr int32_t kParticleRendererCount = 30;
using ParticleRenderer = void (*)(int32_t owner, int32_t slot, int32_t style);
extern ParticleRenderer ParticleRendererTable[kParticleRendererCount];

void ResetParticlesState();
