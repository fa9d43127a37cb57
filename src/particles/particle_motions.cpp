/*
 * Moves one particle by one step, through one function per motion number in ParticleMoveTable,
 * which SlotPass calls for slots of positive age. Some motions keep the velocity and derive the
 * heading from it in TakeHeading; the steering ones keep heading and speed and derive the velocity
 * in SteerAndMove. The map variants remember the position before the move and hand it to
 * CollideParticleMap. The command motion instead lends the particle to a script through the spare
 * event record. Results go into the ring slot in place, while the counting of ages stays with
 * SlotPass.
 */
#include "particles/particle_motions.h"

#include <algorithm>
#include <iterator>

#include "common/random.h"
#include "common/trunc.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "particles/emitter_buffers.h"
#include "particles/particle_map_collision.h"
#include "particles/particle_tables.h"
#include "particles/particles_state.h"
#include "script/vm/script_runner.h"

namespace {

void DoNothing(int32_t, int32_t) {}

// The emitter and one slot of its ring, looked up for one motion call.
struct Particle {
  EmitterRecord* em = nullptr;
  ParticleSlot* p = nullptr;
  const float* trail = nullptr;  // point 0, or null for a trail without points
};

// False for a missing emitter or a slot outside the ring, with out left as it was; the motions
// then do nothing.
bool Find(int32_t e, int32_t slot, Particle& out) {
  EventRecord* r = FindEvent(e);
  ParticleRing ring = EmitterRing(e);
  if (!r || slot < 0 || slot >= ring.size) return false;
  out.em = &AsEmitter(*r);
  out.p = &ring.slots[slot];
  out.trail = ring.trailPoints > 0 ? ring.trails[slot] : nullptr;
  return true;
}

// timeStep scales the distance alone; speed changes are added whole on each call.
void Move(const EmitterRecord& em, ParticleSlot& p) {
  p.x += p.vx * em.timeStep;
  p.y += p.vy * em.timeStep;
}

void TakeHeading(ParticleSlot& p) {
  p.angle = static_cast<float>(AngleOfOrDefault(p.vx, p.vy, TruncToInt32(p.angle)));
}

// Accelerations are in hundredths: accelY 25 adds 0.25 to vy per call.
void Accelerate(const EmitterRecord& em, ParticleSlot& p) {
  p.vx += static_cast<float>(em.accelX * 0.01);
  p.vy += static_cast<float>(em.accelY * 0.01);
}

// Speed change, clamp, velocity from the heading and speed, move.
void SteerAndMove(const EmitterRecord& em, ParticleSlot& p) {
  p.speed += static_cast<float>(em.speedAccel * 0.01);
  // Both limits apply once either is set, and the minimum comes last, so it wins: a maximum of 0
  // with a minimum of 200 holds the speed at 2.0.
  if (em.speedMax != 0 || em.speedMin != 0) {
    p.speed = std::min(p.speed, static_cast<float>(em.speedMax * 0.01));
    p.speed = std::max(p.speed, static_cast<float>(em.speedMin * 0.01));
  }
  // The mask wraps the lookup index, while p.angle itself may run past a full turn.
  const int32_t k = TruncToInt32(p.angle) & AngleMask;
  p.vx = static_cast<float>(SinOfAngle(k) * p.speed);
  p.vy = static_cast<float>(NegCosOfAngle(k) * p.speed);
  Move(em, p);
}

void Jitter(const EmitterRecord& em, ParticleSlot& p) {
  const double rx = DrawRandom() / 32768.0;
  const double ry = DrawRandom() / 32768.0;
  Accelerate(em, p);
  // Jitter and wind count in ten-thousandths: range 200 with rx 0.5, wind 50 and offset 100 add
  // 0.005. The wind belongs to the emitter, so its particles share it.
  p.vx += static_cast<float>((static_cast<double>(TruncToInt32(rx * em.jitterXRange)) + em.windX - em.jitterXOffset) * 0.0001);
  p.vy += static_cast<float>((static_cast<double>(TruncToInt32(ry * em.jitterYRange)) + em.windY - em.jitterYOffset) * 0.0001);
  Move(em, p);
  TakeHeading(p);
}

void CollideIfMap(int32_t e, int32_t slot, const EmitterRecord& em, float oldX, float oldY) {
  const EventRecord* map = FindEvent(em.mapEvent);
  if (map && map->kind == kKindMapLayer) CollideParticleMap(e, slot, oldX, oldY);
}

// The chase target while it runs; nullptr otherwise.
const EventRecord* RunningTarget(const EmitterRecord& em) {
  // A target that is gone or not running yields null, and the chasing motions then move on without
  // turning towards it.
  const EventRecord* t = FindEvent(em.chaseTarget);
  return t && t->cNowSt == kStateRunning ? t : nullptr;
}

void ChaseY(const EmitterRecord& em, ParticleSlot& p, const EventRecord& t) {
  // The step is the same at any distance and nothing brakes near the target, so the particle
  // swings around it.
  const float step = static_cast<float>(em.chaseStepY * 0.01);
  if (t.cCentY + t.dYdwpos < p.y) p.vy -= step;
  else p.vy += step;
}

void ChaseX(const EmitterRecord& em, ParticleSlot& p, const EventRecord& t) {
  const float step = static_cast<float>(em.chaseStepX * 0.01);
  if (t.cCentX + t.dXdwpos < p.x) p.vx -= step;
  else p.vx += step;
}

}  // namespace

