// The burst's search for free slots: the free map and the search that skips
// taken slots against a plain walk of the ring from the cursor, and the free
// count kept exact through every road that takes or frees a slot.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/byte_io.h"
#include "common/random.h"
#include "events/events_state.h"
#include "particles/emission.h"
#include "particles/emitter_buffers.h"
#include "particles/particle_fixture.h"
#include "particles/particle_handlers.h"
#include "particles/particle_tables.h"
#include "scene/save_sections.h"
#include "shell/engine_state.h"

namespace {

constexpr int32_t kFirst = 1;
constexpr int32_t kEmitters = 4;

// The burst as a plain walk: visit slots from the cursor, at most ringSize
// of them, taking each free one, the cursor moving on by one per visit. Only
// the fields the random cases vary: no spreads, rings or random terms, so
// every particle's heading is the masked emitAngle at its spawn.
struct ModelEmitter {
  std::vector<int32_t> ages;
  std::vector<float> angles;
  int32_t cursor = 0, liveCount = 0, peakCount = 0;
  int32_t burstCount = 0, emitAngle = 0, angleStep = 0;
  bool perParticle = false;
  int32_t child = 0, childCount = 0, childFlags = 0;
};

struct Model {
  ModelEmitter em[kFirst + kEmitters];
  int32_t depth = 0;

  void Burst(int32_t e) {
    if (depth >= kMaxEmitterChainDepth) return;
    ++depth;
    ModelEmitter& m = em[e];
    const int32_t size = static_cast<int32_t>(m.ages.size());
    int32_t spawned = 0;
    for (int32_t visit = 0; visit < size && spawned < m.burstCount; ++visit) {
      int32_t cursor = m.cursor % size;
      if (cursor < 0) cursor += size;
      if (m.ages[static_cast<size_t>(cursor)] == 0) {
        Spawn(e, cursor);
        ++spawned;
        if (m.perParticle) m.emitAngle = AddWrapped(m.emitAngle, m.angleStep);
        ++m.liveCount;
        if (m.peakCount < m.liveCount) m.peakCount = m.liveCount;
      }
      m.cursor = cursor + 1 < size ? cursor + 1 : 0;
    }
    if (!m.perParticle) m.emitAngle = AddWrapped(m.emitAngle, m.angleStep);
    --depth;
  }

  void Spawn(int32_t e, int32_t slot) {
    ModelEmitter& m = em[e];
    m.emitAngle &= AngleMask;
    m.angles[static_cast<size_t>(slot)] = static_cast<float>(m.emitAngle);
    m.ages[static_cast<size_t>(slot)] = 1;
    if (m.child <= 0 || em[m.child].ages.empty()) return;
    ModelEmitter& c = em[m.child];
    c.burstCount = m.childCount;
    if (m.childFlags & 1) c.emitAngle = m.emitAngle;
    Burst(m.child);
  }
};

int32_t ZeroAges(int32_t e) {
  const ParticleRing ring = EmitterRing(e);
  int32_t n = 0;
  for (int32_t k = 0; k < ring.size; ++k) n += ring.slots[k].age == 0;
  return n;
}

class EmissionSearchTest : public ParticleFixture {
 protected:
  // The free count against the ages, for every emitter of the cases.
  static void ExpectExactFreeCounts(const char* road) {
    for (int32_t e = kFirst; e < kFirst + kEmitters; ++e)
      EXPECT_EQ(FreeSlotCount(e), ZeroAges(e)) << road << ", emitter " << e;
  }
};

}  // namespace

