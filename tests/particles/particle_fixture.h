// Fixture of the particle tests: the command fixture's zeroed event table,
// with helpers that make emitters, allocate their rings and place particles.
#pragma once
#include <gtest/gtest.h>

#include "particles/emitter_buffers.h"
#include "particles/emitter_record.h"
#include "script/commands/command_fixture.h"

class ParticleFixture : public CommandFixture {
 protected:
  // Event e as an emitter (or view) with a ring of `slots` and trails of
  // trailLength + 1 points; call AllocEmitterBuffers once all are made.
  static EmitterRecord& MakeEmitter(int32_t e, int32_t slots, int32_t trailLength, int32_t kind = kKindEmitter) {
    EventRecord& r = E(e);
    r.kind = kind;
    r.cNowSt = kStateRunning;
    EmitterRecord& em = AsEmitter(r);
    em.ringSize = slots;
    em.trailLength = trailLength;
    em.particleLife = 100;
    return em;
  }
  static EmitterRecord& Em(int32_t e) { return AsEmitter(E(e)); }
  static ParticleSlot& Slot(int32_t e, int32_t s) { return EmitterRing(e).slots[s]; }
  // Trail point i of a slot.
  static float* Point(int32_t e, int32_t s, int32_t i) { return EmitterRing(e).trails[s] + 2 * i; }
  // A live particle at (x, y) of the given age whose trail lies wholly on it.
  static ParticleSlot& Place(int32_t e, int32_t s, float x, float y, int32_t age = 2) {
    ParticleSlot& p = Slot(e, s);
    p = ParticleSlot{};
    SetParticleAge(EmitterRing(e), s, age);
    p.x = x;
    p.y = y;
    p.sizeX = p.sizeY = 1.0f;
    const ParticleRing ring = EmitterRing(e);
    for (int32_t i = 0; i < ring.trailPoints; ++i) {
      Point(e, s, i)[0] = x;
      Point(e, s, i)[1] = y;
    }
    return p;
  }
};
