/*
 * Reads script arguments, turns vectors into angle steps and measures offsets between event
 * centres, so that the command families share one truncation and rounding rule and one notion of
 * an event's centre.
 */
#include "script/commands/motion_helpers.h"

#include <cmath>
#include <numbers>

#include "common/trunc.h"
#include "events/angles.h"
#include "script/vm/command_args.h"

int32_t ArgInt(int32_t e, int32_t k, int32_t v) { return v != 0 ? TruncToInt32(Var(e, v)) : k; }

int32_t RoundedAngleInSteps(double x, double y, int32_t steps) { return AngleOfInSteps(x, y, steps); }

Vec2 CentreOffset(const EventRecord& from, const EventRecord& to) {
  float fx = static_cast<float>(from.cCentX) + from.cXnpos;
  float fy = static_cast<float>(from.cCentY) + from.cYnpos;
  float tx = static_cast<float>(to.cCentX) + to.cXnpos;
  float ty = static_cast<float>(to.cCentY) + to.cYnpos;
  return Vec2{tx - fx, ty - fy};
}
