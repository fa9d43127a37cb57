// The particles room's state: the side table of the emitters' slot rings, the
// counters of running bursts and updates, the renderer table in use and the
// motion table. ResetParticlesState frees the rings, clears the counters and
// empties both tables (filled again by FillDispatchTables).
#pragma once
#include <cstdint>
#include <vector>

#include "particles/particle_slot.h"
#include "system/memory_reservation.h"

// The free slots of one ring (age 0), kept beside it so that a burst finds
// the next free slot without walking the taken ones: one bit per slot, one
// summary bit per word of slots (set while that word has a free slot), and
// their count.
struct FreeSlotMap {
  std::vector<uint64_t> words;
  std::vector<uint64_t> summary;
  int32_t count = 0;
};

// The buffers of one event: its slots, their trail points (trailPoints x 2
// floats per slot, slot after slot), a pointer to each slot's trail and the
// map of its free slots, and the account's share of them.
struct EmitterBufferEntry {
  std::vector<ParticleSlot> slots;
  std::vector<float> points;
  std::vector<float*> trails;
  int32_t trailPoints = 0;
  FreeSlotMap free;
  MemoryReservation memory;
};

// Indexed by event; events without a ring have an empty entry.
extern std::vector<EmitterBufferEntry> EmitterBufferTable;
// Emitter updates and view draws now running (nested through scripts).
extern int32_t EmitterUpdateDepth;
// A renewal of the buffers asked for while an update was running.
extern bool EmitterRenewPending;
// Bursts now running, for the bound on emitter chains.
extern int32_t EmitterBurstDepth;

// The particle drawing styles, indexed by particleRenderer (particles/particle_renderers.h).
constexpr int32_t kParticleRendererCount = 30;
using ParticleRenderer = void (*)(int32_t owner, int32_t slot, int32_t style);
extern ParticleRenderer ParticleRendererTable[kParticleRendererCount];

// The particle motions, indexed by particleMotion (particles/particle_motions.h).
constexpr int32_t kParticleMotionCount = 13;
using ParticleMotion = void (*)(int32_t e, int32_t slot);
extern ParticleMotion ParticleMoveTable[kParticleMotionCount];

void ResetParticlesState();
