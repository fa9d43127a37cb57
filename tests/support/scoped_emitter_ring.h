// Makes event `event` a particle emitter with a ring of `size` slots (real
// emitter buffers) for as long as it lives; `slots[k]` is slot k of the ring
// the event has at the time of the call, so it follows a ring that a load or
// a scene change made anew.
#pragma once
#include <cstddef>
#include <cstdint>

#include "particles/emitter_buffers.h"

class ScopedEmitterRing {
 public:
  ScopedEmitterRing(int32_t event, int32_t size);
  ~ScopedEmitterRing();
  ScopedEmitterRing(const ScopedEmitterRing&) = delete;
  ScopedEmitterRing& operator=(const ScopedEmitterRing&) = delete;

  struct Slots {
    int32_t event;
    // Slot k, or a scratch slot when the event has no such slot.
    ParticleSlot& operator[](size_t k) const;
  };

  int32_t event;
  Slots slots;
};
