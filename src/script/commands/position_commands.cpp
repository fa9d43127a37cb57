// Position, velocity and parent commands.
#include <cmath>
#include <numbers>

#include "common/trunc.h"
#include "script/commands/angle_motion.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "script/commands/command_families.h"
#include "script/commands/motion_helpers.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "system/system_state.h"

namespace {

int32_t IsRunning(const EventRecord& r) { return r.cNowSt == kStateRunning ? 1 : 0; }

void ApplyVelocity(int32_t e, int32_t, int32_t, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  r->cXnpos = r->cXnpos + r->cXadd;
  r->cYnpos = r->cYnpos + r->cYadd;
  r->cZnpos = r->cZnpos + r->cZadd;
}

// Here cParent is an absolute event number, not an offset.
void ApplyVelocityWithParent(int32_t e, int32_t, int32_t, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  ApplyVelocity(e, 0, 0, 0, 0);
  if (r->cParent == 0) return;
  EventRecord* p = FindEvent(r->cParent);
  if (!p) return;
  r->cXnpos = r->cXnpos + p->cXadd;
  r->cYnpos = r->cYnpos + p->cYadd;
  r->cZnpos = r->cZnpos + p->cZadd;
}

// Clamps the event into an area: the clip rectangle of event a1 (a layer with
// clipping on), else the scene's view clip, both moved by that event's
// position (event 0's for a1 = 0) and widened by the margins a2, a3.
void KeepInsideArea(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  EventRecord* area = a1 != 0 ? FindTarget(a1, e) : FindEvent(0);
  if (!area) return;
  if (a1 != 0 && area->cScrCnt == 0) return;  // its script has not placed it yet
  const int32_t* rect = EventTrailer.viewClip;
  int32_t clip[4];
  if (a1 != 0 && area->dDwType != 0) {
    clip[0] = area->dDrawX1;
    clip[1] = area->dDrawY1;
    clip[2] = area->dDrawX2;
    clip[3] = area->dDrawY2;
    rect = clip;
  }
  float minX = static_cast<float>(static_cast<double>(area->cXnpos) + rect[0] - a2);
  float minY = static_cast<float>(static_cast<double>(area->cYnpos) + rect[1] - a3);
  float maxX = static_cast<float>(static_cast<double>(area->cXnpos) + rect[2] + a2);
  float maxY = static_cast<float>(static_cast<double>(area->cYnpos) + rect[3] + a3);
  if (r->cXnpos < minX) {
    r->cXnpos = minX;
    r->cXadd = 0;
  }
  if (r->cYnpos < minY) {
    r->cYnpos = minY;
    r->cYadd = 0;
  }
  if (static_cast<double>(r->cXnpos) + r->celWidth > maxX) {
    r->cXnpos = static_cast<float>(static_cast<double>(maxX) - r->celWidth);
    r->cXadd = 0;
  }
  if (static_cast<double>(r->cYnpos) + r->celHeight > maxY) {
    r->cYnpos = static_cast<float>(static_cast<double>(maxY) - r->celHeight);
    r->cYadd = 0;
  }
}

void MoveToMouse(int32_t e, int32_t, int32_t, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  r->cXnpos = static_cast<float>(MouseX);
  r->cYnpos = static_cast<float>(MouseY);
}

// Places event e + 1 on a circle around e and hands it its angle, so that a
// chain of events, each running this, forms a ring.
void PlaceNextEventOnCircle(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* next = FindEvent(static_cast<int64_t>(e) + 1);
  if (!r || !next) return;
  int64_t sum = static_cast<int64_t>(ArgInt(e, 0, a1)) + ArgInt(e, 0, a2);
  int32_t a = static_cast<int32_t>(sum & AngleMask);
  double radius = ArgValue(e, a3, a4);
  next->cXnpos = static_cast<float>(r->cXnpos + radius * SinOfAngle(a));
  next->cYnpos = static_cast<float>(r->cYnpos + radius * NegCosOfAngle(a));
  SetVar(e + 1, a1, static_cast<float>(a));
}

void FollowParent(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* p = FindParent(e);
  if (!r || !p) return;
  r->cXnpos = static_cast<float>(static_cast<double>(p->cXnpos) + r->cInitX + Var(e, a1));
  r->cYnpos = static_cast<float>(static_cast<double>(p->cYnpos) + r->cInitY + Var(e, a2));
  r->cRetVal = IsRunning(*p);
}

void GetParentVelocity(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* p = FindParent(e);
  if (!r || !p) return;
  SetVar(e, a1, p->cXadd);
  SetVar(e, a2, p->cYadd);
  r->cRetVal = IsRunning(*p);
}

void GetParentVelocitySum(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* p = FindParent(e);
  if (!r || !p) return;
  SetVar(e, a1, p->cXadd + r->cXadd);
  SetVar(e, a2, p->cYadd + r->cYadd);
  r->cRetVal = IsRunning(*p);
}

// The variable slots come first (a1 x, a2 y), the constants last (a3 x, a4 y).
void SetPosition(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  r->cXnpos = ArgValue(e, a3, a1);
  r->cYnpos = ArgValue(e, a4, a2);
}

void SetVelocity(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  r->cXadd = ArgValue(e, a3, a1);
  r->cYadd = ArgValue(e, a4, a2);
}

// Perspective zoom: focal distance / (eye distance - depth). At the eye
// itself the quotient has no finite value and the zoom is kept.
void SetZoomFromDepth(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  // In single precision, as script arithmetic is: an eye at the depth gives
  // exactly 0.
  const float focal = a1 != 0 ? ArgConstant(a1) : 1000.0f;
  const float eye = a2 != 0 ? ArgConstant(a2) : 100.0f;
  const float depth = eye - r->cZnpos;
  if (depth == 0.0f) return;
  const float zoom = focal / depth;
  if (!std::isfinite(zoom)) return;
  r->dZoom = zoom;
}

// Puts e's centre on its parent's centre, then moves it by its offset turned
// by the parent's draw angle: mode 0 in whole angle steps and hundredths of a
// pixel, any other mode exactly (with the offset mirrored top to bottom).
void AttachToParent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* p = FindParent(e);
  if (!r || !p) return;
  double ox = static_cast<float>(static_cast<double>(Var(e, a1)) + r->cInitX + r->cCentX - p->cCentX);
  double oy = static_cast<float>(static_cast<double>(Var(e, a2)) + r->cInitY + r->cCentY - p->cCentY);
  r->cXnpos = static_cast<float>(static_cast<double>(p->cXnpos) + p->cCentX - r->cCentX);
  r->cYnpos = static_cast<float>(static_cast<double>(p->cYnpos) + p->cCentY - r->cCentY);
  double dist = std::sqrt(ox * ox + oy * oy);
  if (a4 == 0) {
    int64_t b = RoundedAngleInSteps(ox, oy, AngleUnits);
    int32_t angle = static_cast<int32_t>((p->dAngle + b) & AngleMask);
    MoveAlongAngle(e, angle, 0, TruncToInt32(dist * 100), 0);
  } else {
    double theta = std::atan2(ox, -oy) - 2 * std::numbers::pi * p->dAngle / AngleUnits;
    r->cXnpos = static_cast<float>(r->cXnpos + dist * std::sin(theta));
    r->cYnpos = static_cast<float>(r->cYnpos + dist * std::cos(theta));
  }
  if (a3 != 0) r->dAngle = p->dAngle;
  r->cRetVal = IsRunning(*p);
}

