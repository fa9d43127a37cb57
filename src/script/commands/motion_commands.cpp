// Motion and angle commands.
#include "script/commands/motion_commands.h"

#include <cmath>

#include "common/trunc.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "script/commands/command_families.h"
#include "script/commands/motion_helpers.h"
#include "script/commands/step_vectors.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"

namespace {

// Unit vector of step k of a fixed circle of N steps (k already masked).
struct Unit {
  double x;
  double y;
};

// Expects k in 0..steps-1. Step 0 points up and steps run clockwise on a screen whose y grows
// downward. The cosine is the sine read a quarter circle further on, so the sine tables must reach
// past one full circle: k = 255 reads entry 319 of SineTable256. Other step counts need a table of
// their own, with components stored as integers in units of 1/10000.
Unit UnitOfStep(int32_t steps, int32_t k) {
  if (steps == 256) return {SineTable256[k], -SineTable256[k + 64]};
  if (steps == 4096) return {SineTable4096[k], -SineTable4096[k + 1024]};
  const StepVectorTable* t = FindStepVectorTable(steps);
  return {t->x[k] * 0.0001, t->y[k] * 0.0001};
}

// cMAngle of a step of N, in AngleUnits steps.
int32_t StepToAngleUnits(int32_t steps, int32_t k) {
  // Going from 4096 steps to the coarser angle drops the low bits, so neighbouring steps can share
  // one cMAngle.
  if (steps == 4096) return k >> (4 - AngleShift);
  int32_t shift = AngleShift;
  // Each doubling needed to reach 256 adds one to the shift. For 32 steps that is three, so k = 5
  // becomes 40 << AngleShift.
  for (int32_t n = steps; n < 256; n <<= 1) ++shift;
  return k << shift;
}

// The polar motion follows the velocity: angle rounded, speed its length.
void SyncPolarMotion(EventRecord& r) {
  // Widened to double first, so the squares below are not formed in single precision.
  double x = r.cXadd;
  double y = r.cYadd;
  r.cMAngle = RoundedAngleInSteps(x, y, AngleUnits);
  r.cMSpeed = static_cast<float>(std::sqrt(x * x + y * y));
}

// Sets the velocity and the polar form together. The mask wraps any angle onto the circle, which
// needs N to be a power of two: for N = 256, -1 becomes 255. A negative speed is stored as it is
// with the angle unchanged, whereas SyncPolarMotion would give a positive speed and the opposite
// angle.
template <int32_t N>
void SetVelocityByAngle(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  int32_t k = ArgInt(e, a1, a2) & (N - 1);
  float s = ArgValue(e, a3, a4);
  Unit u = UnitOfStep(N, k);
  r->cXadd = static_cast<float>(s * u.x);
  r->cYadd = static_cast<float>(s * u.y);
  r->cMSpeed = s;
  r->cMAngle = StepToAngleUnits(N, k);
}

// The sum of two velocities has a new direction and length, so the polar form is recomputed from
// the result instead of being taken from the arguments.
template <int32_t N>
void AddVelocityByAngle(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  int32_t k = ArgInt(e, a1, a2) & (N - 1);
  float s = ArgValue(e, a3, a4);
  Unit u = UnitOfStep(N, k);
  r->cXadd = static_cast<float>(r->cXadd + s * u.x);
  r->cYadd = static_cast<float>(r->cYadd + s * u.y);
  SyncPolarMotion(*r);
}

// When no angle can be found, variable a3 keeps its old value.
template <int32_t N>
void GetAngleToEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int32_t angle = 0;
  if (AngleToEventInSteps(e, ArgInt(e, a1, a2), N, &angle)) SetVar(e, a3, static_cast<float>(angle));
}

// Scales the offset between the centres to length s: an offset of (3, 4) with speed 10 gives the
// velocity (6, 8). Coinciding centres give a zero velocity instead of a division by zero. cMAngle
// and cMSpeed stay as they were, so a following MoveByAngleAndSpeed replaces this velocity with
// the polar one.
void AimAtEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* t = FindTarget(ArgInt(e, a1, a3), e);
  if (!r || !t) return;
  float s = ArgValue(e, a2, a4);
  Vec2 d = CentreOffset(*r, *t);
  double len = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
  double ux = len == 0 ? 0.0 : d.x / len;
  double uy = len == 0 ? 0.0 : d.y / len;
  r->cXadd = static_cast<float>(ux * s);
  r->cYadd = static_cast<float>(uy * s);
}

