/*
 * Allocates and hands out the rings in EmitterBufferTable, which holds one entry per event index.
 * AllocEmitterBuffers rebuilds the whole table from the records, and EmitterRing then answers from
 * the table alone. Begin and end calls count running updates in EmitterUpdateDepth; a renewal
 * asked for meanwhile only sets EmitterRenewPending and is carried out when the count returns to
 * 0.
 */
#include "particles/emitter_buffers.h"

#include <algorithm>

#include "events/event_table.h"
#include "particles/particles_state.h"

namespace {

// The entry of event e with the given sizes, all slots free and zeroed.
void AllocEntry(EmitterBufferEntry& entry, int32_t ringSize, int32_t trailLength) {
  const int32_t size = std::max(ringSize, 0);
  // trailLength + 1 in 64 bits: INT32_MAX must not wrap to a negative count.
  const int64_t points = std::max<int64_t>(int64_t{trailLength} + 1, 0);
  // Over a limit the entry stays empty, and EmitterRing reports no ring for it. 65536 slots of 65
  // points exceed the product limit although each number passes alone.
  if (size > kMaxRingSlots || points > kMaxTrailPoints || size * points > kMaxRingTrailPoints) return;
  entry.slots.assign(static_cast<size_t>(size), ParticleSlot{});
  entry.trailPoints = static_cast<int32_t>(points);
  entry.points.assign(static_cast<size_t>(size * points * 2), 0.0f);
  entry.trails.resize(static_cast<size_t>(size));
  // Taken after points has its final size, since growing it could move the floats. With 6 points
  // per trail, slot 2 starts at float 24.
  for (int32_t k = 0; k < size; ++k) entry.trails[static_cast<size_t>(k)] = entry.points.data() + int64_t{k} * points * 2;
}

}  // namespace

void AllocEmitterBuffers() {
  FreeEmitterBuffers();
  const int32_t count = EventCount();
  EmitterBufferTable.resize(static_cast<size_t>(count));
  for (int32_t e = 0; e < count; ++e) {
    EventRecord& r = Ev(e);
    if (!IsParticleKind(r.kind)) continue;
    EmitterRecord& em = AsEmitter(r);
    em.ringSlots = 0;
    AllocEntry(EmitterBufferTable[static_cast<size_t>(e)], em.ringSize, em.trailLength);
  }
}

void FreeEmitterBuffers() {
  EmitterBufferTable.clear();
  EmitterBufferTable.shrink_to_fit();
}

void RenewEmitterBuffers() {
  if (EmitterUpdateDepth > 0) {
    EmitterRenewPending = true;
    return;
  }
  EmitterRenewPending = false;
  AllocEmitterBuffers();
}

void BeginEmitterUpdate() { ++EmitterUpdateDepth; }

void EndEmitterUpdate() {
  if (EmitterUpdateDepth > 0) --EmitterUpdateDepth;
  if (EmitterUpdateDepth == 0 && EmitterRenewPending) RenewEmitterBuffers();
}

ParticleRing EmitterRing(int32_t e) {
  if (e < 0 || static_cast<size_t>(e) >= EmitterBufferTable.size()) return {};
  EmitterBufferEntry& entry = EmitterBufferTable[static_cast<size_t>(e)];
  if (entry.slots.empty()) return {};
  return {entry.slots.data(), static_cast<int32_t>(entry.slots.size()), entry.trails.data(), entry.trailPoints};
}
