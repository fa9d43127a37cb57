// Collision response commands: the running event bounces off circles or stays
// inside them, exchanges momentum with circles, and meets boxes as solid
// blocks that it cannot enter or that it pushes away.
#include <cmath>

#include "common/trunc.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "events/vec2.h"
#include "script/commands/angle_motion.h"
#include "script/commands/command_families.h"
#include "script/commands/hit_helpers.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "system/script_work.h"
#include "system/system_state.h"

namespace {

// Moves e along `angle` by `distance` pixels, truncated to hundredths.
void MoveByHundredths(int32_t e, int32_t angle, double distance) {
  MoveAlongAngle(e, angle, 0, TruncToInt32(distance * 100.0), 0);
}

// Mirrors the polar motion at the contact normal u and scales its speed.
void Reflect(EventRecord& self, int32_t u, int32_t theta, float factor) {
  self.cMAngle = static_cast<int32_t>((int64_t{u} - self.cMAngle + theta) & AngleMask);
  self.cMSpeed = self.cMSpeed * factor;
}

// Slot 75 pushes the running event out of each circle it enters, slot 117
// back inside each circle whose edge its own circle crosses; positions as
// earlier pushes left them.
void Bounce(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4, bool inside) {
  EventRecord* self = StartHitCommand(e);
  if (!self) return;
  const float factor = ArgValue(e, a3, a4);
  ForEachCandidate(e, a1, a2, [&](int32_t t, EventRecord& r) {
    const float d2 = CentreDistanceSquared(*self, r);
    const double room = static_cast<double>(int64_t{r.cHitRan} - self->cHitRan);
    if (inside ? !(d2 > room * room) : !CirclesOverlap(d2, self->cHitRan, r.cHitRan)) return;
    const double d = std::sqrt(double{d2});
    const int32_t theta = AngleFromEventTo(*self, r);
    const int32_t back = (theta + AngleHalf) & AngleMask;
    MarkHit(r, e, inside ? back : theta);
    if (inside)
      MoveByHundredths(e, theta, d - room);
    else
      MoveByHundredths(e, back, static_cast<double>(int64_t{self->cHitRan} + r.cHitRan) - d);
    Reflect(*self, back, theta, factor);
    CountHit(*self, t);
  });
}

void BounceCircles(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { Bounce(e, a1, a2, a3, a4, false); }
void BounceInsideCircle(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Bounce(e, a1, a2, a3, a4, true);
}

// Mass or elasticity: variable `slot` of event e, 1.0 when slot is 0.
float BodyValue(int32_t e, int32_t slot) { return slot != 0 ? Var(e, slot) : 1.0f; }

Vec2 CentreOf(const EventRecord& r) {
  return Vec2{r.cXnpos + static_cast<float>(r.cCentX), r.cYnpos + static_cast<float>(r.cCentY)};
}

void PlaceAfterCollision(EventRecord& r, Vec2 centre, Vec2 velocity) {
  r.cXnpos = centre.x - static_cast<float>(r.cCentX);
  r.cYnpos = centre.y - static_cast<float>(r.cCentY);
  r.cXadd = velocity.x;
  r.cYadd = velocity.y;
  r.cMAngle = AngleOf(velocity.x, velocity.y);
  r.cMSpeed = std::sqrt(DotVec2(velocity, velocity));
}

// Slot 259: an impulse along the line of centres, applied whether the circles
// approach or separate, then one time step. Coincident centres give no line
// and a mass sum of 0 no impulse: the velocities then stay as they are.
void CollideCirclesElastic(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = StartHitCommand(e);
  if (!self) return;
  const float massE = BodyValue(e, a3), elasticE = BodyValue(e, a4);
  ForEachCandidate(e, a1, a2, [&](int32_t t, EventRecord& r) {
    if (!CirclesOverlap(CentreDistanceSquared(*self, r), self->cHitRan, r.cHitRan)) return;
    const float massT = BodyValue(t, a3), elasticT = BodyValue(t, a4);
    MarkHit(r, e, AngleOf(self->cXadd, self->cYadd));
    const Vec2 pE = CentreOf(*self), pT = CentreOf(r);
    Vec2 vE{self->cXadd, self->cYadd}, vT{r.cXadd, r.cYadd};
    const Vec2 n = NormalizeVec2(Vec2::Sub(pT, pE));
    const float j = DotVec2(Vec2::Sub(vE, vT), n) * (elasticE * elasticT + 1.0f) / (massE + massT);
    if (std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(j)) {
      vE = Vec2::Sub(vE, ScaleVec2(massT * j, n));
      vT = Vec2::Add(vT, ScaleVec2(massE * j, n));
    }
    PlaceAfterCollision(*self, Vec2::Add(pE, vE), vE);
    PlaceAfterCollision(r, Vec2::Add(pT, vT), vT);
    CountHit(*self, t);
  });
}

enum class BlockMode { Collide, Push };

// The move of slots 91 and 93 for side bits s (already masked): slot 91 puts
// the running event beside block t and stops its velocity across that side,
// slot 93 puts t beside the running event. False for no single side.
struct BlockMove {
  EventRecord* moved;
  float* axis;      // the moved event's cXnpos or cYnpos
  float target;     // its new value
  float* velocity;  // cYadd or cXadd of the running event (slot 91)
};

bool PlanBlockMove(BlockMode mode, EventRecord& self, EventRecord& t, int32_t s, BlockMove* out) {
  const HitBox a = CurrentHitBox(self), b = CurrentHitBox(t);
  const bool collide = mode == BlockMode::Collide;
  EventRecord& moved = collide ? self : t;
  out->moved = &moved;
  switch (s) {
    case 1:
    case 3:
    case 9:  // t above
      out->axis = &moved.cYnpos;
      out->velocity = &self.cYadd;
      out->target = collide ? b.bottom + 1.0f - static_cast<float>(self.cHitY1)
                            : a.top - 1.0f - static_cast<float>(t.cHitY2);
      return true;
    case 4:
    case 6:
    case 12:  // t below
      out->axis = &moved.cYnpos;
      out->velocity = &self.cYadd;
      out->target = collide ? b.top - 1.0f - static_cast<float>(self.cHitY2)
                            : a.bottom + 1.0f - static_cast<float>(t.cHitY1);
      return true;
    case 2:  // t on the right
      out->axis = &moved.cXnpos;
      out->velocity = &self.cXadd;
      out->target = collide ? b.left - 1.0f - static_cast<float>(self.cHitX2)
                            : a.right + 1.0f - static_cast<float>(t.cHitX1);
      return true;
    case 8:  // t on the left
      out->axis = &moved.cXnpos;
      out->velocity = &self.cXadd;
      out->target = collide ? b.right + 1.0f - static_cast<float>(self.cHitX1)
                            : a.left - 1.0f - static_cast<float>(t.cHitX2);
      return true;
    default:
      return false;
  }
}

void ApplyBlockMove(BlockMode mode, const BlockMove& m) {
  *m.axis = m.target;
  if (mode == BlockMode::Collide) *m.velocity = 0.0f;
}

// Whether slot 91's move still points away from block t with side bits s:
// down for 1, left for 2, up for 4, right for 8.
bool PointsAway(const BlockMove& m, int32_t s) {
  return (s == 1 || s == 8) ? m.target > *m.axis : m.target < *m.axis;
}

// Slots 91 and 93: the contacts are chained through their cHitEvt from the
// last (highest index) down to the first; index 0 ends the chain.
void MeetBlocks(BlockMode mode, int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t mask) {
  EventRecord* self = StartHitCommand(e);
  if (!self) return;
  const HitBox box = CurrentHitBox(*self);
  int32_t head = 0, contacts = 0;
  ForEachCandidate(e, a1, a2, [&](int32_t t, EventRecord& r) {
    if (!BoxesOverlap(box, CurrentHitBox(r), HitTolerance)) return;
    r.cHitEvt = contacts == 0 ? 0 : head;
    head = t;
    ++contacts;
  });
  if (contacts == 0) {
    self->cRetVal = 0;
    SetVar(e, a3, 0.0f);
    return;
  }
  if (contacts == 1) {
    EventRecord& t = Ev(head);
    const int32_t s = SideBits(t, *self);
    t.cHitEvt = 0;
    BlockMove move;
    if (PlanBlockMove(mode, *self, t, s & mask, &move)) {
      ApplyBlockMove(mode, move);
      self->cHitEvt = head;
      MarkHit(t, e, s & mask);
      self->cRetVal = 1;
    }
    SetVar(e, a3, static_cast<float>(s));
    return;
  }
  int32_t sides = 0, count = 0;
  // Links run strictly downward; anything else ends the walk.
  for (int32_t t = head, bound = head + 1; t > 0 && t < bound;) {
    ChargeEventWork(1, 0);
    EventRecord& r = Ev(t);
    const int32_t s = SideBits(r, *self);
    const int32_t next = r.cHitEvt;
    r.cHitEvt = 0;
    sides |= s;
    const int32_t side = s & mask;
    BlockMove move;
    if ((side == 1 || side == 2 || side == 4 || side == 8) && PlanBlockMove(mode, *self, r, side, &move)) {
      if (mode == BlockMode::Push) {
        ApplyBlockMove(mode, move);
      } else if (PointsAway(move, side)) {
        ApplyBlockMove(mode, move);
        self->cHitEvt = t;
      }
      MarkHit(r, e, side);
      ++count;
    }
    bound = t;
    t = next;
  }
  self->cRetVal = count;
  SetVar(e, a3, static_cast<float>(sides));
}

void CollideWithBlocks(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MeetBlocks(BlockMode::Collide, e, a1, a2, a3, a4);
}

void PushEvents(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MeetBlocks(BlockMode::Push, e, a1, a2, a3, a4);
}

}  // namespace

void RegisterCollisionResponseCommands(CommandHandler* table) {
  table[kOpBounceCircles] = BounceCircles;
  table[kOpBounceInsideCircle] = BounceInsideCircle;
  table[kOpCollideCirclesElastic] = CollideCirclesElastic;
  table[kOpCollideWithBlocks] = CollideWithBlocks;
  table[kOpPushEvents] = PushEvents;
}