// Variable a1 is left alone when either event is not found.
void GetDistanceToEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* t = FindTarget(ArgInt(e, a2, a3), e);
  if (!r || !t) return;
  Vec2 d = CentreOffset(*r, *t);
  double dist = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
  SetVar(e, a1, static_cast<float>(dist));
}

// Here the polar form leads: cXadd and cYadd are overwritten from it, and the position moves by
// them within the same call.
void MoveByAngleAndSpeed(int32_t e, int32_t, int32_t, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  r->cMAngle &= AngleMask;
  r->cXadd = static_cast<float>(SinOfAngle(r->cMAngle) * r->cMSpeed);
  r->cYadd = static_cast<float>(NegCosOfAngle(r->cMAngle) * r->cMSpeed);
  r->cXnpos = r->cXnpos + r->cXadd;
  r->cYnpos = r->cYnpos + r->cYadd;
}

// Shifts the position only; the velocity and the polar motion are untouched.
template <int32_t N>
void OffsetByAngle(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  int32_t k = ArgInt(e, a1, a2) & (N - 1);
  float d = ArgValue(e, a3, a4);
  Unit u = UnitOfStep(N, k);
  r->cXnpos = static_cast<float>(r->cXnpos + d * u.x);
  r->cYnpos = static_cast<float>(r->cYnpos + d * u.y);
}

// cRetVal tells the script whether variable a1 was written: it is cleared first and set to 1 only
// when a direction was found.
template <int32_t N>
void GetMotionAngle(int32_t e, int32_t a1, int32_t, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  r->cRetVal = 0;
  int32_t angle = 0;
  if (!VelocityDirectionInSteps(*r, N, &angle)) return;
  r->cRetVal = 1;
  SetVar(e, a1, static_cast<float>(angle));
}

// Adds two polar vectors by way of their components and stores only the polar result. cXadd and
// cYadd keep their old values until a command such as MoveByAngleAndSpeed derives them again.
void AddPolarVelocity(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  int32_t a = ArgInt(e, a1, a2) & AngleMask;
  double s = ArgValue(e, a3, a4);
  int32_t m = r->cMAngle & AngleMask;
  double vx = s * SinOfAngle(a) + r->cMSpeed * SinOfAngle(m);
  double vy = s * NegCosOfAngle(a) + r->cMSpeed * NegCosOfAngle(m);
  // Truncated, not rounded: the polar form keeps the lower step.
  int32_t k = TruncToInt32(std::atan2(vx, -vy) / RadiansPerStep);
  // atan2 gives -pi..pi, so the left half of the circle comes out negative: straight left is
  // -AngleUnits / 4 and becomes three quarters of AngleUnits.
  if (k < 0) k += AngleUnits;
  r->cMAngle = k;
  r->cMSpeed = static_cast<float>(std::sqrt(vx * vx + vy * vy));
}

// Scales the old velocity by f, then adds a thrust of t along step k. The y term is subtracted
// because step 0 points up.
void DampAndThrust(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  int32_t k = ArgInt(e, a1, a2) & 255;
  double f = Var(e, a4);  // slot 0 reads 0: the old velocity is dropped
  double t = ArgConstant(a3);
  r->cXadd = static_cast<float>(r->cXadd * f + t * SineTable256[k]);
  r->cYadd = static_cast<float>(r->cYadd * f - t * SineTable256[k + 64]);
  SyncPolarMotion(*r);
}

// Changes only the polar form. The sum is taken in 64 bits so that it cannot overflow, and the
// mask wraps it both ways: with a mask of 255, 5 - 10 becomes 251.
void AddMotionAngleAndSpeed(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  int64_t a = static_cast<int64_t>(r->cMAngle) + ArgInt(e, a1, a2);
  r->cMAngle = static_cast<int32_t>(a & AngleMask);
  r->cMSpeed = r->cMSpeed + ArgValue(e, a3, a4);
}

}  // namespace

