/*
 * Fires bursts of particles from an emitter's record into the free slots of its ring.
 * EmitParticleBurst computes derived fields on first use, sets the starting angles, then
 * repeatedly finds a free slot for SpawnParticle to fill. A spawn may fire a child through
 * FireEmitterAt, which leads back to EmitParticleBurst, so bursts nest and EmitterBurstDepth
 * limits them. The record's angles and speed are also the running values of a burst, so each
 * particle must be spawned before they are stepped.
 */
#include "particles/emission.h"

#include "common/random.h"
#include "common/trunc.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "particles/emitter_buffers.h"
#include "particles/particles_state.h"
#include "system/script_work.h"

namespace {

// r: a draw of the shared generator over 32768, in [0, 1).
double Draw01() { return DrawRandom() / 32768.0; }

// Runs only while initialised is 0, so later changes to the colour, life, clip or time settings do
// not reach the derived fields until that flag is cleared.
void InitialiseEmitter(EmitterRecord& em) {
  em.ringCursor = 0;
  em.initialised = 1;
  const int64_t n = int64_t{em.trailLength} + 1;
  const int32_t life = em.particleLife;
  em.pointRedStep = PointStep(em.startRed, em.endRed, n);
  em.pointGreenStep = PointStep(em.startGreen, em.endGreen, n);
  em.pointBlueStep = PointStep(em.startBlue, em.endBlue, n);
  em.pointAlphaStep = PointStep(em.alphaStart, em.alphaEnd, n);
  em.pointZoomStep = PointStep(em.zoomStart, em.zoomEnd, n);
  em.drawClipLeft = em.clipLeft;
  em.drawClipTop = em.clipTop;
  em.drawClipRight = em.clipRight;
  em.drawClipBottom = em.clipBottom;
  em.ageRedStep = AgeStep(em.startRed, em.endRed, life);
  em.ageGreenStep = AgeStep(em.startGreen, em.endGreen, life);
  em.ageBlueStep = AgeStep(em.startBlue, em.endBlue, life);
  em.ageAlphaStep = AgeStep(em.alphaStart, em.alphaEnd, life);
  em.ageZoomStep = AgeStep(em.zoomStart, em.zoomEnd, life);
  em.timeStep = static_cast<float>(em.timeStepPercent * 0.01);
}

// trunc((count - 1) x 0.5 x step): the shift that centres a fan of `count` steps.
int32_t FanShift(int32_t count, int32_t step) { return TruncToInt32((static_cast<double>(count) - 1) * 0.5 * step); }

struct BurstDepthGuard {
  BurstDepthGuard() { ++EmitterBurstDepth; }
  ~BurstDepthGuard() { --EmitterBurstDepth; }
};

}  // namespace

// The fraction is lost before the conversion to float: 255 to 0 over 4 points gives 63, not 63.75,
// and 0 to 255 gives -63.
float PointStep(int32_t start, int32_t end, int64_t n) {
  if (n == 0) return 0.0f;
  return static_cast<float>((int64_t{start} - end) / n);
}

float AgeStep(int32_t start, int32_t end, int32_t life) {
  if (life == 0) return 0.0f;
  return static_cast<float>(static_cast<float>(int64_t{start} - end) / static_cast<float>(life));
}

