// Placeholder until the particle slots are built: emitters hold no buffers.
#include "particles/emitter_buffers.h"

void AllocEmitterBuffers() {}
void FreeEmitterBuffers() {}
