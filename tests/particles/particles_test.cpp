// Particles: the side table of rings and trails, bursts and spawns with the
// shared generator, the emitter update and its motions, the view, the emitter
// commands and the path point that fires an emitter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/random.h"
#include "draw/screen_fixture.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "events/paths.h"
#include "particles/emission.h"
#include "particles/emitter_buffers.h"
#include "particles/particle_handlers.h"
#include "particles/particle_motions.h"
#include "particles/particles_state.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "shell/engine_state.h"
#include "support/game_data_writer.h"
#include "support/address_limit.h"
#include "system/memory_account.h"
#include "system/memory_reservation.h"

namespace {

// The event table gets this many records. Tests pass kEvents + 1, + 3 and + 5 as event numbers
// past its end, so raising one of the indices below must keep it under this size.
constexpr int32_t kEvents = 8;
constexpr int32_t kEmitter = 1;
constexpr int32_t kOther = 2;
constexpr int32_t kScript = 3;

// A 16-bit 64 x 48 screen, so that the slot pass can lock it.
class ParticlesTest : public ScreenTest {
 protected:
  // The bit depth is overridden before Open, which has to succeed for the rest to mean anything.
  // The last two lines set the view's right and bottom limits to the screen's 64 x 48; the
  // offscreen test puts a particle at exactly x 64.
  void SetUp() override {
    ScreenTest::SetUp();
    SetDesktopBitsOverride(16);
    ASSERT_EQ(Open(64, 48, 64, 48), 1);
    BuildAllAngleTables();
    AllocateEventTable(kEvents);
    EventTrailer.viewClip[2] = 64;
    EventTrailer.viewClip[3] = 48;
  }

