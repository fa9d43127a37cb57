// Hit and search commands: the running event's hit box or circle against a
// range of events, plain, scaled by the drawn zoom, within a depth band or for
// the event's whole group, and searches for the nearest or the number of
// running sprites. Hits are counted in cRetVal with the last one in cHitEvt,
// and marked on the event hit (cHitEvt, cHitDir).
#include <algorithm>
#include <cfloat>

#include "events/event_table.h"
#include "script/commands/angle_motion.h"
#include "script/commands/command_families.h"
#include "script/commands/hit_helpers.h"
#include "script/commands/motion_helpers.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "system/system_state.h"

namespace {

bool WithinDepthBand(const EventRecord& self, const EventRecord& t, int32_t band) {
  const float half = ArgConstant(band);
  return self.cZnpos - half <= t.cZnpos && t.cZnpos <= self.cZnpos + half;
}

// Box against box: slot 19 with the tolerance, slot 105 within a depth band.
void HitTestBoxes(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = StartHitCommand(e);
  if (!self) return;
  const HitBox box = CurrentHitBox(*self);
  ForEachCandidate(e, ArgInt(e, a1, a3), ArgInt(e, a2, a4), [&](int32_t t, EventRecord& r) {
    if (!BoxesOverlap(box, CurrentHitBox(r), HitTolerance)) return;
    MarkHit(r, e, SideBits(r, *self));
    CountHit(*self, t);
  });
}

void HitTestBoxesDepth(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  EventRecord* self = StartHitCommand(e);
  if (!self) return;
  const HitBox box = CurrentHitBox(*self);
  ForEachCandidate(e, a1, a2, [&](int32_t t, EventRecord& r) {
    if (!BoxesOverlap(box, CurrentHitBox(r), 0.0f) || !WithinDepthBand(*self, r, a3)) return;
    MarkHit(r, e, SideBits(r, *self));
    CountHit(*self, t);
  });
}

void HitTestCircles(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = StartHitCommand(e);
  if (!self) return;
  ForEachCandidate(e, ArgInt(e, a1, a3), ArgInt(e, a2, a4), [&](int32_t t, EventRecord& r) {
    if (!CirclesOverlap(CentreDistanceSquared(*self, r), self->cHitRan, r.cHitRan)) return;
    MarkHit(r, e, AngleFromEventTo(*self, r));
    CountHit(*self, t);
  });
}

// Scaled boxes (slot 210), within a depth band (slot 212) when `band` is given.
void HitScaledBoxes(int32_t e, int32_t a1, int32_t a2, const int32_t* band) {
  EventRecord* self = StartHitCommand(e);
  HitBox box;
  if (!self || !ScaledHitBox(*self, &box)) return;
  ForEachCandidate(e, a1, a2, [&](int32_t t, EventRecord& r) {
    HitBox other;
    if (!ScaledHitBox(r, &other) || !BoxesOverlap(box, other, 0.0f)) return;
    if (band && !WithinDepthBand(*self, r, *band)) return;
    r.cHitEvt = e;
    CountHit(*self, t);
  });
}

void HitTestScaledBoxes(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) { HitScaledBoxes(e, a1, a2, nullptr); }

void HitTestScaledBoxesDepth(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  HitScaledBoxes(e, a1, a2, &a3);
}

void HitTestScaledCircles(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  EventRecord* self = StartHitCommand(e);
  if (!self) return;
  const ScaledCircle c = ScaledCircleOf(*self);
  ForEachCandidate(e, a1, a2, [&](int32_t t, EventRecord& r) {
    const ScaledCircle o = ScaledCircleOf(r);
    const float dx = o.x - c.x, dy = o.y - c.y, sum = c.radius + o.radius;
    if (!(dx * dx + dy * dy < sum * sum)) return;
    MarkHit(r, e, AngleFromEventTo(*self, r));
    CountHit(*self, t);
  });
}

// Lowest and highest member of e's group; first > last when it has none.
EventRange GroupRange(int32_t e) {
  EventRange group{1, 0};
  ChargeEventWork(EventCount(), 0);
  for (int32_t g = 0; g < EventCount(); ++g) {
    if (!InGroup(g, e)) continue;
    if (group.first > group.last) group.first = g;
    group.last = g;
  }
  return group;
}

// A target of a group test: neither e nor one of its children.
bool IsGroupTarget(int32_t t, const EventRecord& r, int32_t e) { return t != e && int64_t{t} + r.cParent != e; }

// Every member of e's group against each target; a target counts once
// however many members hit it, and keeps the mark of the last one.
template <typename MemberHit>
void GroupHitTest(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4, EventRange group, const MemberHit& hit) {
  EventRecord* self = StartHitCommand(e);
  if (!self) return;
  ForEachCandidate(e, ArgInt(e, a1, a3), ArgInt(e, a2, a4), [&](int32_t t, EventRecord& r) {
    if (!IsGroupTarget(t, r, e) || !hit.Near(r)) return;
    ChargeEventRange(group);
    bool any = false;
    for (int32_t m = group.first; m <= group.last; ++m) {
      if (!InGroup(m, e)) continue;
      int32_t direction;
      if (!hit.Hits(Ev(m), r, &direction)) continue;
      MarkHit(r, e, direction);
      any = true;
    }
    if (any) CountHit(*self, t);
  });
}

// Slot 251: only targets that reach the group's bounding box are tested.
struct GroupBoxHit {
  HitBox bounds{16777296.0f, 16777296.0f, -16777296.0f, -16777296.0f};
  GroupBoxHit(EventRange group, int32_t e) {
    ChargeEventRange(group);
    for (int32_t m = group.first; m <= group.last; ++m) {
      if (!InGroup(m, e)) continue;
      const HitBox b = CurrentHitBox(Ev(m));
      bounds.left = std::min(bounds.left, b.left);
      bounds.top = std::min(bounds.top, b.top);
      bounds.right = std::max(bounds.right, b.right);
      bounds.bottom = std::max(bounds.bottom, b.bottom);
    }
  }
  bool Near(const EventRecord& t) const { return BoxesOverlap(bounds, CurrentHitBox(t), HitTolerance); }
  static bool Hits(const EventRecord& m, const EventRecord& t, int32_t* direction) {
    if (!BoxesOverlap(CurrentHitBox(m), CurrentHitBox(t), HitTolerance)) return false;
    *direction = SideBits(t, m);
    return true;
  }
};

struct GroupCircleHit {
  static bool Near(const EventRecord&) { return true; }
  static bool Hits(const EventRecord& m, const EventRecord& t, int32_t* direction) {
    if (!CirclesOverlap(CentreDistanceSquared(m, t), m.cHitRan, t.cHitRan)) return false;
    *direction = AngleFromEventTo(m, t);
    return true;
  }
};

void GroupHitTestBoxes(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const EventRange group = GroupRange(e);
  GroupHitTest(e, a1, a2, a3, a4, group, GroupBoxHit(group, e));
}

void GroupHitTestCircles(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  GroupHitTest(e, a1, a2, a3, a4, GroupRange(e), GroupCircleHit{});
}

// The candidate of first..last nearest to e's centre that passes `keep`; a
// later one must be strictly nearer. 0 when there is none.
template <typename F>
int32_t NearestCandidate(int32_t e, const EventRecord& self, int32_t first, int32_t last, F keep) {
  int32_t nearest = 0;
  float best = FLT_MAX;
  ForEachCandidate(e, first, last, [&](int32_t t, EventRecord& r) {
    if (!keep(t, r)) return;
    const float d = CentreDistanceSquared(self, r);
    if (d < best) {
      best = d;
      nearest = t;
    }
  });
  return nearest;
}

// a3 names the variable holding an event to leave out (variable 0 when a3 is 0).
void FindNearestEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  const int32_t excluded = IntVar(e, a3);
  self->cRetVal = NearestCandidate(e, *self, a1, a2, [&](int32_t t, const EventRecord&) { return t != excluded; });
}

