// One particle of an emitter's slot ring, and the few emitter-record fields
// that size the ring. The slot layout is also the payload of the "SP"
// sections of save files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/byte_io.h"
#include "events/event_record.h"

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
  int32_t trail; // the slot's own trail handle; a stored value means nothing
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

// Emitter overlay of the event record (kinds 15 and 16).
constexpr size_t kEmitterRingSizeOffset = 8;     // int32 ringSize: slots in the ring
constexpr size_t kEmitterTrailLengthOffset = 12; // int32 trailLength: a trail holds trailLength + 1 points
constexpr size_t kEmitterClipOffset = 324;       // int32 x 4 clipLeft..clipBottom: the emitter's own clip
constexpr size_t kEmitterDrawClipOffset = 344;   // int32 x 4 drawClipLeft..drawClipBottom: the clip it draws with

inline bool IsParticleKind(int32_t kind) { return kind == kKindEmitter || kind == kKindParticleView; }
inline int32_t EmitterRingSize(const EventRecord& r) {
  return LoadI32(reinterpret_cast<const uint8_t*>(&r) + kEmitterRingSizeOffset);
}
inline int32_t EmitterTrailLength(const EventRecord& r) {
  return LoadI32(reinterpret_cast<const uint8_t*>(&r) + kEmitterTrailLengthOffset);
}