void MoveParticleStraight(int32_t e, int32_t slot) {
  Particle q;
  if (Find(e, slot, q)) Move(*q.em, *q.p);
}

void MoveParticleAccel(int32_t e, int32_t slot) {
  Particle q;
  if (!Find(e, slot, q)) return;
  Accelerate(*q.em, *q.p);
  Move(*q.em, *q.p);
  TakeHeading(*q.p);
}

void MoveParticleAccelMap(int32_t e, int32_t slot) {
  Particle q;
  if (!Find(e, slot, q)) return;
  const float oldX = q.p->x, oldY = q.p->y;
  MoveParticleAccel(e, slot);
  CollideIfMap(e, slot, *q.em, oldX, oldY);
}

void MoveParticleSteer(int32_t e, int32_t slot) {
  Particle q;
  if (!Find(e, slot, q)) return;
  q.p->angle += static_cast<float>(q.em->turnRate * 0.01);
  SteerAndMove(*q.em, *q.p);
}

void MoveParticleRandom(int32_t e, int32_t slot) {
  Particle q;
  if (Find(e, slot, q)) Jitter(*q.em, *q.p);
}

void MoveParticleRandomMap(int32_t e, int32_t slot) {
  Particle q;
  if (!Find(e, slot, q)) return;
  const float oldX = q.p->x, oldY = q.p->y;
  Jitter(*q.em, *q.p);
  CollideIfMap(e, slot, *q.em, oldX, oldY);
}

void MoveParticleChaseY(int32_t e, int32_t slot) {
  Particle q;
  if (!Find(e, slot, q)) return;
  if (const EventRecord* t = RunningTarget(*q.em)) ChaseY(*q.em, *q.p, *t);
  Move(*q.em, *q.p);
  TakeHeading(*q.p);
}

void MoveParticleChaseX(int32_t e, int32_t slot) {
  Particle q;
  if (!Find(e, slot, q)) return;
  if (const EventRecord* t = RunningTarget(*q.em)) ChaseX(*q.em, *q.p, *t);
  Move(*q.em, *q.p);
  TakeHeading(*q.p);
}

void MoveParticleChaseXY(int32_t e, int32_t slot) {
  Particle q;
  if (!Find(e, slot, q)) return;
  if (const EventRecord* t = RunningTarget(*q.em)) {
    ChaseX(*q.em, *q.p, *t);
    ChaseY(*q.em, *q.p, *t);
  }
  Move(*q.em, *q.p);
  TakeHeading(*q.p);
}

