// Event life-cycle commands: start, stop, erase, reset, spawn, pause, resume.
// Events are never allocated while a scene runs: spawning takes stopped
// sprites (state 300) of an index range and sets them running.
#include "script/commands/lifecycle_commands.h"

#include <algorithm>
#include <cstring>

#include "common/trunc.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "events/reset_event.h"
#include "script/commands/command_families.h"
#include "script/commands/motion_helpers.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "system/script_work.h"

namespace {

// Kinds for which pausing swaps moveType, and stopping or erasing may rewind cScrCnt. The second
// test relies on the layer kinds being numbered consecutively.
bool HasMoveType(const EventRecord& r) {
  return r.kind == kKindSprite || (r.kind >= kKindLayer && r.kind <= kKindYSortedLayer);
}
bool IsEmitterKind(const EventRecord& r) { return IsParticleKind(r.kind); }

void ClearEmitterInitialised(EventRecord& r) { AsEmitter(r).initialised = 0; }

// Target of EraseEvent, StopEvent and StartEvent: a1, or var a3 when a3 is not
// 0; 0 is e itself (also when e is the spare record).
int64_t LifecycleTargetIndex(int32_t e, int32_t a1, int32_t a3) {
  int64_t t = ArgInt(e, a1, a3);
  return t == 0 ? e : t;
}

// An inclusive range first..last clipped to the table; false when empty.
bool ClipInclusive(int64_t first, int64_t last, int64_t* lo, int64_t* hi) {
  *lo = std::max<int64_t>(first, 0);
  *hi = std::min<int64_t>(last, static_cast<int64_t>(EventCount()) - 1);
  // In a table of 10 events, 5..20 becomes 5..9, while 12..20 becomes 12..9 and counts as empty.
  return *lo <= *hi;
}


// Calls take(i) for every event of first..last (ascending, or descending
// when `reverse`) that `match` accepts, until `maxCount` were taken (0 or
// less: all of them).
template <typename Match, typename Take>
void ForEachInRange(int64_t first, int64_t last, bool reverse, int64_t maxCount, Match match, Take take) {
  int64_t lo, hi;
  if (!ClipInclusive(first, last, &lo, &hi)) return;
  int64_t count = 0;
  int64_t n = 0;
  while (n <= hi - lo) {
    int32_t i = static_cast<int32_t>(reverse ? hi - n : lo + n);
    ++n;
    // The test runs when the loop reaches the event, so it sees what earlier calls of take
    // changed.
    if (!match(Ev(i))) continue;
    take(i);
    // The count is raised before the comparison and starts at 1, so a maxCount of 0 or less never
    // matches and sets no limit.
    if (++count == maxCount) break;
  }
  // Charges the events looked at and those taken, also after an early break; an empty range has
  // returned before and costs nothing.
  ChargeEventWork(n, count);
}

// SetRunningBy ends this condition for an event, so later spawns pass over it and take another
// one.
bool IsSpawnCandidate(const EventRecord& r) { return r.kind == kKindSprite && r.cNowSt == kStateStopped; }

int32_t TruncPos(float v) { return TruncToInt32(v); }
// Keeps the low 32 bits when the sum of position and centre offset leaves the 32-bit range.
int32_t WrapToInt32(int64_t v) { return static_cast<int32_t>(v); }

// Makes the previous position equal to the new one, so that the jump to the spawn point does not
// remain as a difference between the two.
void CopyPreviousFromCurrent(EventRecord& r, bool withZ) {
  r.cXpos = r.cXnpos;
  r.cYpos = r.cYnpos;
  if (withZ) r.cZpos = r.cZnpos;
}

// Placement of the spawn modes: 1 at the caller's position, 2 also with its
// velocity, 3 centres aligned, 4 centres aligned with the velocity; other
// modes leave the event where it is, without a reset.
void PlaceSpawn(const EventRecord& src, int32_t i, int32_t mode, bool withZ) {
  // For these other modes SpawnEvents still sets the event running, at its old position and with
  // its old values.
  if (mode < 1 || mode > 4) return;
  EventRecord& r = Ev(i);
  bool centred = mode >= 3;
  // The offset that brings both centres together: with a caller centre of 32 and an event centre
  // of 8 it is 24, so a caller at x 100 places the event at 124.
  int64_t cx = centred ? static_cast<int64_t>(src.cCentX) - r.cCentX : 0;
  int64_t cy = centred ? static_cast<int64_t>(src.cCentY) - r.cCentY : 0;
  // The start position is stored as whole numbers before the reset, the exact position after it. A
  // caller at 10.75 gives cInitX 10 and cXnpos 10.75, and nothing the reset writes can replace the
  // latter.
  r.cInitX = WrapToInt32(TruncPos(src.cXnpos) + cx);
  r.cInitY = WrapToInt32(TruncPos(src.cYnpos) + cy);
  if (withZ) r.initZ = TruncPos(src.cZnpos);
  ResetEvent(i);
  r.cXnpos = static_cast<float>(static_cast<double>(cx) + src.cXnpos);
  r.cYnpos = static_cast<float>(static_cast<double>(cy) + src.cYnpos);
  if (withZ) r.cZnpos = src.cZnpos;
  CopyPreviousFromCurrent(r, withZ);
  // The velocity is also copied after the reset, so the caller's values are the ones that stay.
  if (mode == 2 || mode == 4) {
    r.cXadd = src.cXadd;
    r.cYadd = src.cYadd;
    if (withZ) r.cZadd = src.cZadd;
  }
}

void SetRunningBy(int32_t i, int32_t e) {
  Ev(i).cNowSt = kStateRunning;
  // Records which event did the spawning.
  Ev(i).cActEvt = e;
}

// Placement at the caller's position plus an offset (SpawnEventsAtOffset, its
// reverse and SpawnEventsInFan).
void PlaceSpawnAtOffset(const EventRecord& src, int32_t i, float dx, float dy) {
  EventRecord& r = Ev(i);
  float x = dx + src.cXnpos;
  float y = dy + src.cYnpos;
  // Same order as in PlaceSpawn: truncated start, reset, then the exact position. Here z is always
  // taken from the caller.
  r.cInitX = TruncPos(x);
  r.cInitY = TruncPos(y);
  r.initZ = TruncPos(src.cZnpos);
  ResetEvent(i);
  r.cXnpos = x;
  r.cYnpos = y;
  r.cZnpos = src.cZnpos;
  CopyPreviousFromCurrent(r, true);
}

// Each changed type has its own paused counterpart, and ResumeMoveType is the reverse mapping; a
// pair added to one needs adding to the other. Types without a counterpart pass through, so
// pausing twice is harmless: 0 becomes 11, and 11 stays 11.
int32_t PauseMoveType(int32_t m) {
  switch (m) {
    case 0: return 11;
    case 1: return 4;
    case 3: return 5;
    case 6: return 7;
    case 8: return 9;
    default: return m;
  }
}

int32_t ResumeMoveType(int32_t m) {
  switch (m) {
    case 11: return 0;
    case 4: return 1;
    case 5: return 3;
    case 7: return 6;
    case 9: return 8;
    default: return m;
  }
}

void ApplyPause(EventRecord& r, bool pause) {
  if (HasMoveType(r)) {
    r.moveType = pause ? PauseMoveType(r.moveType) : ResumeMoveType(r.moveType);
  } else if (pause && r.kind == kKindEmitter) {
    // An emitter has no move type to swap, so its kind carries the pause. Resuming turns every
    // kKindParticleView record it is given into kKindEmitter.
    r.kind = kKindParticleView;
  } else if (!pause && r.kind == kKindParticleView) {
    r.kind = kKindEmitter;
  }
}

void ResetEventCommand(int32_t e, int32_t, int32_t, int32_t, int32_t) { ResetEvent(e); }

// Stores the lowest matching sprite index of a1..a2 in cRetVal, or 0 when none matches; the limit
// of 1 ends the search at the first hit.
template <int32_t State>
void FindEventInState(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  int32_t found = 0;
  ForEachInRange(
      a1, a2, false, 1, [](const EventRecord& r) { return r.kind == kKindSprite && r.cNowSt == State; },
      [&](int32_t i) { found = i; });
  self->cRetVal = found;
}

// Spawns up to a3 candidates of a1..a2, placed by mode a4. Reverse takes the highest indices
// first. Unparented accepts only events whose cParent is 0, and also leaves their z values alone.
template <bool Reverse, bool Unparented>
void SpawnEvents(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  ForEachInRange(
      a1, a2, Reverse, a3,
      [](const EventRecord& r) { return IsSpawnCandidate(r) && (!Unparented || r.cParent == 0); },
      [&](int32_t i) {
        // A copy, so that a caller that spawns itself is placed at its own
        // position of before the reset.
        const EventRecord src = *self;
        PlaceSpawn(src, i, a4, !Unparented);
        // Comes after the placement, so that the reset in there cannot undo the running state or
        // the spawner.
        SetRunningBy(i, e);
      });
}

template <bool Reverse>
void SpawnEventsAtOffset(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  // The offset is read once before the loop, so all events of one call share it.
  float dx = Var(e, a4);
  float dy = Var(e, NextSlot(a4));
  ForEachInRange(a1, a2, Reverse, a3, IsSpawnCandidate, [&](int32_t i) {
    const EventRecord src = *self;
    PlaceSpawnAtOffset(src, i, dx, dy);
    SetRunningBy(i, e);
  });
}

// Var a3 .. a3 + 3: count, start angle, speed, angle step; var a4, a4 + 1: offset.
void SpawnEventsInFan(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  // The four parameters lie in consecutive slots, each found from the one before through NextSlot.
  int64_t s1 = NextSlot(a3), s2 = NextSlot(s1), s3 = NextSlot(s2);
  int32_t n = TruncToInt32(Var(e, a3));
  int64_t angle = TruncToInt32(Var(e, s1));
  float speed = Var(e, s2);
  int32_t step = TruncToInt32(Var(e, s3));
  float dx = Var(e, a4);
  float dy = Var(e, NextSlot(a4));
  int64_t lo, hi;
  if (!ClipInclusive(a1, a2, &lo, &hi)) return;
  int64_t count = 0;
  for (int64_t i = lo; i <= hi; ++i) {
    int32_t c = static_cast<int32_t>(i);
    // Charged event by event, because the loop may return early; only events really visited are
    // paid for.
    ChargeEventWork(1, 0);
    if (!IsSpawnCandidate(Ev(c))) continue;
    ChargeEventWork(0, 1);
    const EventRecord src = *self;
    PlaceSpawnAtOffset(src, c, dx, dy);
    EventRecord& r = Ev(c);
    // The mask brings the angle back into one turn, also after a negative step. Start 100 and step
    // 20 give the first three events 100, 120 and 140, provided the mask covers these values.
    int32_t a = static_cast<int32_t>(angle & AngleMask);
    // Sine goes to x and negative cosine to y, so angle 0 points up, the negative y direction.
    r.cXadd = static_cast<float>(SinOfAngle(a) * speed);
    r.cYadd = static_cast<float>(speed * NegCosOfAngle(a));
    // The angle and speed are stored along with the velocity made from them, so that the two
    // descriptions agree.
    r.cMAngle = a;
    r.cMSpeed = speed;
    SetRunningBy(c, e);
    if (++count >= n) return;  // a count of 0 or less spawns one
    // Added in 64 bits, so a large step cannot overflow before the next mask.
    angle = a + static_cast<int64_t>(step);
  }
}

// Spawns up to a3 candidates as children of e. There is no placement step: their position is what
// ResetEvent leaves.
template <bool Reverse>
void SpawnChildEvents(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  if (!FindEventOrSpare(e)) return;
  ForEachInRange(a1, a2, Reverse, a3, IsSpawnCandidate, [&](int32_t i) {
    ResetEvent(i);
    // The parent is stored as a distance from the child, not as an index: parent 5 of child 12 is
    // -7. A distance of 0 stands for no parent, which is what the unparented spawn tests for.
    Ev(i).cParent = e - i;
    SetRunningBy(i, e);
  });
}

// Stops up to a3 running sprites of a1..a2, lowest index first; a nonzero a4 also sets their
// cScrCnt to 0. Layers and emitters in the range are passed over.
void StopEvents(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ForEachInRange(
      a1, a2, false, a3, [](const EventRecord& r) { return r.kind == kKindSprite && r.cNowSt == kStateRunning; },
      [&](int32_t i) {
        Ev(i).cNowSt = kStateStopped;
        if (a4 != 0) Ev(i).cScrCnt = 0;
      });
}

// Target a1, or var a2 when a2 is not 0; 0 means every event but e.
template <bool Pause>
void PauseEventOrAll(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  int32_t t = ArgInt(e, a1, a2);
  if (t != 0) {
    EventRecord* r = FindTarget(t, e);
    // States below kStateStopped are left alone. A target named directly may be e itself, unlike
    // in the loop over all events below.
    if (r && r->cNowSt >= kStateStopped) ApplyPause(*r, Pause);
    return;
  }
  ChargeEventWork(EventCount(), 0);
  for (int32_t i = 0; i < EventCount(); ++i)
    if (i != e && Ev(i).cNowSt >= kStateStopped) ApplyPause(Ev(i), Pause);
}

template <bool Pause>
void PauseEvents(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int64_t lo, hi;
  // Each bound has its own variable: a3 can replace a1, and a4 can replace a2. The caller is
  // skipped even when it lies in the range.
  if (!ClipInclusive(ArgInt(e, a1, a3), ArgInt(e, a2, a4), &lo, &hi)) return;
  ChargeEventWork(hi - lo + 1, 0);
  for (int64_t i = lo; i <= hi; ++i)
    if (i != e && Ev(static_cast<int32_t>(i)).cNowSt >= kStateStopped) ApplyPause(Ev(static_cast<int32_t>(i)), Pause);
}

// The view rectangle of event v (its clip rectangle when it has one, else the
// scene's view clip), moved by v's position.
int32_t ViewSides(const EventRecord& r, const EventRecord& view, int32_t margin, bool* inside) {
  // Starts from the scene's rectangle and replaces all four sides together. A clip of 0..640 with
  // the view event at x 100 covers 100..740.
  int32_t L = EventTrailer.viewClip[0], T = EventTrailer.viewClip[1];
  int32_t R = EventTrailer.viewClip[2], B = EventTrailer.viewClip[3];
  if (view.dDwType != 0) {
    L = view.dDrawX1;
    T = view.dDrawY1;
    R = view.dDrawX2;
    B = view.dDrawY2;
  }
  const float sx = view.cXnpos, sy = view.cYnpos;
  return AreaSides(r, static_cast<float>(L) + sx, static_cast<float>(T) + sy, static_cast<float>(R) + sx,
                   static_cast<float>(B) + sy, margin, inside);
}

void ActivateInView(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* view = FindTarget(a1, e);
  if (!r || !view) return;
  bool inside = false;
  // Here a2 is the margin, a3 the action for an event outside and a4 the mask of sides that count.
  int32_t sides = ViewSides(*r, *view, a2, &inside);
  ActivateInsideArea(e, inside, sides, a3, a4);
}

void StopOutOfView(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* view = FindTarget(a1, e);
  if (!r || !view) return;
  bool inside = false;
  // Only the sides matter here, so the inside result is dropped. The argument order differs from
  // ActivateInView: a2 is the reset switch and a3 the margin.
  StopOutsideArea(e, ViewSides(*r, *view, a3, &inside), a2, a4);
}

// Copies the parent's state as it is at this moment; without a parent the event keeps its own.
void CopyParentState(int32_t e, int32_t, int32_t, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* p = FindParent(e);
  if (r && p) r->cNowSt = p->cNowSt;
}

void ShowOnParentFrame(int32_t e, int32_t, int32_t, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* p = FindParent(e);
  if (!r || !p) return;
  // Both conditions must hold: a stopped parent hides the event even on the matching frame.
  bool shown = p->cNowSt == kStateRunning && p->cNowFrm == r->attachFrame;
  r->cNowSt = shown ? kStateRunning : kStateStopped;
}

}  // namespace

