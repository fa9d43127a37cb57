// The dispatch tables of particles: renderers by colour depth and motions.
#pragma once

// ParticleRendererTable with the 16-bit or the 32-bit renderers (16 to 19,
// the template sprites, serve both).
void SetParticleRenderers16();
void SetParticleRenderers32();
// Every renderer entry DoNothing (frames whose drawing is skipped).
void ClearParticleRenderers();
void SetParticleMoveTable();
// Every motion entry DoNothing.
void ClearParticleMoveTable();
