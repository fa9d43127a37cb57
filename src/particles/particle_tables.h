// The dispatch tables of particles: renderers by colour depth and motions.
#pragma once

void SetParticleRenderers16();
void SetParticleRenderers32();
void SetParticleMoveTable();