TEST_F(EmissionSearchTest, TheSearchTakesTheSlotsAPlainWalkFromTheCursorTakes) {
  // Sizes about the 64-slot words and the 4096-slot summary words.
  const int32_t sizes[] = {0, 1, 2, 5, 63, 64, 65, 127, 128, 129, 300, 4095, 4096, 4097, 4160};
  const int32_t ageChoices[] = {-3, -1, 1, 2, 90};
  std::mt19937 gen(20270103);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(gen); };

  for (int32_t round = 0; round < 400; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    ResetEngineState();
    BuildAllAngleTables();
    AllocateEventTable(kEvents);
    Model model;
    const bool large = round % 20 == 0;
    for (int32_t e = kFirst; e < kFirst + kEmitters; ++e) {
      const int32_t size = large ? sizes[pick(0, 14)] : sizes[pick(0, 10)];
      EmitterRecord& em = MakeEmitter(e, size, 0);
      em.initialised = 1;  // keeps the cursor the case gives
      em.timeStep = 1.0f;
      ModelEmitter& m = model.em[e];
      m.ages.assign(static_cast<size_t>(size), 0);
      m.angles.assign(static_cast<size_t>(size), 0.0f);
      // Cursors past either end of the ring are brought into it.
      m.cursor = em.ringCursor = pick(0, 3) == 0 ? pick(-2 * size - 3, 2 * size + 3) : pick(0, std::max(size - 1, 0));
      m.liveCount = em.liveCount = m.peakCount = em.peakCount = pick(0, 10);
      m.emitAngle = em.emitAngle = pick(-300, 300);
      m.angleStep = em.angleStep = pick(-40, 40);
      m.perParticle = (em.angleStepPerParticle = pick(0, 1)) != 0;
      // Children among the same emitters, the emitter itself included, so
      // that chains loop back into a burst that is searching.
      m.child = em.childEmitter = pick(0, 2) == 0 ? 0 : pick(kFirst, kFirst + kEmitters - 1);
      m.childCount = em.childCount = pick(-1, 4) == 4 ? pick(0, 2 * size + 2) : pick(-1, 3);
      m.childFlags = em.childFlags = pick(0, 1);
    }
    AllocEmitterBuffers();
    for (int32_t e = kFirst; e < kFirst + kEmitters; ++e) {
      ModelEmitter& m = model.em[e];
      // Fill levels from empty to full, taken slots in runs and alone.
      const int32_t fill = pick(0, 4);
      for (size_t k = 0; k < m.ages.size(); ++k) {
        const bool taken = fill == 4 || (fill > 0 && pick(0, 3) < fill) || (fill == 1 && k % 64 < 40);
        if (!taken) continue;
        m.ages[k] = ageChoices[pick(0, 4)];
        SetParticleAge(EmitterRing(e), static_cast<int32_t>(k), m.ages[k]);
      }
    }
    const uint32_t randomBefore = RandomState();
    for (int32_t burst = 0; burst < 3; ++burst) {
      const int32_t e = pick(kFirst, kFirst + kEmitters - 1);
      const int32_t size = static_cast<int32_t>(model.em[e].ages.size());
      model.em[e].burstCount = Em(e).burstCount = pick(0, 5) == 0 ? pick(-2, 2 * size + 2) : pick(0, size / 2 + 1);
      model.Burst(e);
      EmitParticleBurst(e);
      // A slot freed between bursts, as a kill frees it.
      if (size > 0) {
        const int32_t k = pick(0, size - 1);
        model.em[e].ages[static_cast<size_t>(k)] = 0;
        SetParticleAge(EmitterRing(e), k, 0);
      }
    }
    EXPECT_EQ(RandomState(), randomBefore);
    for (int32_t e = kFirst; e < kFirst + kEmitters; ++e) {
      SCOPED_TRACE(testing::Message() << "emitter " << e);
      const ModelEmitter& m = model.em[e];
      const EmitterRecord& em = Em(e);
      EXPECT_EQ(em.ringCursor, m.cursor);
      EXPECT_EQ(em.liveCount, m.liveCount);
      EXPECT_EQ(em.peakCount, m.peakCount);
      EXPECT_EQ(em.emitAngle, m.emitAngle);
      EXPECT_EQ(em.burstCount, m.burstCount);
      const ParticleRing ring = EmitterRing(e);
      ASSERT_EQ(ring.size, static_cast<int32_t>(m.ages.size()));
      int32_t wrongAges = 0, wrongAngles = 0;
      for (int32_t k = 0; k < ring.size; ++k) {
        wrongAges += ring.slots[k].age != m.ages[static_cast<size_t>(k)];
        wrongAngles += m.ages[static_cast<size_t>(k)] == 1 && ring.slots[k].angle != m.angles[static_cast<size_t>(k)];
      }
      EXPECT_EQ(wrongAges, 0);
      EXPECT_EQ(wrongAngles, 0);
    }
    ExpectExactFreeCounts("bursts");
    if (HasFailure()) break;
  }
}

