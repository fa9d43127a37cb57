#include "particles/emitter_buffers.h"

#include <algorithm>
#include <bit>
#include <new>

#include "events/event_table.h"
#include "particles/particles_state.h"

namespace {

constexpr int32_t kWordBits = 64;

void MarkFree(FreeSlotMap& f, int32_t slot) {
  const int32_t w = slot / kWordBits;
  f.words[static_cast<size_t>(w)] |= uint64_t{1} << (slot % kWordBits);
  f.summary[static_cast<size_t>(w / kWordBits)] |= uint64_t{1} << (w % kWordBits);
  ++f.count;
}

void MarkTaken(FreeSlotMap& f, int32_t slot) {
  const int32_t w = slot / kWordBits;
  uint64_t& word = f.words[static_cast<size_t>(w)];
  word &= ~(uint64_t{1} << (slot % kWordBits));
  if (word == 0) f.summary[static_cast<size_t>(w / kWordBits)] &= ~(uint64_t{1} << (w % kWordBits));
  --f.count;
}

// A map of `size` slots, every one free.
void ClearFreeMap(FreeSlotMap& f, int32_t size) {
  const int32_t words = (size + kWordBits - 1) / kWordBits;
  f.words.assign(static_cast<size_t>(words), 0);
  f.summary.assign(static_cast<size_t>((words + kWordBits - 1) / kWordBits), 0);
  f.count = 0;
}

// The first set bit at or after bit `from` of `bits` (n words), or -1.
int64_t NextSetBit(const std::vector<uint64_t>& bits, int64_t from) {
  int64_t w = from / kWordBits;
  if (w >= static_cast<int64_t>(bits.size())) return -1;
  uint64_t m = bits[static_cast<size_t>(w)] & (~uint64_t{0} << (from % kWordBits));
  while (m == 0) {
    if (++w >= static_cast<int64_t>(bits.size())) return -1;
    m = bits[static_cast<size_t>(w)];
  }
  return w * kWordBits + std::countr_zero(m);
}

// The first free slot at or after `from`, not wrapping, or -1.
int64_t NextFree(const FreeSlotMap& f, int64_t from) {
  const int64_t w = from / kWordBits;
  if (w >= static_cast<int64_t>(f.words.size())) return -1;
  const uint64_t m = f.words[static_cast<size_t>(w)] & (~uint64_t{0} << (from % kWordBits));
  if (m != 0) return w * kWordBits + std::countr_zero(m);
  // The words after it, found through the summary: a ring of kMaxRingSlots
  // has 16 summary words.
  const int64_t next = NextSetBit(f.summary, w + 1);
  if (next < 0) return -1;
  return next * kWordBits + std::countr_zero(f.words[static_cast<size_t>(next)]);
}

// The bytes of a ring of `size` slots with trails of `points` points: slots,
// trail points, trail pointers and the free map.
int64_t EmitterEntryBytes(int64_t size, int64_t points) {
  const int64_t words = (size + kWordBits - 1) / kWordBits;
  return size * static_cast<int64_t>(sizeof(ParticleSlot) + sizeof(float*)) +
         size * points * 2 * static_cast<int64_t>(sizeof(float)) +
         (words + (words + kWordBits - 1) / kWordBits) * static_cast<int64_t>(sizeof(uint64_t));
}

// The entry of event e with the given sizes, all slots free and zeroed; an
// entry without a ring when the sizes pass the bounds or the memory cannot
// be had.
void AllocEntry(EmitterBufferEntry& entry, int32_t ringSize, int32_t trailLength) {
  const int32_t size = std::max(ringSize, 0);
  // trailLength + 1 in 64 bits: INT32_MAX must not wrap to a negative count.
  const int64_t points = std::max<int64_t>(int64_t{trailLength} + 1, 0);
  if (size > kMaxRingSlots || points > kMaxTrailPoints || size * points > kMaxRingTrailPoints) return;
  // The scene's rings and trails together stay within the account's bound:
  // an emitter past it gets no ring.
  if (!entry.memory.Resize(MemoryKind::Emitters, EmitterEntryBytes(size, points))) return;
  try {
    ThrowIfAllocationForced(MemoryKind::Emitters);
    entry.slots.assign(static_cast<size_t>(size), ParticleSlot{});
    entry.trailPoints = static_cast<int32_t>(points);
    entry.points.assign(static_cast<size_t>(size * points * 2), 0.0f);
    entry.trails.resize(static_cast<size_t>(size));
    ClearFreeMap(entry.free, size);
  } catch (const std::bad_alloc&) {
    entry = EmitterBufferEntry{};
    return;
  }
  for (int32_t k = 0; k < size; ++k) {
    entry.trails[static_cast<size_t>(k)] = entry.points.data() + int64_t{k} * points * 2;
    MarkFree(entry.free, k);
  }
}

}  // namespace

int64_t AllocEmitterBuffers() {
  FreeEmitterBuffers();
  const int32_t count = EventCount();
  try {
    EmitterBufferTable.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    FreeEmitterBuffers();
  }
  int64_t made = 0;
  for (int32_t e = 0; e < count; ++e) {
    EventRecord& r = Ev(e);
    if (!IsParticleKind(r.kind)) continue;
    EmitterRecord& em = AsEmitter(r);
    em.ringSlots = 0;
    if (static_cast<size_t>(e) >= EmitterBufferTable.size()) continue;
    EmitterBufferEntry& entry = EmitterBufferTable[static_cast<size_t>(e)];
    AllocEntry(entry, em.ringSize, em.trailLength);
    made += static_cast<int64_t>(entry.slots.size()) * (1 + entry.trailPoints);
  }
  return made;
}

void FreeEmitterBuffers() {
  EmitterBufferTable.clear();
  EmitterBufferTable.shrink_to_fit();
}

int64_t RenewEmitterBuffers() {
  if (EmitterUpdateDepth > 0) {
    EmitterRenewPending = true;
    return 0;
  }
  EmitterRenewPending = false;
  return AllocEmitterBuffers();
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
  return {entry.slots.data(), static_cast<int32_t>(entry.slots.size()), entry.trails.data(), entry.trailPoints,
          &entry.free};
}

void SetParticleAge(const ParticleRing& ring, int32_t slot, int32_t age) {
  if (slot < 0 || slot >= ring.size) return;
  int32_t& now = ring.slots[slot].age;
  if ((now == 0) != (age == 0) && ring.free) {
    if (age == 0) MarkFree(*ring.free, slot);
    else MarkTaken(*ring.free, slot);
  }
  now = age;
}

void RecountFreeSlots(int32_t e) {
  const ParticleRing ring = EmitterRing(e);
  if (!ring.free) return;
  ClearFreeMap(*ring.free, ring.size);
  for (int32_t k = 0; k < ring.size; ++k)
    if (ring.slots[k].age == 0) MarkFree(*ring.free, k);
}

int32_t FreeSlotCount(int32_t e) {
  const ParticleRing ring = EmitterRing(e);
  return ring.free ? ring.free->count : 0;
}

int32_t DistanceToFreeSlot(const ParticleRing& ring, int32_t from) {
  if (!ring.free || ring.free->count == 0 || from < 0 || from >= ring.size) return -1;
  int64_t slot = NextFree(*ring.free, from);
  if (slot < 0) slot = NextFree(*ring.free, 0);
  if (slot < 0) return -1;
  return static_cast<int32_t>(slot >= from ? slot - from : slot + ring.size - from);
}
