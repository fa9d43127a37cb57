// One emitter's slot ring standing in for the particle room's: while it
// lives, EmitterRing gives its slots for its event and no ring for others.
#pragma once
#include <cstdint>
#include <vector>

#include "particles/emitter_buffers.h"

class ScopedFakeEmitterRing {
 public:
  ScopedFakeEmitterRing(int32_t event, int32_t size);
  ~ScopedFakeEmitterRing();
  ScopedFakeEmitterRing(const ScopedFakeEmitterRing&) = delete;
  ScopedFakeEmitterRing& operator=(const ScopedFakeEmitterRing&) = delete;

  int32_t event;
  std::vector<ParticleSlot> slots;
};
