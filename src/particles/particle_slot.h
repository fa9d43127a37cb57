// One particle of an emitter's slot ring, and the few emitter-record fields
// that size the ring. The slot layout is also the payload of the "SP"
// sections of save files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "particles/emitter_record.h"

struct ParticleSlot {
  int32_t age;   // 0 free; 1..particleLife alive; negative while the trail drains
  float x;       // position, emitter coordinates
  float y;
  float sizeX;   // 1.0, or the template sprite's cel size
  float sizeY;
  float vx;      // velocity per frame
  float vy;
  float angle;   // heading in angle steps
  float speed;   // pixels per frame
  int32_t trail; // unused: trails live in the side table (written 0 in saves)
};
static_assert(sizeof(ParticleSlot) == 40);
static_assert(offsetof(ParticleSlot, age) == 0);
static_assert(offsetof(ParticleSlot, x) == 4);
static_assert(offsetof(ParticleSlot, y) == 8);
static_assert(offsetof(ParticleSlot, sizeX) == 12);
static_assert(offsetof(ParticleSlot, sizeY) == 16);
static_assert(offsetof(ParticleSlot, vx) == 20);
static_assert(offsetof(ParticleSlot, vy) == 24);
static_assert(offsetof(ParticleSlot, angle) == 28);
static_assert(offsetof(ParticleSlot, speed) == 32);
static_assert(offsetof(ParticleSlot, trail) == 36);

// Offsets of the overlay fields that other rooms address by byte.
constexpr size_t kEmitterRingSizeOffset = offsetof(EmitterRecord, ringSize);
constexpr size_t kEmitterTrailLengthOffset = offsetof(EmitterRecord, trailLength);
constexpr size_t kEmitterClipOffset = offsetof(EmitterRecord, clipLeft);
constexpr size_t kEmitterDrawClipOffset = offsetof(EmitterRecord, drawClipLeft);

inline int32_t EmitterRingSize(const EventRecord& r) { return AsEmitter(r).ringSize; }
inline int32_t EmitterTrailLength(const EventRecord& r) { return AsEmitter(r).trailLength; }
