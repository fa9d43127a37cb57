/*
 * Answers ring lookups from the one live object, found through a file-wide pointer, so only one
 * can be in use at a time. Its destructor removes the lookup.
 */
#include "support/fake_emitter_ring.h"

namespace {

ScopedFakeEmitterRing* Current = nullptr;

ParticleRing Lookup(int32_t e) {
  if (!Current || e != Current->event) return {};
  return {Current->slots.data(), static_cast<int32_t>(Current->slots.size()), nullptr, 0};
}

}  // namespace

ScopedFakeEmitterRing::ScopedFakeEmitterRing(int32_t e, int32_t size)
    : event(e), slots(static_cast<size_t>(size), ParticleSlot{}) {
  Current = this;
  SetEmitterRingLookup(Lookup);
}

ScopedFakeEmitterRing::~ScopedFakeEmitterRing() {
  Current = nullptr;
  SetEmitterRingLookup(nullptr);
}