void EmitParticleBurst(int32_t e) {
  EventRecord* r = FindEvent(e);
  if (!r || EmitterBurstDepth >= kMaxEmitterChainDepth) return;
  BurstDepthGuard guard;
  EmitterRecord& em = AsEmitter(*r);

  if (em.initialised == 0) InitialiseEmitter(em);
  // Aiming comes before the angle is saved, so a centred fan returns to the aimed direction. A
  // missing target leaves emitAngle alone.
  if (em.aimTarget > 0) {
    if (const EventRecord* t = FindEvent(em.aimTarget))
      em.emitAngle = AngleOf(t->cCentX + double{t->cXnpos} - em.emitX, t->cCentY + double{t->cYnpos} - em.emitY);
  }
  const bool fan = em.angleStepPerParticle != 0;
  const bool ringFan = em.ringStepPerParticle != 0;
  const int32_t savedAngle = em.emitAngle;
  // With emitAngle 100, 3 particles and a step of 10, the shift is 10 and the particles start from
  // 90, 100 and 110; preStep makes that 100, 110 and 120.
  if (fan && em.centreAngleSteps != 0) em.emitAngle = AddWrapped(em.emitAngle, -int64_t{FanShift(em.burstCount, em.angleStep)});
  const int32_t savedRingAngle = em.ringAngle;
  if (ringFan && em.centreRingSteps != 0)
    em.ringAngle = AddWrapped(em.ringAngle, -int64_t{FanShift(em.burstCount, em.ringAngleStep)});
  const int32_t savedSpeed = em.emitSpeed;
  if (em.preStep != 0 && fan) em.emitAngle = AddWrapped(em.emitAngle, em.angleStep);

  // The allocated ring bounds the search, whatever ringSize now says. The
  // search visits up to `size` slots from the cursor, taking free ones; the
  // free map leads it straight to the next free slot, and a search that
  // would meet none spends its remaining visits at once: the cursor moves on
  // as far as they reach, as a walk over taken slots moves it.
  const int32_t size = em.ringSize > 0 ? EmitterRing(e).size : 0;
  int32_t spawned = 0;
  int64_t searches = 0;
  for (int32_t visits = 0; visits < size && spawned < em.burstCount;) {
    // A child burst of this same emitter may have moved the cursor and
    // taken slots: both are read again for every search.
    const ParticleRing ring = EmitterRing(e);
    if (ring.size != size) break;
    // The record's cursor may hold any value. The remainder brings it into the ring and a negative
    // one is lifted: -3 with 8 slots becomes 5.
    int32_t cursor = em.ringCursor % size;
    if (cursor < 0) cursor += size;
    const int32_t left = size - visits;
    const int32_t distance = DistanceToFreeSlot(ring, cursor);
    ++searches;
    // No free slot lies within the remaining visits. With 8 slots, cursor 6 and 3 visits left, the
    // cursor ends at 1.
    if (distance < 0 || distance >= left) {
      em.ringCursor = static_cast<int32_t>((int64_t{cursor} + left) % size);
      break;
    }
    const int32_t slot = static_cast<int32_t>((int64_t{cursor} + distance) % size);
    visits += distance + 1;
    SpawnParticle(e, slot);
    ++spawned;
    if (fan) em.emitAngle = AddWrapped(em.emitAngle, em.angleStep);
    if (ringFan) em.ringAngle = AddWrapped(em.ringAngle, em.ringAngleStep);
    if (em.speedStep != 0) em.emitSpeed = AddWrapped(em.emitSpeed, em.speedStep);
    em.liveCount = AddWrapped(em.liveCount, 1);
    if (em.peakCount < em.liveCount) em.peakCount = em.liveCount;
    // Written after the spawn, so it replaces a cursor left by a nested burst of this emitter.
    em.ringCursor = slot + 1 < size ? slot + 1 : 0;
  }
  ChargeSlotWork(searches + spawned);

  // Without a fan the step is applied once per burst, turning the emitter from one burst to the
  // next. A fan that is not centred keeps its advanced angle, and the next burst carries on from
  // there.
  if (!fan) {
    em.emitAngle = AddWrapped(em.emitAngle, em.angleStep);
  } else if (em.centreAngleSteps != 0) {
    em.emitAngle = savedAngle;
  }
  if (!ringFan) {
    em.ringAngle = AddWrapped(em.ringAngle, em.ringAngleStep);
  } else if (em.centreRingSteps != 0) {
    em.ringAngle = savedRingAngle;
  }
  em.emitSpeed = savedSpeed;
  if (em.oneShot != 0) em.cNowSt = kStateStopped;
}

