/*
 * Turns the centres of two events into an angle, and an angle with a speed into a step of the
 * position. Both directions work on cXnpos and cYnpos, so a move made earlier in the frame already
 * counts in a later angle.
 */
#include "script/commands/angle_motion.h"

#include "common/trunc.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "script/vm/command_args.h"

int32_t AngleFromEventTo(const EventRecord& from, const EventRecord& to) {
  float dx, dy;
  // An event has no direction to itself, so its previous position stands in as the target: cXpos
  // 10 and cXnpos 14 give dx = -4, against the motion.
  if (&from == &to) {
    const float prevX = from.cXpos + static_cast<float>(from.cCentX);
    const float prevY = from.cYpos + static_cast<float>(from.cCentY);
    const float nowX = static_cast<float>(from.cCentX) + from.cXnpos;
    const float nowY = static_cast<float>(from.cCentY) + from.cYnpos;
    dx = prevX - nowX;
    dy = prevY - nowY;
  } else {
    const float toX = static_cast<float>(to.cCentX) + to.cXnpos;
    const float toY = static_cast<float>(to.cCentY) + to.cYnpos;
    const float fromX = static_cast<float>(from.cCentX) + from.cXnpos;
    const float fromY = static_cast<float>(from.cCentY) + from.cYnpos;
    dx = toX - fromX;
    dy = toY - fromY;
  }
  return AngleOf(dx, dy);
}

void StoreAngleToEvent(int32_t e, int32_t t, int32_t tv, int32_t rv) {
  const EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  const int64_t target = tv != 0 ? TruncToInt32(Var(e, tv)) : t;
  const EventRecord* other = FindTarget(target, e);
  if (!other) return;
  SetVar(e, rv, static_cast<float>(AngleFromEventTo(*self, *other)));
}

void MoveAlongAngle(int32_t e, int32_t angle, int32_t angleVar, int32_t speed, int32_t speedVar) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  const int32_t a = angleVar != 0 ? TruncToInt32(Var(e, angleVar)) : angle;
  const float s = ArgValue(e, speed, speedVar);
  // The mask wraps the angle into one circle and needs AngleUnits to be a power of two: with 256
  // units, -1 becomes 255 and 256 becomes 0.
  const int32_t k = a & (AngleUnits - 1);
  r->cXnpos += static_cast<float>(SinOfAngle(k) * s);
  r->cYnpos += static_cast<float>(s * NegCosOfAngle(k));
}
