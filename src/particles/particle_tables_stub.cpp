// Placeholder until the particle renderers and motions are built.
#include "particles/particle_tables.h"

void SetParticleRenderers16() {}
void SetParticleRenderers32() {}
void SetParticleMoveTable() {}