TEST_F(EmissionSearchTest, ABurstIntoAFullRingTakesNothingAndLeavesTheCursor) {
  EmitterRecord& em = MakeEmitter(kFirst, 100, 0);
  AllocEmitterBuffers();
  em.burstCount = 100;
  EmitParticleBurst(kFirst);
  EXPECT_EQ(FreeSlotCount(kFirst), 0);
  EXPECT_EQ(em.ringCursor, 0);
  // Full: a whole walk of the ring brings the cursor back where it was.
  em.ringCursor = 37;
  em.burstCount = 5;
  EmitParticleBurst(kFirst);
  EXPECT_EQ(em.ringCursor, 37);
  EXPECT_EQ(em.liveCount, 100);
  // One free slot behind the cursor: found after the wrap, and the rest of
  // the walk, finding nothing, ends where it began.
  SetParticleAge(EmitterRing(kFirst), 20, 0);
  EmitParticleBurst(kFirst);
  EXPECT_EQ(Slot(kFirst, 20).age, 1);
  EXPECT_EQ(em.ringCursor, 37);
  EXPECT_EQ(em.liveCount, 101);
  // A burst of one ends behind the slot it took.
  SetParticleAge(EmitterRing(kFirst), 20, 0);
  em.burstCount = 1;
  EmitParticleBurst(kFirst);
  EXPECT_EQ(em.ringCursor, 21);
}

TEST_F(EmissionSearchTest, TheFreeCountStaysExactThroughEveryRoadThatTakesOrFreesASlot) {
  // Emitter 1 fires its death emitter 2 at every death; 3 is hit by event 10.
  // The updates draw nothing (a skipped frame) through template sprites.
  skipDraw = 1;
  EmitterRecord& a = MakeEmitter(1, 70, 0);
  a.particleRenderer = 16;
  a.templateEvent = 5;
  a.particleLife = 2;
  a.timeStepPercent = 100;
  a.burstCount = 30;
  a.burstInterval = 1000;
  a.deathEmitter = 2;
  a.deathCount = 3;
  MakeEmitter(2, 130, 3);
  EmitterRecord& c = MakeEmitter(3, 5, 0);
  c.burstCount = 5;
  c.particleRenderer = 16;
  c.templateEvent = 5;
  MakeEmitter(4, 66, 1).burstCount = 30;
  EventRecord& self = E(10);
  self.kind = kKindSprite;
  self.cNowSt = kStateRunning;
  self.cHitX1 = self.cHitY1 = -50;
  self.cHitX2 = self.cHitY2 = 50;
  AllocEmitterBuffers();
  SetParticleMoveTable();
  ExpectExactFreeCounts("allocation");
  EXPECT_EQ(FreeSlotCount(2), 130);

  EmitParticleBurst(1);
  EmitParticleBurst(3);
  EmitParticleBurst(4);
  ExpectExactFreeCounts("emission");
  EXPECT_EQ(FreeSlotCount(1), 40);

  // Ageing and deaths (firing the death emitter) through the update; the
  // particles of 1 have no trail, so their slots free on the frame they die.
  for (int32_t frame = 0; frame < 4; ++frame) UpdateEmitter(1);
  ExpectExactFreeCounts("update");
  EXPECT_EQ(FreeSlotCount(1), 70);
  EXPECT_EQ(FreeSlotCount(2), 130 - 90);
  for (int32_t frame = 0; frame < 2; ++frame) UpdateEmitter(3);

  // A hit kill frees a slot without trail at once.
  Run(kOpHitParticlesByBox, 10, 3, 0, 100, 1);
  ExpectExactFreeCounts("hit kill");
  EXPECT_EQ(FreeSlotCount(3), 5);

  // A save's slots: written, the ring changed, read back.
  ByteWriter out;
  WriteSaveEmitters(out);
  EmitParticleBurst(3);
  SetParticleAge(EmitterRing(4), 0, 0);
  ByteReader in(out.bytes());
  while (in.remaining() > 0) {
    ASSERT_EQ(in.ReadU8(), 'S');
    ASSERT_EQ(in.ReadU8(), 'P');
    ASSERT_EQ(ReadSaveEmitters(in), 0);
  }
  ExpectExactFreeCounts("save load");
  EXPECT_EQ(FreeSlotCount(3), 5);
  EXPECT_EQ(FreeSlotCount(4), 36);

  // A ring resized by a record copy, and the renewal of all rings.
  Em(4).ringSize = 200;
  RenewEmitterBuffers();
  ExpectExactFreeCounts("resize");
  EXPECT_EQ(FreeSlotCount(4), 200);
  EXPECT_EQ(FreeSlotCount(2), 130);

  ResetEngineState();
  for (int32_t e = kFirst; e < kFirst + kEmitters; ++e) EXPECT_EQ(FreeSlotCount(e), 0);
}
