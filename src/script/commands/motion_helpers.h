// Helpers shared by the motion, position and life-cycle command families.
#pragma once
#include <cstdint>

#include "events/event_record.h"
#include "events/vec2.h"

// int(k, v): var v of event e truncated toward zero when v is not 0, else k.
int32_t ArgInt(int32_t e, int32_t k, int32_t v);

// The step of (x, y) on a circle of `steps` steps: atan2(x, -y) / (2 pi / steps)
// rounded half away from zero, plus `steps` when negative; 0..steps-1.
int32_t RoundedAngleInSteps(double x, double y, int32_t steps);

// True when a truncated vector component fits the small-vector angle grids.
inline bool FitsAngleGrid(int32_t v) { return v > -128 && v < 128; }

// Centre of `to` minus centre of `from` (centre = position + centre offset),
// in single precision.
Vec2 CentreOffset(const EventRecord& from, const EventRecord& to);

// The slot after `slot` in a block of consecutive variables; a slot beyond
// the table reads 0 and ignores writes.
inline int64_t NextSlot(int64_t slot) { return slot + 1; }
