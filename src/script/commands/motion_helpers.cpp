#include "script/commands/motion_helpers.h"

#include <cmath>
#include <numbers>

#include "common/trunc.h"
#include "script/vm/command_args.h"

int32_t ArgInt(int32_t e, int32_t k, int32_t v) { return v != 0 ? TruncToInt32(Var(e, v)) : k; }

int32_t RoundedAngleInSteps(double x, double y, int32_t steps) {
  const double step = std::numbers::pi / (steps * 0.5);
  double r = std::atan2(x, -y) / step;
  if (std::isnan(r)) return 0;  // a NaN component from data has no direction
  int64_t k = r >= 0 ? static_cast<int64_t>(r + 0.5) : static_cast<int64_t>(r - 0.5);
  if (k < 0) k += steps;
  return static_cast<int32_t>(k);
}

Vec2 CentreOffset(const EventRecord& from, const EventRecord& to) {
  float fx = static_cast<float>(from.cCentX) + from.cXnpos;
  float fy = static_cast<float>(from.cCentY) + from.cYnpos;
  float tx = static_cast<float>(to.cCentX) + to.cXnpos;
  float ty = static_cast<float>(to.cCentY) + to.cYnpos;
  return Vec2{tx - fx, ty - fy};
}
