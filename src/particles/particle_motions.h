// The 13 particle motions of ParticleMoveTable, each given the emitter's event
// index and a slot of its ring.
#pragma once
#include <cstdint>

void MoveParticleStraight(int32_t e, int32_t slot);    // 1
void MoveParticleAccel(int32_t e, int32_t slot);       // 2
void MoveParticleAccelMap(int32_t e, int32_t slot);    // 3
void MoveParticleSteer(int32_t e, int32_t slot);       // 4
void MoveParticleRandom(int32_t e, int32_t slot);      // 5
void MoveParticleRandomMap(int32_t e, int32_t slot);   // 6
void MoveParticleChaseY(int32_t e, int32_t slot);      // 7
void MoveParticleChaseX(int32_t e, int32_t slot);      // 8
void MoveParticleChaseXY(int32_t e, int32_t slot);     // 9
void MoveParticleHoming(int32_t e, int32_t slot);      // 10
void MoveParticleCommands(int32_t e, int32_t slot);    // 12: a script per particle on the spare record
