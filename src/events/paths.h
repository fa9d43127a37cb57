// Paths: events follow the points of a path event.
#pragma once
#include <cstdint>

// One step of event e along its path (cPthEvt).
void FollowPath(int32_t e);
