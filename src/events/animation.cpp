/*
 * Steps an event's current cel through one animation and keeps its source rectangle on that cel.
 * The four public steps differ only in the CelMove passed to StepAnimation, which either spends
 * one countdown tick or moves the cel and reloads the countdown. Everything carried between calls
 * sits in the EventRecord.
 */
#include "events/animation.h"

#include <cstring>

#include "events/event_table.h"

namespace {

// k must already be within 0..251, which LookUpAnimation checks. Entry 3, for example, starts at
// byte 32 of the record.
int32_t TableEntry(const EventRecord& table, int32_t k) {
  int32_t v;
  std::memcpy(&v, RecordBytes(table) + kAnimationTableOffset + 4 * k, sizeof v);
  return v;
}

enum class CelMove { kForwardLoop, kBackwardLoop, kForwardOnce, kBackwardOnce };

// result is written only on a wrap or at an end, so the caller presets it to 1. With cels 4..7 a
// forward loop goes from 7 to 8, back to 4, and reports 0.
int64_t MoveCel(int64_t f, CelRange c, CelMove move, int32_t& result) {
  switch (move) {
    case CelMove::kForwardLoop:
      f = f < c.first ? c.first : f + 1;
      if (f > c.last) {
        f = c.first;
        result = 0;
      }
      break;
    case CelMove::kBackwardLoop:
      f = f > c.last ? c.last : f - 1;
      if (f < c.first) {
        f = c.last;
        result = 0;
      }
      break;
    case CelMove::kForwardOnce:
      f = f < c.first ? c.first : f + 1;
      // A cel resting at the end gives last + 1 here, so only larger values restart: in 4..7, 7
      // stays 7 while 20 goes to 4.
      if (f > c.last + 1) f = c.first;  // came from outside the animation
      if (f > c.last) {
        f = c.last;
        result = 0;
      }
      break;
    case CelMove::kBackwardOnce:
      f = f > c.last ? c.last : f - 1;
      if (f < c.first - 1) f = c.last;
      if (f < c.first) {
        f = c.first;
        result = 0;
      }
      break;
  }
  return f;
}

int32_t StepAnimation(EventRecord& r, CelMove move) {
  r.cRetVal = 1;
  // A change of animation number steps at once, whatever the countdown holds.
  if (r.cAnmCnt != 0 && r.cNowAnm == r.lastAnim) {
    r.cAnmCnt = static_cast<int32_t>(static_cast<uint32_t>(r.cAnmCnt) - 1u);
    return 1;
  }
  const int32_t a = r.cNowAnm;
  CelRange range;
  if (!LookUpAnimation(r, a, range)) return r.cRetVal;
  int32_t result = 1;
  int64_t f = MoveCel(r.cNowFrm, range, move, result);
  r.cNowFrm = static_cast<int16_t>(f);
  r.cRetVal = result;
  r.lastAnim = a;
  // Takes the cel as stored in 16 bits, so the rectangle matches the record.
  SetSourceRectToCel(r, r.cNowFrm);
  r.cAnmCnt = r.cAnimSp;
  return r.cRetVal;
}

}  // namespace

bool LookUpAnimation(const EventRecord& r, int32_t a, CelRange& range) {
  const EventRecord* table = FindEvent(r.animEvent);
  if (!table || a < 0 || a >= kAnimationCount) return false;
  // Widened before adding 1, since an entry may be INT32_MAX.
  range.first = a == 0 ? 0 : static_cast<int64_t>(TableEntry(*table, a - 1)) + 1;
  range.last = TableEntry(*table, a);
  return true;
}

void SetSourceRectToCel(EventRecord& r, int32_t cel) {
  if (r.celsPerRow == 0) return;
  // Products of data values wrap as 32-bit integers rather than overflow.
  const int64_t column = cel % static_cast<int64_t>(r.celsPerRow);
  // Cel 10 with 4 cels per row lands on column 2, row 2.
  const int64_t row = cel / static_cast<int64_t>(r.celsPerRow);
  r.dDrawX1 = static_cast<int32_t>(column * r.celWidth);
  r.dDrawX2 = static_cast<int32_t>(static_cast<int64_t>(r.dDrawX1) + r.celWidth);
  r.dDrawY1 = static_cast<int32_t>(row * r.celHeight + r.cAnimY);
  r.dDrawY2 = static_cast<int32_t>(static_cast<int64_t>(r.dDrawY1) + r.celHeight);
}

int32_t AnimateForwardLoop(EventRecord& r) { return StepAnimation(r, CelMove::kForwardLoop); }
int32_t AnimateBackwardLoop(EventRecord& r) { return StepAnimation(r, CelMove::kBackwardLoop); }
int32_t AnimateForwardOnce(EventRecord& r) { return StepAnimation(r, CelMove::kForwardOnce); }
int32_t AnimateBackwardOnce(EventRecord& r) { return StepAnimation(r, CelMove::kBackwardOnce); }
