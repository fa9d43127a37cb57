#include "particles/particles_state.h"

#include "particles/emitter_buffers.h"
#include "particles/particle_tables.h"

ParticleRenderer ParticleRendererTable[kParticleRendererCount];

void ResetParticlesState() {
  FreeEmitterBuffers();
  SetEmitterRingLookup(nullptr);
  ClearParticleRenderers();
}