int32_t AreaSides(const EventRecord& r, float left, float top, float right, float bottom, int32_t margin,
                  bool* inside) {
  // The bounds in single precision, step by step, as script arithmetic is: an
  // event exactly on the border is outside.
  const float x = r.cXnpos, y = r.cYnpos;
  // Left and top move out by the event's own size, because its position is its top left corner: it
  // is outside only once no part of it remains. With left 0, width 32 and margin 10 the bound is
  // -42.
  const float l = static_cast<float>(left - static_cast<float>(r.celWidth)) - static_cast<float>(margin);
  const float t = static_cast<float>(top - static_cast<float>(r.celHeight)) - static_cast<float>(margin);
  const float rr = right + static_cast<float>(margin);
  const float b = bottom + static_cast<float>(margin);
  *inside = l < x && x < rr && t < y && y < b;
  // Bits: 1 above, 2 right, 4 below, 8 left; a corner sets two, such as 9 for above and left. The
  // comparisons are strict, so an event exactly on a bound is not inside and yet has no bit for
  // that side.
  int32_t sides = 0;
  if (y < t) sides |= 1;
  if (x > rr) sides |= 2;
  if (y > b) sides |= 4;
  if (x < l) sides |= 8;
  return sides;
}

namespace {
// A mask of 0 accepts all four sides. Sides 9 meet mask 8 but not mask 2.
bool MeetsSideMask(int32_t sides, int32_t mask) { return (sides & (mask != 0 ? mask : 15)) != 0; }
}  // namespace