void PlaceAtParent(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* p = FindParent(e);
  if (!r || !p) return;
  double cx = static_cast<double>(p->cCentX) - r->cCentX;
  double cy = static_cast<double>(p->cCentY) - r->cCentY;
  r->cXnpos = static_cast<float>(cx + p->cXnpos + Var(e, a1));
  r->cYnpos = static_cast<float>(cy + p->cYnpos + Var(e, a2));
  r->cRetVal = IsRunning(*p);
}

// Carries e by the last movement of the event it stands on: a3 0 both axes,
// 1 x only, 2 y only.
void RideOnEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  EventRecord* t = FindTarget(ArgInt(e, a1, a2), e);
  if (!r || !t) return;
  if (a3 == 0 || a3 == 1) r->cXnpos = r->cXnpos + t->cXlsadd;
  if (a3 == 0 || a3 == 2) r->cYnpos = r->cYnpos + t->cYlsadd;
}

}  // namespace

void RegisterPositionCommands(CommandHandler* table) {
  table[kOpApplyVelocity] = ApplyVelocity;
  table[kOpApplyVelocityWithParent] = ApplyVelocityWithParent;
  table[kOpKeepInsideArea] = KeepInsideArea;
  table[kOpMoveToMouse] = MoveToMouse;
  table[kOpPlaceNextEventOnCircle] = PlaceNextEventOnCircle;
  table[kOpFollowParent] = FollowParent;
  table[kOpGetParentVelocity] = GetParentVelocity;
  table[kOpGetParentVelocitySum] = GetParentVelocitySum;
  table[kOpSetPosition] = SetPosition;
  table[kOpSetVelocity] = SetVelocity;
  table[kOpSetZoomFromDepth] = SetZoomFromDepth;
  table[kOpAttachToParent] = AttachToParent;
  table[kOpPlaceAtParent] = PlaceAtParent;
  table[kOpRideOnEvent] = RideOnEvent;
}
