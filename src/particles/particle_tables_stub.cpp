// Placeholder until the particle motions are built.
#include "particles/particle_tables.h"

void SetParticleMoveTable() {}
