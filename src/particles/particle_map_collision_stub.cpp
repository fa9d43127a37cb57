// Placeholder until particle map collision is built: particles pass through maps.
#include "particles/particle_map_collision.h"

void CollideParticleMap(int32_t e, int32_t slot, float oldX, float oldY) {
  (void)e;
  (void)slot;
  (void)oldX;
  (void)oldY;
}
