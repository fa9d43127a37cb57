// Particle collision with a tile map layer (motions 3 and 6).
#pragma once
#include <cstdint>

// Slot `slot` of emitter e has moved from (oldX, oldY); collides it with the
// map layer event mapEvent and applies the emitter's map reaction.
void CollideParticleMap(int32_t e, int32_t slot, float oldX, float oldY);
