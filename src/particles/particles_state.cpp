/*
 * Defines the particle globals; both dispatch tables are zero-initialised, so their entries stay
 * null until a setter or ResetParticlesState fills them and must not be called before that.
 */
#include "particles/particles_state.h"

#include "particles/emitter_buffers.h"
#include "particles/particle_tables.h"

std::vector<EmitterBufferEntry> EmitterBufferTable;
int32_t EmitterUpdateDepth = 0;
bool EmitterRenewPending = false;
int32_t EmitterBurstDepth = 0;
ParticleRenderer ParticleRendererTable[kParticleRendererCount];
ParticleMotion ParticleMoveTable[kParticleMotionCount];

void ResetParticlesState() {
  FreeEmitterBuffers();
  EmitterUpdateDepth = 0;
  EmitterRenewPending = false;
  EmitterBurstDepth = 0;
  ClearParticleRenderers();
  ClearParticleMoveTable();
}
