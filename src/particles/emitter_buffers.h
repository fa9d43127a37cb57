// The particle slot rings of the scene's emitters, kept in a side table beside
// the event table. The two pointer words of the overlay (ringSlots, a slot's
// trail) cannot hold a pointer: the table owns the rings and trails and the
// sizes they were allocated with, and every loop over a ring is bounded by
// those sizes, never by the record's fields, which scripts and record copies
// may change at any time.
#pragma once
#include <cstdint>

#include "particles/particle_slot.h"

struct FreeSlotMap;

// Most slots of one ring and points of one trail; an emitter asking for more
// gets no ring, as when the memory cannot be had.
constexpr int32_t kMaxRingSlots = 1 << 16;
constexpr int32_t kMaxTrailPoints = 1 << 12;
constexpr int64_t kMaxRingTrailPoints = int64_t{1} << 22;

// For every event of kind 15 or 16: a ring of ringSize free slots, each with a
// trail of trailLength + 1 points (negative sizes count as 0). The record's
// pointer words are cleared. liveCount and peakCount are left as they are.
// Returns the slots and trail points made (what the work costs); without the
// memory for the table itself there are no rings.
int64_t AllocEmitterBuffers();
// Releases every ring of the side table, whatever the events now hold.
void FreeEmitterBuffers();
// Frees and re-creates every emitter's buffers, as a record copy of kind 15
// or 16 needs; while an emitter update is running this waits until the
// outermost one ends, so that no update loses the ring it walks. Returns
// the slots and trail points made now (0 when the renewal waits).
int64_t RenewEmitterBuffers();
// Brackets of an emitter update or particle view draw (nested ones count).
void BeginEmitterUpdate();
void EndEmitterUpdate();

// The ring of an emitter or particle view: `size` slots, and for each slot
// its trail of `trailPoints` points (x, y pairs), with the map of its free
// slots. No ring: slots null, size 0.
struct ParticleRing {
  ParticleSlot* slots = nullptr;
  int32_t size = 0;
  float* const* trails = nullptr;  // trails[k]: 2 x trailPoints floats of slot k
  int32_t trailPoints = 0;
  FreeSlotMap* free = nullptr;
};

// The ring of event e as allocated; none for an event without one.
ParticleRing EmitterRing(int32_t e);

// Writes the age of slot `slot` of a ring. Every road that takes or frees a
// slot (an age becoming or leaving 0) goes through here, so that the ring's
// free map stays exact; other age changes may too.
void SetParticleAge(const ParticleRing& ring, int32_t slot, int32_t age);
// Rebuilds the free map of event e's ring from its slots' ages, after the
// slots were written whole (a save's load).
void RecountFreeSlots(int32_t e);
// Free slots of event e's ring (0 without a ring).
int32_t FreeSlotCount(int32_t e);
// The first free slot at or after slot `from` (0 to size - 1), wrapping
// around the ring, as its distance from `from` (0 to size - 1); -1 when the
// ring has no free slot.
int32_t DistanceToFreeSlot(const ParticleRing& ring, int32_t from);
