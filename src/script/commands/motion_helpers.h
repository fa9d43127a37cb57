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
// each component rounded to single precision.
Vec2 CentreOffset(const EventRecord& from, const EventRecord& to);

// Moves r by `speed` along angle step k of the current circle (k masked):
// x += sin x speed, y += speed x -cos, each sum rounded to single precision.
void PushAlongAngle(EventRecord& r, int64_t k, float speed);

// The slot after `slot` for blocks of consecutive variables; a slot beyond
// the table stays beyond it (it then reads 0 and ignores writes).
inline int32_t NextSlot(int32_t slot) { return slot == INT32_MAX ? slot : slot + 1; }