void MoveParticleHoming(int32_t e, int32_t slot) {
  Particle q;
  if (!Find(e, slot, q)) return;
  ParticleSlot& p = *q.p;
  if (const EventRecord* t = RunningTarget(*q.em)) {
    const int32_t toward = AngleOf(t->cCentX + double{t->cXnpos} - p.x, t->cCentY + double{t->cYnpos} - p.y);
    // The difference is taken unsigned so that it wraps, then masked to one turn. A target 10
    // units below the heading gives AngleMask - 9, which is above AngleHalf, so turning down is
    // the shorter way. The turn is a fixed rate and may overshoot.
    const int32_t turn = static_cast<int32_t>(static_cast<uint32_t>(toward) - static_cast<uint32_t>(TruncToInt32(p.angle))) & AngleMask;
    const float rate = static_cast<float>(q.em->turnRate * 0.01);
    if (turn > AngleHalf) p.angle -= rate;
    else p.angle += rate;
  }
  SteerAndMove(*q.em, p);
}

void MoveParticleCommands(int32_t e, int32_t slot) {
  Particle q;
  if (!Find(e, slot, q)) return;
  ParticleSlot& p = *q.p;
  const int32_t spare = EventCount();
  EventRecord& s = SpareEvent();
  s.cMAngle = TruncToInt32(p.angle);
  s.cMSpeed = p.speed;
  s.cScrCnt = p.age;
  s.cNowFlg = p.age == 1 ? 0 : 1;
  s.kind = kKindSprite;
  s.cNowSt = kStateRunning;
  s.dSXsiz = p.sizeX;
  s.dSYsiz = p.sizeY;
  s.cXadd = p.vx;
  s.cYadd = p.vy;
  s.cXnpos = p.x;
  s.cYnpos = p.y;
  const float tx = q.trail ? q.trail[0] : p.x;
  const float ty = q.trail ? q.trail[1] : p.y;
  s.cXpos = tx;
  s.cYpos = ty;
  s.cXlsadd = p.x - tx;
  s.cYlsadd = p.y - ty;
  // Cleared for each particle, so that one script's result or hit does not show up in the next.
  s.cRetVal = s.attachFrame = s.cHitDir = s.cHitEvt = 0;

  MoveScriptOnly(spare);

  // The script may have changed any record, this emitter's ring included:
  // the slot is looked up again.
  if (!Find(e, slot, q)) return;
  EventRecord& after = SpareEvent();
  // A particle ended by its script gets its full life as age: with life 60, SlotPass counts to 61
  // and KillParticle runs, with death emitter and trail drain.
  if (after.cNowSt < kStateActiveAbove) SetParticleAge(EmitterRing(e), slot, q.em->particleLife);
  q.p->x = after.cXnpos;
  q.p->y = after.cYnpos;
  q.p->sizeX = after.dSXsiz;
  q.p->sizeY = after.dSYsiz;
  q.p->vx = after.cXadd;
  q.p->vy = after.cYadd;
  // The heading passed through an integer, so a fraction is lost at each step even if the script
  // leaves it alone: 12.7 comes back as 12.
  q.p->angle = static_cast<float>(after.cMAngle);
  q.p->speed = after.cMSpeed;
}

void ClearParticleMoveTable() { std::fill(std::begin(ParticleMoveTable), std::end(ParticleMoveTable), DoNothing); }

// The index is the emitter's particleMotion. SlotPass also tests it against kParticleMotionCount,
// so a new motion has to fit that bound as well.
void SetParticleMoveTable() {
  ParticleMoveTable[0] = DoNothing;
  ParticleMoveTable[1] = MoveParticleStraight;
  ParticleMoveTable[2] = MoveParticleAccel;
  ParticleMoveTable[3] = MoveParticleAccelMap;
  ParticleMoveTable[4] = MoveParticleSteer;
  ParticleMoveTable[5] = MoveParticleRandom;
  ParticleMoveTable[6] = MoveParticleRandomMap;
  ParticleMoveTable[7] = MoveParticleChaseY;
  ParticleMoveTable[8] = MoveParticleChaseX;
  ParticleMoveTable[9] = MoveParticleChaseXY;
  ParticleMoveTable[10] = MoveParticleHoming;
  ParticleMoveTable[11] = DoNothing;
  ParticleMoveTable[12] = MoveParticleCommands;
}
