// Angle helpers of the motion commands.
#pragma once
#include <cstdint>

#include "events/event_record.h"

// The angle in angle steps from `from`'s centre to `to`'s centre at their
// current positions; when `to` is `from` itself, the direction back toward its
// position of the previous frame. A zero vector gives half a circle.
int32_t AngleFromEventTo(const EventRecord& from, const EventRecord& to);

// Running event e, target t (or, when tv is non-zero, the value of variable tv
// truncated); the angle is written as a float through the setter of variable rv.
// A target that names no event does nothing.
void StoreAngleToEvent(int32_t e, int32_t t, int32_t tv, int32_t rv);

// Moves event e along an angle at a speed; a non-zero variable slot replaces its
// constant, and a speed constant is taken times 0.01.
void MoveAlongAngle(int32_t e, int32_t angle, int32_t angleVar, int32_t speed, int32_t speedVar);