void FindNearestEventOnLayer(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  const int32_t layer = ArgInt(e, a3, a4);
  self->cRetVal =
      NearestCandidate(e, *self, a1, a2, [&](int32_t, const EventRecord& r) { return r.dLayer == layer; });
}

// The running event counts itself when it is in the range.
void CountEvents(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  if (!FindEventOrSpare(e)) return;
  const EventRange range = ClipEventRange(a1, a2);
  ChargeEventRange(range);
  int32_t n = 0;
  for (int32_t t = range.first; t <= range.last; ++t) n += IsHitCandidate(Ev(t)) ? 1 : 0;
  if (a3 != 0) SetVar(e, a3, static_cast<float>(n));
  SetRetVal(e, n);
}

void TestHitBoxInRect(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  const HitBox box = CurrentHitBox(*self);
  const HitBox rect{static_cast<float>(a1), static_cast<float>(a2), static_cast<float>(a3), static_cast<float>(a4)};
  self->cRetVal = BoxesOverlap(box, rect, 0.0f) ? 1 : 0;
}

void SetHitBox(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  self->cHitX1 = a1;
  self->cHitY1 = a2;
  self->cHitX2 = a3;
  self->cHitY2 = a4;
}

}  // namespace

void RegisterHitSearchCommands(CommandHandler* table) {
  table[kOpHitTestBoxes] = HitTestBoxes;
  table[kOpHitTestBoxesDepth] = HitTestBoxesDepth;
  table[kOpHitTestCircles] = HitTestCircles;
  table[kOpHitTestScaledBoxes] = HitTestScaledBoxes;
  table[kOpHitTestScaledCircles] = HitTestScaledCircles;
  table[kOpHitTestScaledBoxesDepth] = HitTestScaledBoxesDepth;
  table[kOpGroupHitTestBoxes] = GroupHitTestBoxes;
  table[kOpGroupHitTestCircles] = GroupHitTestCircles;
  table[kOpFindNearestEvent] = FindNearestEvent;
  table[kOpFindNearestEventOnLayer] = FindNearestEventOnLayer;
  table[kOpCountEvents] = CountEvents;
  table[kOpTestHitBoxInRect] = TestHitBoxInRect;
  table[kOpSetHitBox] = SetHitBox;
}