// An event aimed at itself has no centre offset, so its previous position minus its present one is
// used instead. On false, *angle is not written.
bool AngleToEventInSteps(int32_t e, int64_t t, int32_t steps, int32_t* angle) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* target = FindTarget(t, e);
  if (!r || !target) return false;
  Vec2 d = t == e ? Vec2{r->cXpos - r->cXnpos, r->cYpos - r->cYnpos} : CentreOffset(*r, *target);
  if (steps == 256 || steps == 4096) {
    *angle = RoundedAngleInSteps(d.x, d.y, steps);
    return true;
  }
  // The coarser circles work on whole numbers in both branches below, so an offset of 0.9 counts
  // as 0. Components of -127..127 use the lookup, larger ones the calculation.
  int32_t ix = TruncToInt32(d.x);
  int32_t iy = TruncToInt32(d.y);
  if (FitsAngleGrid(ix) && FitsAngleGrid(iy))
    *angle = AngleGridLookup(steps, ix, iy);
  else
    *angle = RoundedAngleInSteps(ix, iy, steps);
  return true;
}

bool VelocityDirectionInSteps(const EventRecord& r, int32_t steps, int32_t* angle) {
  int32_t ix = TruncToInt32(r.cXadd * 10.0);
  int32_t iy = TruncToInt32(r.cYadd * 10.0);
  if (!FitsAngleGrid(ix) || !FitsAngleGrid(iy)) {
    ix = TruncToInt32(r.cXadd * 0.5);
    iy = TruncToInt32(r.cYadd * 0.5);
  }
  // A velocity truncated to (0, 0) has no direction, and a component of 256 or more does not fit
  // even when halved.
  if (!FitsAngleGrid(ix) || !FitsAngleGrid(iy) || (ix == 0 && iy == 0)) return false;
  *angle = AngleGridLookup(steps, ix, iy);
  return true;
}

// Each step count used here must be a power of two for the masks, and the velocity commands also
// need UnitOfStep to have a table for it.
void RegisterMotionCommands(CommandHandler* table) {
  table[kOpAimAtEvent] = AimAtEvent;
  table[kOpSetVelocityByAngle256] = SetVelocityByAngle<256>;
  table[kOpAddVelocityByAngle256] = AddVelocityByAngle<256>;
  table[kOpGetAngleToEvent256] = GetAngleToEvent<256>;
  table[kOpSetVelocityByAngle128] = SetVelocityByAngle<128>;
  table[kOpAddVelocityByAngle128] = AddVelocityByAngle<128>;
  table[kOpGetAngleToEvent128] = GetAngleToEvent<128>;
  table[kOpSetVelocityByAngle64] = SetVelocityByAngle<64>;
  table[kOpAddVelocityByAngle64] = AddVelocityByAngle<64>;
  table[kOpGetAngleToEvent64] = GetAngleToEvent<64>;
  table[kOpSetVelocityByAngle32] = SetVelocityByAngle<32>;
  table[kOpAddVelocityByAngle32] = AddVelocityByAngle<32>;
  table[kOpGetAngleToEvent32] = GetAngleToEvent<32>;
  table[kOpSetVelocityByAngle16] = SetVelocityByAngle<16>;
  table[kOpAddVelocityByAngle16] = AddVelocityByAngle<16>;
  table[kOpGetAngleToEvent16] = GetAngleToEvent<16>;
  table[kOpGetDistanceToEvent] = GetDistanceToEvent;
  table[kOpMoveByAngleAndSpeed] = MoveByAngleAndSpeed;
  table[kOpOffsetByAngle256] = OffsetByAngle<256>;
  table[kOpGetMotionAngle16] = GetMotionAngle<16>;
  table[kOpAddPolarVelocity] = AddPolarVelocity;
  table[kOpDampAndThrust] = DampAndThrust;
  table[kOpGetMotionAngle32] = GetMotionAngle<32>;
  table[kOpAddMotionAngleAndSpeed] = AddMotionAngleAndSpeed;
  table[kOpGetMoveDirection] = GetMotionAngle<8>;
  table[kOpSetVelocityByAngle4096] = SetVelocityByAngle<4096>;
  table[kOpAddVelocityByAngle4096] = AddVelocityByAngle<4096>;
  table[kOpGetAngleToEvent4096] = GetAngleToEvent<4096>;
  table[kOpOffsetByAngle4096] = OffsetByAngle<4096>;
}
