// The particle slot rings of the scene's emitters, kept in a side table beside
// the event table. The two pointer words of the overlay (ringSlots, a slot's
// trail) cannot hold a pointer: the table owns the rings and trails and the
// sizes they were allocated with, and every loop over a ring is bounded by
// those sizes, never by the record's fields, which scripts and record copies
// may change at any time.
#pragma once
#include <cstdint>

#include "particles/particle_slot.h"

// Most slots of one ring and points of one trail; an emitter asking for more
// gets no ring, as when the memory cannot be had.
constexpr int32_t kMaxRingSlots = 1 << 16;
constexpr int32_t kMaxTrailPoints = 1 << 12;
constexpr int64_t kMaxRingTrailPoints = int64_t{1} << 22;

// For every event of kind 15 or 16: a ring of ringSize free slots, each with a
// trail of trailLength + 1 points (negative sizes count as 0). The record's
// pointer words are cleared. liveCount and peakCount are left as they are.
void AllocEmitterBuffers();
// Releases every ring of the side table, whatever the events now hold.
void FreeEmitterBuffers();
// Frees and re-creates every emitter's buffers, as a record copy of kind 15
// or 16 needs; while an emitter update is running this waits until the
// outermost one ends, so that no update loses the ring it walks.
void RenewEmitterBuffers();
// Brackets of an emitter update or particle view draw (nested ones count).
void BeginEmitterUpdate();
void EndEmitterUpdate();

// The ring of an emitter or particle view: `size` slots, and for each slot
// its trail of `trailPoints` points (x, y pairs). No ring: slots null, size 0.
struct ParticleRing {
  ParticleSlot* slots = nullptr;
  int32_t size = 0;
  float* const* trails = nullptr;  // trails[k]: 2 x trailPoints floats of slot k
  int32_t trailPoints = 0;
};

// The ring of event e as allocated; none for an event without one.
ParticleRing EmitterRing(int32_t e);