// Inside, the event runs whatever its state was, even if erased. Outside, the action picks erase
// (1), stop (2) or stop and reset (3).
void ActivateInsideArea(int32_t e, bool inside, int32_t sides, int32_t action, int32_t mask) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  if (inside) {
    r->cNowSt = kStateRunning;
    r->cRetVal = 1;
    return;
  }
  r->cRetVal = 0;
  // Only a running event is acted on, so one that was already stopped outside is not reset again
  // on every call.
  if (r->cNowSt != kStateRunning || action <= 0 || !MeetsSideMask(sides, mask)) return;
  switch (action) {
    case 1: r->cNowSt = kStateErased; break;
    case 2: r->cNowSt = kStateStopped; break;
    case 3:
      r->cNowSt = kStateStopped;
      ResetEvent(e);
      break;
    default: break;
  }
}

// Unlike ActivateInsideArea this does not look at the current state, so with `reset` set an event
// that stays outside is reset on each call.
void StopOutsideArea(int32_t e, int32_t sides, int32_t reset, int32_t mask) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  r->cRetVal = 0;
  if (!MeetsSideMask(sides, mask)) return;
  r->cNowSt = kStateStopped;
  if (reset != 0) ResetEvent(e);
  // Written after the reset, so that the script reads 1 whenever the stop was carried out.
  r->cRetVal = 1;
}