  // Event e as a running emitter of `ring` slots, trails of trail + 1 points
  // and a long life; buffers allocated for the whole table.
  static EmitterRecord& Emitter(int32_t e, int32_t ring, int32_t trail = 0, int32_t kind = kKindEmitter) {
    // Only the fields named here are written, so a second call on the same event keeps its other
    // settings. The allocation covers every event and leaves the rings empty, so make all emitters
    // before bursting or placing particles.
    EventRecord& r = Ev(e);
    r.kind = kind;
    r.cNowSt = kStateRunning;
    EmitterRecord& em = AsEmitter(r);
    em.ringSize = ring;
    em.trailLength = trail;
    em.particleLife = 1000;
    em.timeStepPercent = 100;
    em.burstCount = 1;
    AllocEmitterBuffers();
    return AsEmitter(Ev(e));
  }
  static EmitterRecord& Em(int32_t e) { return AsEmitter(Ev(e)); }
  // The reference points into the allocated ring, which a later allocation or renewal may replace;
  // fetch the slot again after calling Emitter.
  static ParticleSlot& Slot(int32_t e, int32_t k) { return EmitterRing(e).slots[k]; }
  // Counts slots whose age is not 0, so a dead particle still draining its trail at a negative age
  // is included. It reads the ring itself, unlike the record's liveCount, which survives a renewal
  // that empties the ring.
  static int32_t Live(int32_t e) {
    ParticleRing ring = EmitterRing(e);
    int32_t n = 0;
    for (int32_t k = 0; k < ring.size; ++k) n += ring.slots[k].age != 0;
    return n;
  }
};

TEST_F(ParticlesTest, BuffersAreOwnedBySizeNotByRecordWords) {
  EmitterRecord& em = Emitter(kEmitter, 3, 2);
  AsEmitter(Ev(kOther)).ringSize = -4;
  AsEmitter(Ev(kOther)).trailLength = -7;
  Ev(kOther).kind = kKindParticleView;
  // One slot over the maximum is refused outright instead of being cut down to the maximum: the
  // size read back below is 0.
  AsEmitter(Ev(4)).ringSize = kMaxRingSlots + 1;
  Ev(4).kind = kKindEmitter;
  Ev(5).kind = kKindSprite;
  AsEmitter(Ev(5)).ringSize = 9;
  // Garbage in the pointer word must neither be followed nor kept: allocation sets it to 0. The
  // two counters next to it are set to odd values to show that allocation leaves them alone.
  em.ringSlots = 0x12345678;
  em.liveCount = 7;
  em.peakCount = 9;
  AllocEmitterBuffers();

  ParticleRing ring = EmitterRing(kEmitter);
  ASSERT_EQ(ring.size, 3);
  EXPECT_EQ(ring.trailPoints, 3);
  EXPECT_EQ(Em(kEmitter).ringSlots, 0) << "the pointer word holds no pointer";
  EXPECT_EQ(Em(kEmitter).liveCount, 7);
  EXPECT_EQ(Em(kEmitter).peakCount, 9);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(ring.slots[k].age, 0);
  EXPECT_EQ(EmitterRing(kOther).size, 0) << "negative sizes are 0";
  EXPECT_EQ(EmitterRing(4).size, 0) << "a ring past the bound is not allocated";
  EXPECT_EQ(EmitterRing(5).size, 0) << "only kinds 15 and 16 have rings";
  EXPECT_EQ(EmitterRing(-1).size, 0);
  EXPECT_EQ(EmitterRing(kEvents + 5).size, 0);

  // A record that grows after allocation still walks only its allocated ring.
  Em(kEmitter).ringSize = 50;
  Em(kEmitter).trailLength = 50;
  Em(kEmitter).burstCount = 50;
  // The record now asks for 50 particles in 50 slots, but the ring still has the 3 slots it was
  // allocated with. The burst fills those 3 and the update walks only them.
  EmitParticleBurst(kEmitter);
  EXPECT_EQ(Live(kEmitter), 3);
  UpdateEmitter(kEmitter);

  FreeEmitterBuffers();
  EXPECT_EQ(EmitterRing(kEmitter).size, 0);
}

// The rings and trails of a scene share the account's bound: 160 emitters
// at the largest ring with trails of 64 points (2.3 GB unbounded) get rings
// in event order until the bound, the rest none, and freeing gives it back.
TEST_F(ParticlesTest, RingsOfTheSceneStayWithinTheAccount) {
  // Replaces the fixture's small table, as the bound is reached only with many emitters of the
  // largest size.
  AllocateEventTable(160);
  for (int32_t e = 0; e < 160; ++e) {
    Ev(e).kind = kKindEmitter;
    AsEmitter(Ev(e)).ringSize = kMaxRingSlots;
    AsEmitter(Ev(e)).trailLength = 63;
  }
  AllocEmitterBuffers();
  const int64_t bound = kMemoryBounds[static_cast<int32_t>(MemoryKind::Emitters)];
  // Rings are granted in event order, so the emitters that got one form an unbroken run from event
  // 0. Its length is the first event whose ring is not full size.
  int32_t rings = 0;
  while (rings < 160 && EmitterRing(rings).size == kMaxRingSlots) ++rings;
  ASSERT_GT(rings, 0);
  const int64_t each = MemoryInUse(MemoryKind::Emitters) / rings;
  // The trails alone take 64 points of 2 floats of 4 bytes for each slot. The slots are charged
  // too, so this is a lower limit and not the exact figure.
  EXPECT_GE(each, int64_t{kMaxRingSlots} * 64 * 2 * 4);
  EXPECT_EQ(MemoryInUse(MemoryKind::Emitters), rings * each);
  EXPECT_LT(bound - MemoryInUse(MemoryKind::Emitters), each) << "the next ring would pass the bound";
  for (int32_t e = rings; e < 160; ++e) ASSERT_EQ(EmitterRing(e).size, 0) << e;
  // A record copy renews the rings: the account does not count the old ones twice.
  RenewEmitterBuffers();
  EXPECT_EQ(MemoryInUse(MemoryKind::Emitters), rings * each);
  FreeEmitterBuffers();
  EXPECT_EQ(MemoryInUse(MemoryKind::Emitters), 0);
}

// Memory that cannot be had leaves the emitter without a ring, as a ring past
// the bound is; the account holds nothing for it; the next renewal tries again.
TEST_F(ParticlesTest, AnEmitterWhoseRingCannotBeHadHasNone) {
  ForceAllocationFailure(MemoryKind::Emitters, true);
  Emitter(kEmitter, 100, 3);
  EXPECT_EQ(EmitterRing(kEmitter).size, 0);
  EXPECT_EQ(MemoryInUse(MemoryKind::Emitters), 0);
  // Bursting and updating without a ring must be harmless: no slot is touched and nothing comes
  // alive.
  EmitParticleBurst(kEmitter);
  UpdateEmitter(kEmitter);
  EXPECT_EQ(Live(kEmitter), 0);
  // The forced failure has to be lifted before the renewal, which then finds the sizes still in
  // the record and allocates all 100 slots.
  ForceAllocationFailure(MemoryKind::Emitters, false);
  RenewEmitterBuffers();
  EXPECT_EQ(EmitterRing(kEmitter).size, 100);
  // 100 slots x 4 trail points x 2 floats x 4 bytes is 3200 bytes for the trails; the comparison
  // is strict because the slots come on top.
  EXPECT_GT(MemoryInUse(MemoryKind::Emitters), 100 * 4 * 2 * 4);
}

TEST_F(ParticlesTest, UnderAnAddressLimitARingThatCannotBeHadIsNone) {
  if (!kAddressLimitWorks) GTEST_SKIP() << "the sanitizers reserve the address space";
  // The limit is 16 MiB. The returned code tells the failures apart: 1 means a ring was allocated
  // after all, 2 means there is no ring but the account still holds bytes for it.
  const int code = RunUnderAddressLimit(int64_t{16} << 20, [] {
    Emitter(kEmitter, kMaxRingSlots, 63);
    if (EmitterRing(kEmitter).size != 0) return 1;
    return MemoryInUse(MemoryKind::Emitters) == 0 ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(ParticlesTest, RenewalWaitsForTheRunningUpdate) {
  Emitter(kEmitter, 2);
  EmitParticleBurst(kEmitter);
  ASSERT_EQ(Live(kEmitter), 1);
  Em(kEmitter).ringSize = 5;

  // Updates nest, so the begin calls are counted. The renewal asked for inside is only remembered;
  // the first end leaves one update running and the ring stays at 2 slots, and the second end
  // carries the renewal out.
  BeginEmitterUpdate();
  BeginEmitterUpdate();
  RenewEmitterBuffers();
  EXPECT_EQ(EmitterRing(kEmitter).size, 2) << "no ring vanishes under a running update";
  EXPECT_EQ(Live(kEmitter), 1);
  EndEmitterUpdate();
  EXPECT_EQ(EmitterRing(kEmitter).size, 2);
  EndEmitterUpdate();
  EXPECT_EQ(EmitterRing(kEmitter).size, 5) << "renewed at the end of the outermost update";
  EXPECT_EQ(Live(kEmitter), 0);
  // The renewed ring is empty, yet the counter in the record still says 1. Code that needs the
  // true number of used slots has to look at the ring.
  EXPECT_EQ(Em(kEmitter).liveCount, 1) << "liveCount is kept";

  RenewEmitterBuffers();
  EXPECT_EQ(EmitterRing(kEmitter).size, 5);
}

TEST_F(ParticlesTest, SpreadDrawsXThenYFromTheSharedGenerator) {
  EmitterRecord& em = Emitter(kEmitter, 4);
  em.emitX = 10;
  em.emitY = 20;
  em.spreadXRange = 100;
  em.spreadYRange = 100;
  // The seed fixes both draws, and their order matters: swapping them would give x the second
  // value. Here y becomes 20 + 0.5636 x 100, about 76.36.
  SeedRandom(1);
  EmitParticleBurst(kEmitter);
  // The first two draws after seeding with 1 are 41 and 18467.
  EXPECT_EQ(Slot(kEmitter, 0).x, static_cast<float>(10 + 41 / 32768.0 * 100));
  EXPECT_EQ(Slot(kEmitter, 0).y, static_cast<float>(20 + 18467 / 32768.0 * 100));
  EXPECT_NEAR(Slot(kEmitter, 0).x, 10.12512, 1e-5);
  EXPECT_EQ(Slot(kEmitter, 0).age, 1);
  EXPECT_EQ(EmitterRing(kEmitter).trails[0][0], Slot(kEmitter, 0).x) << "the trail starts at the spawn";
}

TEST_F(ParticlesTest, AFanOfFiveCentredOn64GivesHeadings48To80) {
  EmitterRecord& em = Emitter(kEmitter, 10);
  // Centring starts the fan half its width before emitAngle: 64 - 8 x (5 - 1) / 2 = 48, then 56,
  // 64, 72 and 80. The record's emitAngle itself stays at 64.
  em.burstCount = 5;
  em.emitAngle = 64;
  em.angleStep = 8;
  em.angleStepPerParticle = 1;
  em.centreAngleSteps = 1;
  EmitParticleBurst(kEmitter);
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(Slot(kEmitter, k).angle, 48.0f + 8 * k) << k;
  EXPECT_EQ(Em(kEmitter).emitAngle, 64);
  EXPECT_EQ(Em(kEmitter).liveCount, 5);
  EXPECT_EQ(Em(kEmitter).peakCount, 5);
  EXPECT_EQ(Em(kEmitter).ringCursor, 5);

  // Uncentred the steps carry on from burst to burst; a full ring spreads fewer.
  Em(kEmitter).centreAngleSteps = 0;
  // The cursor stands at 5, so this burst fills slots 5 to 9. It starts at 64 and moves emitAngle
  // on by 5 x 8 to 104; the third burst finds no free slot, spawns nothing and so adds no step.
  EmitParticleBurst(kEmitter);
  EXPECT_EQ(Slot(kEmitter, 5).angle, 64.0f);
  EXPECT_EQ(Em(kEmitter).emitAngle, 104);
  EmitParticleBurst(kEmitter);
  EXPECT_EQ(Live(kEmitter), 10);
  EXPECT_EQ(Em(kEmitter).emitAngle, 104 + 8 * 0);
}

TEST_F(ParticlesTest, BurstIntervalTwoBurstsOnFrames3_6_9AndOneShotStops) {
  EmitterRecord& em = Emitter(kEmitter, 16);
  em.burstInterval = 2;
  std::vector<int32_t> frames;
  for (int32_t f = 1; f <= 9; ++f) {
    // Each burst adds one particle and the long life keeps them all alive, so a rise of peakCount
    // marks a frame with a burst. An interval of 2 means two idle frames between bursts, a period
    // of three.
    const int32_t before = Em(kEmitter).peakCount;
    UpdateEmitter(kEmitter);
    if (Em(kEmitter).peakCount > before) frames.push_back(f);
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{3, 6, 9}));

  Em(kEmitter).oneShot = 1;
  Em(kEmitter).burstInterval = 0;
  UpdateEmitter(kEmitter);
  EXPECT_EQ(Em(kEmitter).cNowSt, kStateStopped);
  const int32_t peak = Em(kEmitter).peakCount;
  UpdateEmitter(kEmitter);
  EXPECT_EQ(Em(kEmitter).peakCount, peak) << "no timed bursts in state 300";
}

TEST_F(ParticlesTest, LifeZeroAndTrailMinusOneGiveZeroSteps) {
  EmitterRecord& em = Emitter(kEmitter, 2, -1);
  // With no life and no trail points there is nothing to spread the red change from 200 to 100
  // over. Both steps must come out as 0 and not as the result of a division by zero.
  em.particleLife = 0;
  em.startRed = 200;
  em.endRed = 100;
  EmitParticleBurst(kEmitter);
  EXPECT_EQ(Em(kEmitter).ageRedStep, 0.0f);
  EXPECT_EQ(Em(kEmitter).pointRedStep, 0.0f);
  EXPECT_EQ(EmitterRing(kEmitter).trailPoints, 0);
  ASSERT_EQ(Em(kEmitter).liveCount, 1);
  // Stopped, so that the update makes no timed burst that could refill the slot just freed and
  // hide the death.
  Em(kEmitter).cNowSt = kStateStopped;
  UpdateEmitter(kEmitter);
  EXPECT_EQ(Slot(kEmitter, 0).age, 0) << "dies at once and frees its slot, no resurrection";
  EXPECT_EQ(Em(kEmitter).liveCount, 0);
}

TEST_F(ParticlesTest, ADeadParticleDrainsItsTrailAndFiresTheDeathEmitter) {
  EmitterRecord& em = Emitter(kEmitter, 1, 2);
  em.particleLife = 1;
  em.emitX = 7;
  em.emitY = 9;
  em.deathEmitter = kOther;
  em.deathCount = 3;
  // Made before the burst because it reallocates the rings of the whole table; a particle spawned
  // earlier would be lost.
  Emitter(kOther, 4);
  Em(kEmitter).cNowSt = kStateStopped;
  Em(kOther).cNowSt = kStateStopped;
  EmitParticleBurst(kEmitter);
  UpdateEmitter(kEmitter);
  // The particle dies in its first update and its age turns to -2, the trail length negated. Two
  // more updates count that up to 0, and only then is the slot free and liveCount lowered. The
  // death burst fires at once, at the particle's position.
  EXPECT_EQ(Slot(kEmitter, 0).age, -2);
  EXPECT_EQ(Em(kOther).liveCount, 3);
  EXPECT_EQ(Em(kOther).emitX, 7);
  UpdateEmitter(kEmitter);
  UpdateEmitter(kEmitter);
  EXPECT_EQ(Slot(kEmitter, 0).age, 0);
  EXPECT_EQ(Em(kEmitter).liveCount, 0);
}

TEST_F(ParticlesTest, FiredEmittersMustBeRingedParticleKindsAndChainsAreBounded) {
  EmitterRecord& em = Emitter(kEmitter, 4);
  em.childEmitter = kOther;
  em.childCount = 2;
  Ev(kOther).kind = kKindSprite;
  Ev(kOther).cXnpos = 3.0f;
  // A copy of the whole record, so that the comparison catches a write to any field, not just to
  // those an emitter would use.
  const EventRecord sprite = Ev(kOther);
  EmitParticleBurst(kEmitter);
  EXPECT_EQ(std::memcmp(&sprite, &Ev(kOther), sizeof sprite), 0) << "a sprite is no child emitter";

  // Event 11 lies past the table. The child is skipped but the emitter's own particle still
  // spawns, so two bursts leave liveCount at 2.
  Em(kEmitter).childEmitter = kEvents + 3;
  EmitParticleBurst(kEmitter);
  EXPECT_EQ(Em(kEmitter).liveCount, 2);

  // An emitter that is its own child: the chain stops at the depth bound.
  Emitter(kOther, 64);
  // Every particle spawned here fires the same emitter again. The ring of 64 leaves room for the
  // chain, so that the depth bound and not a full ring ends it.
  Em(kOther).childEmitter = kOther;
  Em(kOther).childCount = 1;
  EmitParticleBurst(kOther);
  EXPECT_EQ(Live(kOther), kMaxEmitterChainDepth);
  EXPECT_EQ(Em(kOther).liveCount, kMaxEmitterChainDepth);
}

TEST_F(ParticlesTest, MotionsMoveAccelerateAndTakeTheHeading) {
  EmitterRecord& em = Emitter(kEmitter, 1);
  // Speeds and accelerations are in hundredths of a pixel: 200 gives 2.0 to the right and accelY
  // 50 adds 0.5. The velocity changes before the position does, so y is already 0.5 after one
  // update.
  em.emitSpeed = 200;
  em.emitAngle = AngleUnits / 4;  // to the right
  em.particleMotion = 2;
  em.accelY = 50;
  em.cNowSt = kStateStopped;
  EmitParticleBurst(kEmitter);
  UpdateEmitter(kEmitter);
  ParticleSlot& p = Slot(kEmitter, 0);
  EXPECT_NEAR(p.vx, 2.0f, 1e-5);
  EXPECT_NEAR(p.vy, 0.5f, 1e-5);
  EXPECT_NEAR(p.x, 2.0f, 1e-5);
  EXPECT_NEAR(p.y, 0.5f, 1e-5);
  EXPECT_EQ(p.age, 2);
  EXPECT_EQ(p.angle, static_cast<float>(AngleOfOrDefault(p.vx, p.vy, 0)));
  EXPECT_EQ(EmitterRing(kEmitter).trails[0][0], 0.0f) << "point 0 is the position before the move";
}

TEST_F(ParticlesTest, OffscreenKillOnTheRightEdgeIsOutside) {
  // A trail of 3 would keep a particle that died of age draining for some frames. The offscreen
  // kill skips that and frees the slot in the same update.
  EmitterRecord& em = Emitter(kEmitter, 1, 3);
  em.emitX = 64;
  em.emitY = 10;
  em.offscreenKill = 1;
  em.cNowSt = kStateStopped;
  EmitParticleBurst(kEmitter);
  UpdateEmitter(kEmitter);
  EXPECT_EQ(Slot(kEmitter, 0).age, 0) << "killed and its trail gone the same frame";
  EXPECT_EQ(Em(kEmitter).liveCount, 0);
}

TEST_F(ParticlesTest, MotionTwelveRunsTheScriptOnTheSpareAndAnEraseKillsTheParticle) {
  // The script sets variable 13 to 500 and then erases its event. The death emitter firing at x 5
  // shows that the value reached the particle, in hundredths, before it died.
  Ev(kScript) = ScriptWriter().Line(kOpSetVariable, 13, 0, 500).Line(kOpEraseEvent).Record();
  EmitterRecord& em = Emitter(kEmitter, 1, 0);
  em.particleMotion = 12;
  em.commandEvent = kScript;
  // Far longer than the single update, so only the erase can be what kills the particle.
  em.particleLife = 10;
  em.deathEmitter = kOther;
  em.deathCount = 1;
  em.cNowSt = kStateStopped;
  Emitter(kOther, 2);
  Em(kOther).cNowSt = kStateStopped;
  EmitParticleBurst(kEmitter);
  UpdateEmitter(kEmitter);
  EXPECT_EQ(Slot(kEmitter, 0).age, 0) << "erased: dies this frame";
  EXPECT_EQ(Em(kOther).liveCount, 1) << "and the death emitter fires";
  EXPECT_EQ(Em(kOther).emitX, 5);
  EXPECT_EQ(SpareEvent().cActEvt, kEmitter);
}

TEST_F(ParticlesTest, AViewDrawsButNeverMovesOrAges) {
  EmitterRecord& em = Emitter(kEmitter, 2, 0, kKindParticleView);
  // Speed and motion would move the particle by a pixel if the view ran the motions; without them
  // an unchanged y would prove nothing.
  em.emitSpeed = 100;
  em.particleMotion = 1;
  EmitParticleBurst(kEmitter);
  DrawParticleView(kEmitter);
  EXPECT_EQ(Slot(kEmitter, 0).age, 1);
  EXPECT_EQ(Slot(kEmitter, 0).y, 0.0f);
}

TEST_F(ParticlesTest, EmitterCommandsFireAndReport) {
  EmitterRecord& em = Emitter(kEmitter, 3);
  em.emitX = 50;
  em.emitY = 60;
  em.cNowSt = kStateStopped;
  EventRecord& self = Ev(0);
  self.kind = kKindSprite;
  SetVariable(self, kVarFirstF, 12.5f);
  SetVariable(self, kVarFirstF + 1, -3.0f);

  // Position operands of 0 mean the origin, so the 50 and 60 set above are overwritten. The
  // emitter is stopped, and the commands fire it without starting it.
  CommandTable[kOpTriggerEmitter](0, kEmitter, 2, 0, 0);
  EXPECT_EQ(self.cRetVal, 2);
  EXPECT_EQ(Em(kEmitter).emitX, 0);
  EXPECT_EQ(Slot(kEmitter, 0).x, 0.0f) << "emits at the origin, not the old point";
  // Two of the three slots are taken, so of the 5 asked for 1 spawns. The position comes from the
  // variables and is cut toward zero: 12.5 gives 12.
  CommandTable[kOpTriggerEmitterAtAngle](0, kEmitter, 5, kVarFirstF, kVarFirstF + 1);
  EXPECT_EQ(self.cRetVal, 1) << "only the free slot";
  EXPECT_EQ(Em(kEmitter).emitX, 12);
  EXPECT_EQ(Em(kEmitter).emitY, -3);
  EXPECT_EQ(Em(kEmitter).cNowSt, kStateStopped);

  CommandTable[kOpGetEmitterStats](0, kEmitter, kVarFirstF + 2, kVarFirstF + 3, kVarFirstF + 4);
  EXPECT_EQ(self.f[2], 3.0f);
  EXPECT_EQ(self.f[3], 3.0f);
  EXPECT_EQ(self.f[4], 3.0f);
  // With a first operand of 0 the plain number 4 is the target; the aim command below names a
  // variable instead, whose 12.5 becomes 12. That is stored although the table has only 8 events.
  CommandTable[kOpSetEmitterChaseTarget](0, kEmitter, 0, 4, 0);
  EXPECT_EQ(Em(kEmitter).chaseTarget, 4);
  CommandTable[kOpSetEmitterAimTarget](0, kEmitter, kVarFirstF, 0, 0);
  EXPECT_EQ(Em(kEmitter).aimTarget, 12);

  // Not an emitter: nothing at all.
  Ev(kOther).kind = kKindSprite;
  // Marker values: had a command written a result for the sprite or for the event past the table,
  // -1 or 77 would be gone.
  self.f[2] = -1.0f;
  self.cRetVal = 77;
  CommandTable[kOpTriggerEmitter](0, kOther, 2, 0, 0);
  CommandTable[kOpGetEmitterStats](0, kOther, kVarFirstF + 2, 0, 0);
  CommandTable[kOpTriggerEmitter](0, kEvents + 1, 2, 0, 0);
  EXPECT_EQ(self.cRetVal, 77);
  EXPECT_EQ(self.f[2], -1.0f);
}

TEST_F(ParticlesTest, TheRandomHeadingSubtractsAngleOffset) {
  // The wanted headings depend on a full turn of 256: -59 wraps to 197. Rounding down instead of
  // toward zero would give -60 and 196.
  ASSERT_EQ(AngleUnits, 256);
  // The first draw after seeding with 1 is 41: r = 41 / 32768.
  struct Case {
    int32_t range, offset, emitAngle, want;
  } cases[] = {
      {100, 30, 64, 34},    // trunc(0.125 - 30 + 64)
      {100, 70, 10, 197},   // trunc(-59.87) = -59, masked
      {100, -30, 64, 94},   // a negative offset turns clockwise
      {0, 30, 64, 64},      // no range: no draw, no offset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " range " << c.range);
    // Empties the one-slot ring again, so that each case can spawn into slot 0.
    EmitterRecord& em = Emitter(kEmitter, 1);
    em.angleRange = c.range;
    em.angleOffset = c.offset;
    em.emitAngle = c.emitAngle;
    SeedRandom(1);
    EmitParticleBurst(kEmitter);
    EXPECT_EQ(Slot(kEmitter, 0).angle, static_cast<float>(c.want));
  }
}

TEST_F(ParticlesTest, ChasingStepsTowardTheTargetsDrawnCentreAndSteeringClampsMaxThenMin) {
  // Target 4 is drawn with its centre at (30 + 8, 50 + 8), far from its
  // position (200, 300): the chase follows the drawn centre.
  EventRecord& t = Ev(4);
  t.cNowSt = kStateRunning;
  t.cXnpos = 200.0f;
  t.cYnpos = 300.0f;
  t.dXdwpos = 30.0f;
  t.dYdwpos = 50.0f;
  t.cCentX = t.cCentY = 8;
  struct Chase {
    bool vertical;
    float at;    // the particle's x and y
    float want;  // the chased component after one frame, from 1.0 with steps of 0.5
  } chases[] = {
      {true, 55.0f, 1.5f},   // above the centre's 58: down
      {true, 60.0f, 0.5f},   // below it: up
      {true, 58.0f, 1.5f},   // level: down
      {false, 37.0f, 1.5f},  // left of the centre's 38: right
      {false, 39.0f, 0.5f},
  };
  for (const Chase& c : chases) {
    SCOPED_TRACE(testing::Message() << (c.vertical ? "y " : "x ") << c.at);
    EmitterRecord& em = Emitter(kEmitter, 1);
    em.chaseTarget = 4;
    em.chaseStepX = em.chaseStepY = 50;
    // The motion is called directly and not through UpdateEmitter, so the test sets the time step
    // itself.
    em.timeStep = 1.0f;
    ParticleSlot& p = Slot(kEmitter, 0);
    SetParticleAge(EmitterRing(kEmitter), 0, 2);
    p.x = p.y = c.at;
    p.vx = p.vy = 1.0f;
    if (c.vertical) MoveParticleChaseY(kEmitter, 0);
    else MoveParticleChaseX(kEmitter, 0);
    EXPECT_FLOAT_EQ(c.vertical ? p.vy : p.vx, c.want);
    EXPECT_FLOAT_EQ(c.vertical ? p.vx : p.vy, 1.0f);
    // The position moves by the velocity after the step, not before it: from 55 with 1.0 + 0.5 the
    // particle reaches 56.5.
    EXPECT_FLOAT_EQ(c.vertical ? p.y : p.x, c.at + c.want);
  }

  // Speed 1.0 plus 0.1 per frame, then at most speedMax and at least speedMin
  // (hundredths), the minimum applied last; both 0: no clamp.
  struct Clamp {
    // In the pair 100, 200 the two limits contradict each other: 1.1 is cut to 1.0 and then raised
    // to 2.0, so the minimum wins.
    int32_t max, min;
    float want;
  } clamps[] = {{300, 150, 1.5f}, {0, 0, 1.1f}, {50, 0, 0.5f}, {0, 150, 1.5f}, {100, 200, 2.0f}, {300, 0, 1.1f}};
  for (const Clamp& c : clamps) {
    SCOPED_TRACE(testing::Message() << "max " << c.max << " min " << c.min);
    EmitterRecord& em = Emitter(kEmitter, 1);
    em.speedAccel = 10;
    em.speedMax = c.max;
    em.speedMin = c.min;
    em.timeStep = 1.0f;
    ParticleSlot& p = Slot(kEmitter, 0);
    SetParticleAge(EmitterRing(kEmitter), 0, 2);
    // Steering rebuilds the velocity from heading and speed. Heading 64 has no vertical part, so
    // vx and the distance moved both equal the clamped speed.
    p.angle = 64.0f;  // to the right
    p.speed = 1.0f;
    MoveParticleSteer(kEmitter, 0);
    EXPECT_FLOAT_EQ(p.speed, c.want);
    EXPECT_NEAR(p.vx, c.want, 1e-6);
    EXPECT_NEAR(p.x, c.want, 1e-6);
  }
}

TEST_F(ParticlesTest, TriggerWithParamsTakesItsSevenVariableBlock) {
  ASSERT_EQ(AngleUnits, 256);
  EventRecord& self = Ev(0);
  self.kind = kKindSprite;
  // x, y in f0, f1; the block B in f2..f8: direction, speed, direction step,
  // ring angle, ring radius, ring step, count.
  const int32_t xy = kVarFirstF, b = kVarFirstF + 2;
  const float values[] = {12.5f, -3.0f, 10.0f, 150.0f, 3.0f, 20.0f, 7.0f, 5.0f, 2.0f};
  struct Case {
    // An a2 of 0 takes the count from the block's last value, 2; any count here, such as 1,
    // replaces it. The count used ends up in burstCount.
    int32_t a2;
    int32_t wantSpawned;
  } cases[] = {{0, 2}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "a2 " << c.a2);
    Ev(kEmitter) = EventRecord{};  // never fired: the cursor starts at slot 0
    EmitterRecord& em = Emitter(kEmitter, 4);
    em.ringEmission = 1;
    em.angleStepPerParticle = 1;
    em.ringStepPerParticle = 1;
    for (int32_t k = 0; k < 9; ++k) SetVariable(self, xy + k, values[k]);
    CommandTable[kOpTriggerEmitterWithParams](0, kEmitter, c.a2, xy, b);
    EXPECT_EQ(self.cRetVal, c.wantSpawned);
    EXPECT_EQ(em.burstCount, c.wantSpawned);
    EXPECT_EQ(em.emitX, 12);
    EXPECT_EQ(em.emitY, -3);
    EXPECT_EQ(em.emitSpeed, 150);
    EXPECT_EQ(em.angleStep, 3);
    EXPECT_EQ(em.ringInnerRadius, 7);
    EXPECT_EQ(em.ringAngleStep, 5);
    // The steps are added once per spawned particle and kept in the record: after two particles
    // the heading stands at 16 and the ring angle at 30.
    EXPECT_EQ(em.emitAngle, 10 + 3 * c.wantSpawned);
    EXPECT_EQ(em.ringAngle, 20 + 5 * c.wantSpawned);
    // Particle 0 heads 10 at 1.5 pixels a frame from ring angle 20, radius 7
    // about (12, -3): (sin, -cos) of 20 x 2 pi / 256, times 7.
    const ParticleSlot& p = Slot(kEmitter, 0);
    EXPECT_EQ(p.angle, 10.0f);
    EXPECT_FLOAT_EQ(p.speed, 1.5f);
    EXPECT_NEAR(p.x, 15.29978f, 1e-4);
    EXPECT_NEAR(p.y, -9.17345f, 1e-4);
    if (c.wantSpawned == 2) {
      const ParticleSlot& q = Slot(kEmitter, 1);
      // One step further on both: heading 13, and ring angle 25 at radius 7 about (12, -3).
      EXPECT_EQ(q.angle, 13.0f);
      EXPECT_NEAR(q.x, 16.03066f, 1e-4);
      EXPECT_NEAR(q.y, -8.72309f, 1e-4);
    }
  }

  // Slot 189's variable form: trunc(var a2) wins over the plain a3.
  EmitterRecord& em = Emitter(kEmitter, 1);
  SetVariable(self, kVarFirstF + 9, 6.75f);
  CommandTable[kOpSetEmitterChaseTarget](0, kEmitter, kVarFirstF + 9, 4, 0);
  EXPECT_EQ(em.chaseTarget, 6);
  // A negative value shows the direction of the cut: toward zero gives -2, rounding down would
  // give -3. The negative target is stored as it is.
  SetVariable(self, kVarFirstF + 9, -2.5f);
  CommandTable[kOpSetEmitterChaseTarget](0, kEmitter, kVarFirstF + 9, 4, 0);
  EXPECT_EQ(em.chaseTarget, -2);
}

TEST_F(ParticlesTest, ThePathPointFiresThroughEmitParticleBurst) {
  // The other tests call these functions directly; this one ties them to the pointers through
  // which paths and the event pass reach them.
  EXPECT_EQ(PathEmitterBurst, &EmitParticleBurst);
  EXPECT_EQ(EventKindTable[kKindEmitter], &UpdateEmitter);
  EXPECT_EQ(EventKindTable[kKindParticleView], &DrawParticleView);
}

}  // namespace
