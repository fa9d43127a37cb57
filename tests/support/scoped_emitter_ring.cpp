/*
 * Turns an event into an emitter with allocated buffers while the object lives, looking the ring
 * up afresh on each slot access.
 */
#include "support/scoped_emitter_ring.h"

#include "events/event_table.h"
#include "particles/emitter_record.h"

ScopedEmitterRing::ScopedEmitterRing(int32_t e, int32_t size) : event(e), slots{e} {
  EventRecord& r = Ev(e);
  if (!IsParticleKind(r.kind)) r.kind = kKindEmitter;
  AsEmitter(r).ringSize = size;
  AllocEmitterBuffers();
}

ScopedEmitterRing::~ScopedEmitterRing() { FreeEmitterBuffers(); }

ParticleSlot& ScopedEmitterRing::Slots::operator[](size_t k) const {
  static ParticleSlot scratch;
  ParticleRing ring = EmitterRing(event);
  // Each miss resets the shared scratch slot, so earlier writes to it don't linger.
  if (!ring.slots || k >= static_cast<size_t>(ring.size)) return scratch = ParticleSlot{};
  return ring.slots[k];
}
