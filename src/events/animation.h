// Animation steps: the current cel moves through the cels of one animation of
// a sprite sheet, and the source rectangle follows it.
#pragma once
#include <cstdint>

#include "events/event_record.h"

// The animation table lives in the int32 fields of the animation event from
// offset 20 on: entry k is the last cel of animation k. Entries 0..251 lie
// inside the record.
constexpr int32_t kAnimationTableOffset = 20;
constexpr int32_t kAnimationCount = 252;

// Cel bounds of one animation, wide enough for any table contents.
struct CelRange {
  int64_t first;
  int64_t last;
};
// Animation 0 covers cels 0..L(0), animation a covers L(a-1)+1..L(a). False,
// with nothing read, when animEvent names no event or a is outside 0..251.
bool LookUpAnimation(const EventRecord& r, int32_t a, CelRange& range);

// Puts the source rectangle (dDrawX1..dDrawY2) on cel `cel` of the sheet;
// with celsPerRow 0 the rectangle is left as it is.
void SetSourceRectToCel(EventRecord& r, int32_t cel);

// Each step returns 1 while the animation goes on and 0 when it wrapped
// (looping forms) or is at its end (once forms); the result is also left in
// cRetVal. A cel is shown for cAnimSp + 1 calls. An animation that cannot be
// looked up (animEvent names no event, cNowAnm outside 0..251) does not move:
// only the countdown of the current cel runs.
int32_t AnimateForwardLoop(EventRecord& r);
int32_t AnimateBackwardLoop(EventRecord& r);
int32_t AnimateForwardOnce(EventRecord& r);
int32_t AnimateBackwardOnce(EventRecord& r);
