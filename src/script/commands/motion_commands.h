// Motion and angle commands: velocity from angles, angles and distances
// between events, and the polar motion (cMAngle, cMSpeed) of an event.
#pragma once
#include <cstdint>

#include "events/event_record.h"

// Angle in `steps` steps (256, 4096, or one of the grid sizes 128..8) from the
// centre of event e to the centre of event t; for t = e, back along e's last
// movement. False when t names no event.
bool AngleToEventInSteps(int32_t e, int64_t t, int32_t steps, int32_t* angle);

// Direction of r's velocity on the grid of `steps` (16, 32 or 8) steps; false
// when the velocity is too small or too large for the grid.
bool VelocityDirectionInSteps(const EventRecord& r, int32_t steps, int32_t* angle);
