#include "events/move_types.h"

#include "events/animation.h"
#include "events/event_table.h"
#include "events/paths.h"
#include "events/reset_event.h"
#include "system/mouse.h"
#include "system/system_state.h"

namespace {

void AddVelocity(EventRecord& r) {
  r.cXnpos += r.cXadd;
  r.cYnpos += r.cYadd;
  r.cZnpos += r.cZadd;
}

// Move types 6 and 8: path, velocity, then one forward animation step.
void MoveAnimated(int32_t e, bool stopAtWrap) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r || r->animEvent == 0) return;
  if (r->cScrCnt == 0) {
    ResetEvent(e);
    r->cAnmCnt = r->cAnimSp;
  }
  if (r->cNowSt != kStateRunning) return;
  if (r->cPthEvt != 0) FollowPath(e);
  AddVelocity(*r);
  if (AnimateForwardLoop(*r) == 0 && stopAtWrap) r->cNowSt = kStateStopped;
  r->cScrCnt = NextFrameCount(r->cScrCnt);
}

}  // namespace

void MovePathOnly(int32_t e) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  if (r->cScrCnt == 0) ResetEvent(e);
  if (r->cNowSt != kStateRunning) return;
  if (r->cPthEvt != 0) FollowPath(e);
  r->cScrCnt = NextFrameCount(r->cScrCnt);
}

void MoveFollowMouse(int32_t e) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  if (r->cScrCnt == 0) {
    ResetEvent(e);
    // The start is in game pixels; a scaled window takes client pixels.
    voSystem::SetMousePosition(GameToClientX(r->cInitX), GameToClientY(r->cInitY));
  }
  // Stopped or running, the event sits at the mouse.
  r->cXnpos = static_cast<float>(MouseX);
  r->cYnpos = static_cast<float>(MouseY);
  if (r->animEvent != 0 && r->cNowSt == kStateRunning) {
    AnimateForwardLoop(*r);
    r->cScrCnt = NextFrameCount(r->cScrCnt);
  }
}

void MoveAnimateOnce(int32_t e) { MoveAnimated(e, true); }

void MoveAnimateLoop(int32_t e) { MoveAnimated(e, false); }

void MoveAttached(int32_t e) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r || r->cParent == 0) return;
  // A parent outside the table names nothing: the event is left alone.
  const EventRecord* p = FindParent(e);
  if (!p) return;
  if (r->cScrCnt == 0) ResetEvent(e);
  r->cXnpos = p->cXnpos + static_cast<float>(r->cInitX);
  r->cYnpos = p->cYnpos + static_cast<float>(r->cInitY);
  const bool showsCel = p->cNowSt == kStateRunning && p->cNowFrm == r->attachFrame;
  r->cNowSt = showsCel ? kStateRunning : kStateStopped;
  if (r->cNowSt == kStateRunning) r->cScrCnt = NextFrameCount(r->cScrCnt);
}
