// What the hit, search and collision commands share: candidates, hit boxes,
// centres, side bits and the clipped event range they test.
#pragma once
#include <cstdint>

#include "events/event_record.h"
#include "events/event_table.h"
#include "system/script_work.h"

// A running sprite: the only kind these commands test against.
inline bool IsHitCandidate(const EventRecord& r) { return r.kind == kKindSprite && r.cNowSt == kStateRunning; }

// Hit box edges at the current position, or at the previous frame's position.
struct HitBox {
  float left, top, right, bottom;
};
HitBox CurrentHitBox(const EventRecord& r);
HitBox PreviousHitBox(const EventRecord& r);

// Inclusive overlap of a with b widened by `tolerance` on every side.
inline bool BoxesOverlap(const HitBox& a, const HitBox& b, float tolerance) {
  return a.left <= b.right + tolerance && a.top <= b.bottom + tolerance && b.left - tolerance <= a.right &&
         b.top - tolerance <= a.bottom;
}

// Where t came from relative to r, from their previous boxes: 1 above, 2 from
// the right, 4 from below, 8 from the left; 0 when they already overlapped.
int32_t SideBits(const EventRecord& t, const EventRecord& r);

// The squared distance of the centres (position + centre offset).
float CentreDistanceSquared(const EventRecord& a, const EventRecord& b);
// True when the circles of radius ra and rb about the centres overlap (strictly).
bool CirclesOverlap(float distanceSquared, int32_t ra, int32_t rb);

// The hit box scaled by the drawn size, about the centre of the source
// rectangle: by dZoom, or from 9999 on by the drawn size over the cel size.
// False for a cel size of 0 (no scale). The second form puts r at (x, y).
bool ScaledHitBox(const EventRecord& r, HitBox* out);
bool ScaledHitBoxAt(const EventRecord& r, float x, float y, HitBox* out);

// The hit circle scaled by dZoom about the centre of the source rectangle.
struct ScaledCircle {
  float x, y, radius;
};
ScaledCircle ScaledCircleOf(const EventRecord& r);

// The group of e: e and its children (g + cParent = e), running sprites of the table.
bool InGroup(int32_t g, int32_t e);

// first..last cut to the event table; empty (first > last) when nothing is left.
struct EventRange {
  int32_t first, last;
};
EventRange ClipEventRange(int64_t first, int64_t last);
// The work of visiting every event of a range (none when it is empty).
inline void ChargeEventRange(EventRange range) {
  if (range.first <= range.last) ChargeEventWork(int64_t{range.last} - range.first + 1, 0);
}

// The running event with its hit results (cRetVal, cHitEvt) cleared;
// nullptr when e names no event.
EventRecord* StartHitCommand(int32_t e);

// Calls test(t, record) for each candidate t != e of first..last (clipped to
// the table) in index order.
template <typename F>
void ForEachCandidate(int32_t e, int64_t first, int64_t last, F test) {
  const EventRange range = ClipEventRange(first, last);
  ChargeEventRange(range);
  for (int32_t t = range.first; t <= range.last; ++t) {
    EventRecord& r = Ev(t);
    if (t != e && IsHitCandidate(r)) test(t, r);
  }
}

// Marks a hit on t by event e: t's cHitEvt and cHitDir.
inline void MarkHit(EventRecord& t, int32_t e, int32_t direction) {
  t.cHitEvt = e;
  t.cHitDir = direction;
}
// Counts a hit of t for the running event: cRetVal + 1, cHitEvt t.
inline void CountHit(EventRecord& self, int32_t t) {
  ++self.cRetVal;
  self.cHitEvt = t;
}
