#include "particles/particles_state.h"

#include "particles/emitter_buffers.h"

void ResetParticlesState() {
  FreeEmitterBuffers();
  SetEmitterRingLookup(nullptr);
}
