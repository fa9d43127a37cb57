// Particle hit commands: the particles of one emitter or of a range of
// emitters against the running event's box or circle (or against each sprite
// of its group), counted in cRetVal, with a reaction per hit particle:
// bounce off the event, kill, or fire the emitter's death or hit emitter.
#include <algorithm>

#include "common/trunc.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "particles/emission.h"
#include "particles/emitter_buffers.h"
#include "particles/emitter_record.h"
#include "script/commands/command_families.h"
#include "script/commands/hit_helpers.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "system/script_work.h"

namespace {

// A particle is tested from its second update on.
bool IsTested(const ParticleSlot& p) { return p.age >= 2; }

// The emitter a1 of a single-emitter command: an event of kind 15 or 16.
EmitterRecord* FindEmitter(int64_t index) {
  EventRecord* r = FindEvent(index);
  return r && IsParticleKind(r->kind) ? &AsEmitter(*r) : nullptr;
}

const EventRecord* FindTemplate(const EmitterRecord& em) {
  return em.templateEvent >= 1 ? FindEvent(em.templateEvent) : nullptr;
}

// The particle box for margin m at (x, y): the square of half-side m, or for
// m < 0 with a template the template's hit box about its centre.
HitBox ParticleBox(const EmitterRecord& em, float x, float y, int32_t m) {
  if (m < 0) {
    if (const EventRecord* t = FindTemplate(em))
      return {x + static_cast<float>(int64_t{t->cHitX1} - t->cCentX),
              y + static_cast<float>(int64_t{t->cHitY1} - t->cCentY),
              x + static_cast<float>(int64_t{t->cHitX2} - t->cCentX),
              y + static_cast<float>(int64_t{t->cHitY2} - t->cCentY)};
  }
  const float g = static_cast<float>(m);
  return {x - g, y - g, x + g, y + g};
}

// E's box against the particle box, touching included.
bool BoxHit(const HitBox& self, const HitBox& p) { return BoxesOverlap(self, p, 0.0f); }

// The circle radius: E's radius plus the extra, or for a negative extra with
// a template plus the template's radius.
double CircleRadius(const EventRecord& self, const EmitterRecord& em, int32_t extra) {
  const EventRecord* t = extra < 0 && em.templateEvent > 0 ? FindEvent(em.templateEvent) : nullptr;
  return static_cast<double>(int64_t{self.cHitRan} + (t ? t->cHitRan : extra));
}

bool CircleHit(float cx, float cy, double radius, const ParticleSlot& p) {
  const float dx = cx - p.x, dy = cy - p.y;
  return radius * radius > dx * dx + dy * dy;
}

float CentreX(const EventRecord& r) { return r.cXnpos + static_cast<float>(r.cCentX); }
float CentreY(const EventRecord& r) { return r.cYnpos + static_cast<float>(r.cCentY); }

// Trail point 0 of a slot (its position before this frame's move), or the
// position for a slot without trail.
void TrailStart(const ParticleRing& ring, int32_t slot, float* x, float* y) {
  const ParticleSlot& p = ring.slots[slot];
  const float* t = ring.trails && ring.trailPoints > 0 ? ring.trails[slot] : nullptr;
  *x = t ? t[0] : p.x;
  *y = t ? t[1] : p.y;
}

// The trail drains like a natural death; without a trail the slot is free at once.
void Kill(EmitterRecord& em, const ParticleRing& ring, int32_t s) {
  const ParticleSlot& p = ring.slots[s];
  if (p.age == 0) return;  // freed by an earlier kill of this command
  SetParticleAge(ring, s, -std::max(em.trailLength, 0));
  if (p.age == 0) em.liveCount = AddWrapped(em.liveCount, -1);
}

void FireDeath(const EmitterRecord& em, const ParticleSlot& p) {
  FireEmitterAtParticle(em.deathEmitter, em.deathCount, em.deathFlags, p);
}
void FireHit(const EmitterRecord& em, const ParticleSlot& p) {
  FireEmitterAtParticle(em.hitEmitter, em.hitCount, em.hitFlags, p);
}

// The reactions of one hit particle, by a4, for the three command groups.
enum class Reactions { Bounce, Trail, Plain };

template <typename BounceFn>
void React(Reactions kind, int32_t a4, EmitterRecord& em, const ParticleRing& ring, int32_t s, const BounceFn& bounce) {
  const ParticleSlot& p = ring.slots[s];
  switch (a4) {
    case 0:
      if (kind != Reactions::Plain) bounce();
      break;
    case 1:
      Kill(em, ring, s);
      break;
    case 2:
      if (kind != Reactions::Trail) FireDeath(em, p);
      Kill(em, ring, s);
      break;
    case 3:
      FireHit(em, p);
      if (kind != Reactions::Plain) bounce();
      break;
    case 4:
      FireHit(em, p);
      Kill(em, ring, s);
      break;
    case 5:
      if (kind == Reactions::Trail) break;
      FireDeath(em, p);
      FireHit(em, p);
      Kill(em, ring, s);
      break;
    default:
      break;
  }
}
void ReactPlain(int32_t a4, EmitterRecord& em, const ParticleRing& ring, int32_t s) {
  React(Reactions::Plain, a4, em, ring, s, [] {});
}

// The heading mirrored by the side bits of a box bounce: 2 k circle - angle.
void MirrorHeading(ParticleSlot& p, int32_t bits) {
  double k;
  switch (bits) {
    case 1: k = 0.75; break;
    case 2: k = 0.0; break;
    case 3: k = 0.875; break;
    case 4: k = 0.25; break;
    case 6: k = 0.125; break;
    case 8: k = 0.5; break;
    case 9: k = 0.625; break;
    case 12: k = 0.375; break;
    default: return;
  }
  p.angle = static_cast<float>(TruncToInt32(2.0 * k * AngleUnits - p.angle) & AngleMask);
}

// Off E's box with restitution t, by the sides E's previous box shows relative
// to trail point 0 widened by the margin g.
void BoxBounce(const EventRecord& self, const ParticleRing& ring, int32_t slot, float t, float g) {
  if (!(t >= 0.0f)) return;
  ParticleSlot& p = ring.slots[slot];
  float x0, y0;
  TrailStart(ring, slot, &x0, &y0);
  const HitBox prev = PreviousHitBox(self);
  int32_t bits = 0;
  if (prev.top > y0 + g) bits |= 1, p.vy = -t * p.vy;
  if (prev.right < x0 - g) bits |= 2, p.vx = -t * p.vx;
  if (prev.bottom < y0 - g) bits |= 4, p.vy = -t * p.vy;
  if (prev.left > x0 + g) bits |= 8, p.vx = -t * p.vx;
  MirrorHeading(p, bits);
  p.speed = p.speed * t;
}

// Onto E's circle of radius r, the heading mirrored at the contact normal.
void CircleBounce(const EventRecord& self, ParticleSlot& p, double radius, float t) {
  if (!(t >= 0.0f)) return;
  const float cx = CentreX(self), cy = CentreY(self);
  const int32_t n = (AngleOf(cx - p.x, cy - p.y) + AngleHalf) & AngleMask;
  p.x = static_cast<float>(cx + SinOfAngle(n) * radius);
  p.y = static_cast<float>(cy + NegCosOfAngle(n) * radius);
  const double normalBack = (n - AngleHalf) & AngleMask;
  p.angle = static_cast<float>(TruncToInt32(normalBack - p.angle + n) & AngleMask);
  p.speed = p.speed * t;
  const int32_t k = TruncToInt32(p.angle);
  p.vx = static_cast<float>(SinOfAngle(k) * p.speed);
  p.vy = static_cast<float>(NegCosOfAngle(k) * p.speed);
}

// Calls visit(slot) for every slot of emitter `index`'s ring, charged by the slots.
template <typename F>
void ForEachSlot(int32_t index, F visit) {
  const ParticleRing ring = EmitterRing(index);
  ChargeSlotWork(ring.size);
  for (int32_t s = 0; s < ring.size; ++s) visit(ring, s, ring.slots[s]);
}

// Calls visit(emitter index, record) for every emitter of first..last.
template <typename F>
void ForEachEmitter(int64_t first, int64_t last, F visit) {
  const EventRange range = ClipEventRange(first, last);
  ChargeEventRange(range);
  for (int32_t i = range.first; i <= range.last; ++i) {
    EventRecord& r = Ev(i);
    if (IsParticleKind(r.kind)) visit(i, AsEmitter(r));
  }
}

// Slot 188.
void HitParticlesByBox(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  EmitterRecord* em = FindEmitter(a1);
  if (!self || !em) return;
  self->cRetVal = 0;
  const HitBox box = CurrentHitBox(*self);
  const float t = ArgConstant(a3);
  ForEachSlot(a1, [&](const ParticleRing& ring, int32_t s, ParticleSlot& p) {
    if (!IsTested(p) || !BoxHit(box, ParticleBox(*em, p.x, p.y, a2))) return;
    ++self->cRetVal;
    React(Reactions::Bounce, a4, *em, ring, s, [&] { BoxBounce(*self, ring, s, t, static_cast<float>(a2)); });
  });
}

// Slot 191.
void HitParticlesByCircle(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  EmitterRecord* em = FindEmitter(a1);
  if (!self || !em) return;
  self->cRetVal = 0;
  const double radius = CircleRadius(*self, *em, a2);
  const float t = ArgConstant(a3);
  ForEachSlot(a1, [&](const ParticleRing& ring, int32_t s, ParticleSlot& p) {
    if (!IsTested(p) || !CircleHit(CentreX(*self), CentreY(*self), radius, p)) return;
    ++self->cRetVal;
    React(Reactions::Bounce, a4, *em, ring, s, [&] { CircleBounce(*self, p, radius, t); });
  });
}

// Slot 203: the head as slot 188 does, then the trail points.
void HitParticleTrailsByBox(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  EmitterRecord* em = FindEmitter(a1);
  if (!self || !em) return;
  self->cRetVal = 0;
  const HitBox box = CurrentHitBox(*self);
  const float t = a3 == 0 ? 0.0f : static_cast<float>(static_cast<double>(Var(e, a3)) * 0.01);
  const int32_t points = a3 == 0 ? 0 : IntVar(e, int64_t{a3} + 1);
  ForEachSlot(a1, [&](const ParticleRing& ring, int32_t s, ParticleSlot& p) {
    if (IsTested(p) && BoxHit(box, ParticleBox(*em, p.x, p.y, a2))) {
      ++self->cRetVal;
      React(Reactions::Trail, a4, *em, ring, s, [&] { BoxBounce(*self, ring, s, t, static_cast<float>(a2)); });
    }
    if (!(p.age >= 2 || p.age < 0) || !ring.trails || points == 0) return;
    const float* trail = ring.trails[s];
    const int32_t last = std::min(em->trailLength, ring.trailPoints - 1);
    for (int32_t i = 0; i <= last && (points < 0 || i < points); ++i) {
      if (!BoxHit(box, ParticleBox(*em, trail[2 * i], trail[2 * i + 1], a2))) continue;
      ++self->cRetVal;
      if (a4 == 2) SetParticleAge(ring, s, -1);
    }
  });
}

// Slots 243 and 244: every emitter of a1..a2.
void HitParticlesByBoxRange(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  self->cRetVal = 0;
  const HitBox box = CurrentHitBox(*self);
  ForEachEmitter(a1, a2, [&](int32_t index, EmitterRecord& em) {
    ForEachSlot(index, [&](const ParticleRing& ring, int32_t s, ParticleSlot& p) {
      if (!IsTested(p) || !BoxHit(box, ParticleBox(em, p.x, p.y, a3))) return;
      ++self->cRetVal;
      ReactPlain(a4, em, ring, s);
    });
  });
}

void HitParticlesByCircleRange(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  self->cRetVal = 0;
  ForEachEmitter(a1, a2, [&](int32_t index, EmitterRecord& em) {
    const double radius = CircleRadius(*self, em, a3);
    ForEachSlot(index, [&](const ParticleRing& ring, int32_t s, ParticleSlot& p) {
      if (!IsTested(p) || !CircleHit(CentreX(*self), CentreY(*self), radius, p)) return;
      ++self->cRetVal;
      ReactPlain(a4, em, ring, s);
    });
  });
}

// The span of e's group, from the first to the last member; a first member
// of index 0 gives way to the next member. Empty when there is none.
EventRange GroupSpan(int32_t e) {
  ChargeEventWork(EventCount(), 0);
  EventRange span{0, -1};
  for (int32_t g = 0; g < EventCount(); ++g) {
    if (!InGroup(g, e)) continue;
    if (span.first == 0) span.first = g;
    span.last = g;
  }
  return span;
}

// Calls hits(sprite) for every running sprite of the span; true when any hit.
template <typename F>
int32_t CountSpriteHits(EventRange span, F hits) {
  ChargeEventRange(span);
  int32_t n = 0;
  for (int32_t g = span.first; g <= span.last; ++g)
    if (IsHitCandidate(Ev(g)) && hits(Ev(g))) ++n;
  return n;
}

// Slot 253: particles near the group's bounding box against each sprite of the span.
void GroupHitParticlesByBox(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  self->cRetVal = 0;
  const EventRange span = GroupSpan(e);
  HitBox bounds{16777296.0f, 16777296.0f, -16777296.0f, -16777296.0f};
  ChargeEventWork(EventCount(), 0);
  for (int32_t g = 0; g < EventCount(); ++g) {
    if (!InGroup(g, e)) continue;
    const HitBox b = CurrentHitBox(Ev(g));
    bounds = {std::min(bounds.left, b.left), std::min(bounds.top, b.top), std::max(bounds.right, b.right),
              std::max(bounds.bottom, b.bottom)};
  }
  ForEachEmitter(a1, a2, [&](int32_t index, EmitterRecord& em) {
    ForEachSlot(index, [&](const ParticleRing& ring, int32_t s, ParticleSlot& p) {
      if (!IsTested(p)) return;
      const HitBox pb = ParticleBox(em, p.x, p.y, a3);
      if (!BoxHit(bounds, pb)) return;
      const int32_t n = CountSpriteHits(span, [&](const EventRecord& r) {
        if (!BoxHit(CurrentHitBox(r), pb)) return false;
        ReactPlain(a4, em, ring, s);
        return true;
      });
      if (n > 0) ++self->cRetVal;
    });
  });
}

// Slot 254: each sprite of the span with its own circle.
void GroupHitParticlesByCircle(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  self->cRetVal = 0;
  const EventRange span = GroupSpan(e);
  ForEachEmitter(a1, a2, [&](int32_t index, EmitterRecord& em) {
    ForEachSlot(index, [&](const ParticleRing& ring, int32_t s, ParticleSlot& p) {
      if (!IsTested(p)) return;
      const int32_t n = CountSpriteHits(span, [&](const EventRecord& r) {
        if (!CircleHit(CentreX(r), CentreY(r), CircleRadius(r, em, a3), p)) return false;
        ReactPlain(a4, em, ring, s);
        return true;
      });
      if (n > 0) ++self->cRetVal;
    });
  });
}

// Slot 255: E's hit box scaled by its drawn size; a template box scaled by the template's.
void HitParticlesByScaledBox(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  self->cRetVal = 0;
  HitBox box;
  if (!ScaledHitBox(*self, &box)) return;
  ForEachEmitter(a1, a2, [&](int32_t index, EmitterRecord& em) {
    const EventRecord* t = a3 < 0 ? FindTemplate(em) : nullptr;
    ForEachSlot(index, [&](const ParticleRing& ring, int32_t s, ParticleSlot& p) {
      if (!IsTested(p)) return;
      HitBox pb;
      if (t) {
        if (!ScaledHitBoxAt(*t, p.x, p.y, &pb)) return;
      } else {
        pb = ParticleBox(em, p.x, p.y, a3);
      }
      if (!BoxHit(box, pb)) return;
      ++self->cRetVal;
      ReactPlain(a4, em, ring, s);
    });
  });
}

// Slot 256: E's circle scaled by dZoom; a negative extra takes the template's scaled radius.
void HitParticlesByScaledCircle(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  self->cRetVal = 0;
  const ScaledCircle c = ScaledCircleOf(*self);
  ForEachEmitter(a1, a2, [&](int32_t index, EmitterRecord& em) {
    const EventRecord* t = a3 < 0 ? FindTemplate(em) : nullptr;
    const double extra = t ? static_cast<double>(t->cHitRan) * t->dZoom * 0.01 : a3;
    const double radius = static_cast<double>(c.radius) + extra;
    ForEachSlot(index, [&](const ParticleRing& ring, int32_t s, ParticleSlot& p) {
      if (!IsTested(p) || !CircleHit(c.x, c.y, radius, p)) return;
      ++self->cRetVal;
      ReactPlain(a4, em, ring, s);
    });
  });
}

}  // namespace

void RegisterParticleHitCommands(CommandHandler* table) {
  table[kOpHitParticlesByBox] = HitParticlesByBox;
  table[kOpHitParticlesByCircle] = HitParticlesByCircle;
  table[kOpHitParticleTrailsByBox] = HitParticleTrailsByBox;
  table[kOpHitParticlesByBoxRange] = HitParticlesByBoxRange;
  table[kOpHitParticlesByCircleRange] = HitParticlesByCircleRange;
  table[kOpGroupHitParticlesByBox] = GroupHitParticlesByBox;
  table[kOpGroupHitParticlesByCircle] = GroupHitParticlesByCircle;
  table[kOpHitParticlesByScaledBox] = HitParticlesByScaledBox;
  table[kOpHitParticlesByScaledCircle] = HitParticlesByScaledCircle;
}