// Leaves cRetVal untouched, unlike the two functions above.
void EraseOutsideArea(int32_t e, int32_t sides, int32_t mask) {
  EventRecord* r = FindEventOrSpare(e);
  if (r && MeetsSideMask(sides, mask)) r->cNowSt = kStateErased;
}

void EraseEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  EventRecord* t = FindTarget(LifecycleTargetIndex(e, a1, a3), e);
  // Erasing an erased event changes nothing more, so a2 has no effect the second time.
  if (!t || t->cNowSt == kStateErased) return;
  t->cNowSt = kStateErased;
  if (HasMoveType(*t)) {
    // Set on every erase of these kinds; a2 decides only about cScrCnt.
    t->cNowFlg = 2;
    if (a2 != 0) t->cScrCnt = 0;
  } else if (IsEmitterKind(*t) && a2 != 0) {
    ClearEmitterInitialised(*t);
  }
}

void StopEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  EventRecord* t = FindTarget(LifecycleTargetIndex(e, a1, a3), e);
  // A target that is already stopped returns here, so a nonzero a2 cannot rewind it afterwards.
  if (!t || t->cNowSt == kStateStopped) return;
  t->cNowSt = kStateStopped;
  if (a2 == 0) return;
  if (HasMoveType(*t))
    t->cScrCnt = 0;
  else if (IsEmitterKind(*t))
    ClearEmitterInitialised(*t);
}

void StartEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  int64_t ti = LifecycleTargetIndex(e, a1, a3);
  EventRecord* t = FindTarget(ti, e);
  if (!t || t->cNowSt == kStateRunning) return;
  t->cNowSt = kStateRunning;
  if (HasMoveType(*t)) {
    // An event that starts itself keeps the cActEvt of whoever activated it before. Emitters do
    // not get one here.
    if (ti != e) t->cActEvt = e;
    // The target index was resolved by LifecycleTargetIndex, so an a1 of 0 resets e and not event
    // 0.
    if (a2 != 0) ResetEvent(static_cast<int32_t>(ti));
  } else if (IsEmitterKind(*t) && a2 != 0) {
    ClearEmitterInitialised(*t);
  }
}

// Opcodes that differ only in direction, parent test, searched state or pause against resume share
// one template, and its arguments select the variant.
void RegisterLifecycleCommands(CommandHandler* table) {
  table[kOpEraseEvent] = EraseEvent;
  table[kOpStopEvent] = StopEvent;
  table[kOpStartEvent] = StartEvent;
  table[kOpResetEvent] = ResetEventCommand;
  table[kOpFindErasedEvent] = FindEventInState<kStateErased>;
  table[kOpFindStoppedEvent] = FindEventInState<kStateStopped>;
  table[kOpSpawnEvents] = SpawnEvents<false, false>;
  table[kOpSpawnEventsAtOffset] = SpawnEventsAtOffset<false>;
  table[kOpPauseEventOrAll] = PauseEventOrAll<true>;
  table[kOpResumeEventOrAll] = PauseEventOrAll<false>;
  table[kOpStopEvents] = StopEvents;
  table[kOpSpawnEventsReverse] = SpawnEvents<true, false>;
  table[kOpSpawnEventsAtOffsetReverse] = SpawnEventsAtOffset<true>;
  table[kOpSpawnEventsInFan] = SpawnEventsInFan;
  table[kOpSpawnUnparentedEvents] = SpawnEvents<false, true>;
  table[kOpActivateInView] = ActivateInView;
  table[kOpStopOutOfView] = StopOutOfView;
  table[kOpSpawnChildEvents] = SpawnChildEvents<false>;
  table[kOpSpawnChildEventsReverse] = SpawnChildEvents<true>;
  table[kOpCopyParentState] = CopyParentState;
  table[kOpShowOnParentFrame] = ShowOnParentFrame;
  table[kOpPauseEvents] = PauseEvents<true>;
  table[kOpResumeEvents] = PauseEvents<false>;
}
