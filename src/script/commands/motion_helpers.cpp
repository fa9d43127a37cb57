#include "script/commands/motion_helpers.h"

#include <cmath>
#include <numbers>

#include "common/trunc.h"
#include "events/angles.h"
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
  double fx = static_cast<double>(from.cCentX) + from.cXnpos;
  double fy = static_cast<double>(from.cCentY) + from.cYnpos;
  double tx = static_cast<double>(to.cCentX) + to.cXnpos;
  double ty = static_cast<double>(to.cCentY) + to.cYnpos;
  return Vec2{static_cast<float>(tx - fx), static_cast<float>(ty - fy)};
}

void PushAlongAngle(EventRecord& r, int64_t k, float speed) {
  int32_t a = static_cast<int32_t>(k & AngleMask);
  r.cXnpos = r.cXnpos + static_cast<float>(SinOfAngle(a) * speed);
  r.cYnpos = r.cYnpos + static_cast<float>(speed * NegCosOfAngle(a));
}
