// Collision of particles with the tile map of a map-layer event: push-out,
// bounce with restitution and friction, floor and ceiling slopes of the map
// attributes, and the emitter's map reaction.
#pragma once
#include <cstdint>

// Side bits of a contact: the side of the particle on which the solid cell
// lies, and the slopes touched.
enum ParticleMapSide : int32_t {
  kMapSideAbove = 1,
  kMapSideRight = 2,
  kMapSideBelow = 4,
  kMapSideLeft = 8,
  kMapSideFloorSlope = 0x10,
  kMapSideCeilingSlope = 0x20,
};

// Collides slot `slot` of emitter e, which moved this frame from (oldX, oldY),
// with the map of e's mapEvent (a map layer, kind 12; anything else, an
// unloaded map number or a slot outside the ring does nothing). Changes the
// slot's position, velocity, heading and age in place.
void CollideParticleMap(int32_t e, int32_t slot, float oldX, float oldY);