// Whether the slot is free is not checked here, and liveCount is left to the caller. A range of 0
// skips its random draw, which changes the numbers later draws receive.
void SpawnParticle(int32_t e, int32_t slot) {
  EventRecord* r = FindEvent(e);
  ParticleRing ring = EmitterRing(e);
  if (!r || slot < 0 || slot >= ring.size) return;
  EmitterRecord& em = AsEmitter(*r);
  ParticleSlot& p = ring.slots[slot];

  em.emitAngle &= AngleMask;
  em.ringAngle &= AngleMask;
  if (em.ringEmission != 0) {
    double radius = em.ringInnerRadius;
    if (em.ringOuterRadius != 0) radius = em.ringInnerRadius + Draw01() * (static_cast<double>(em.ringOuterRadius) - em.ringInnerRadius);
    int32_t a = em.ringAngle;
    if (em.ringAngleRange != 0)
      a = TruncToInt32(Draw01() * em.ringAngleRange - em.ringAngleOffset + em.ringAngle) & AngleMask;
    p.x = static_cast<float>(SinOfAngle(a) * radius + em.emitX);
    p.y = static_cast<float>(NegCosOfAngle(a) * radius + em.emitY);
  } else {
    // A range of 20 with an offset of 10 scatters x from emitX - 10 to about emitX + 10.
    p.x = static_cast<float>(em.spreadXRange != 0 ? Draw01() * em.spreadXRange - em.spreadXOffset + em.emitX
                                                  : static_cast<double>(em.emitX));
    p.y = static_cast<float>(em.spreadYRange != 0 ? Draw01() * em.spreadYRange - em.spreadYOffset + em.emitY
                                                  : static_cast<double>(em.emitY));
  }

  int32_t angle = em.emitAngle;
  if (em.angleRange != 0) angle = TruncToInt32(Draw01() * em.angleRange - em.angleOffset + em.emitAngle) & AngleMask;
  // The vector runs from the particle to the emission point, so the angle chosen above becomes an
  // offset from that direction.
  if (em.orientToPoint != 0)
    angle = TruncToInt32(AngleOf(static_cast<double>(em.emitX) - p.x, static_cast<double>(em.emitY) - p.y) + static_cast<double>(angle)) & AngleMask;
  p.angle = static_cast<float>(angle);

  const double speed = em.speedRange != 0 ? (Draw01() * em.speedRange - em.speedOffset + em.emitSpeed) * 0.01
                                          : em.emitSpeed * 0.01;
  p.speed = static_cast<float>(speed);
  const int32_t k = angle & AngleMask;
  p.vx = static_cast<float>(SinOfAngle(k) * p.speed * em.timeStep);
  p.vy = static_cast<float>(NegCosOfAngle(k) * p.speed * em.timeStep);

  p.sizeX = p.sizeY = 1.0f;
  if (em.particleRenderer >= 16 && em.particleRenderer <= 19) {
    if (const EventRecord* t = FindEvent(em.templateEvent)) {
      p.sizeX = static_cast<float>(t->celWidth);
      p.sizeY = static_cast<float>(t->celHeight);
    }
  }
  float* trail = ring.trails[slot];
  // Every trail point starts at the spawn position, or the trail would still show where the slot's
  // previous particle went.
  for (int32_t q = 0; q < ring.trailPoints; ++q) {
    trail[2 * q] = p.x;
    trail[2 * q + 1] = p.y;
  }
  p.trail = 0;
  // The slot is taken before the child fires, so that a chain back to this
  // emitter cannot hand the same slot out twice.
  SetParticleAge(ring, slot, 1);
  // The speed goes back to hundredths, the unit of emitSpeed: 2.5 becomes 250.
  if (em.childEmitter > 0)
    FireEmitterAt(em.childEmitter, TruncToInt32(p.x), TruncToInt32(p.y), em.childCount, em.childFlags,
                  TruncToInt32(p.angle), TruncToInt32(static_cast<double>(p.speed) * 100));
}

void FireEmitterAt(int32_t target, int32_t x, int32_t y, int32_t count, int32_t flags, int32_t angle, int32_t speed) {
  EventRecord* t = FindEvent(target);
  // Tested before any write, so a target of another kind or without a ring keeps its settings.
  if (!t || !IsParticleKind(t->kind) || EmitterRing(target).size == 0) return;
  EmitterRecord& child = AsEmitter(*t);
  child.emitX = x;
  child.emitY = y;
  child.burstCount = count;
  // A given angle lasts only if the target does not aim itself: EmitParticleBurst overwrites it
  // when aimTarget names an existing event.
  if (flags & 1) child.emitAngle = angle;
  if (flags & 2) child.emitSpeed = speed;
  EmitParticleBurst(target);
}

// The angle comes from the particle's velocity, whereas a child fired at spawn receives p.angle.
void FireEmitterAtParticle(int32_t target, int32_t count, int32_t flags, const ParticleSlot& p) {
  FireEmitterAt(target, TruncToInt32(p.x), TruncToInt32(p.y), count, flags, AngleOf(p.vx, p.vy),
                TruncToInt32(double{p.speed} * 100));
}
