/*
 * Returns an event's position, motion, path progress, animation and source rectangle to their
 * initial values, taking the starting speed from its path if it has one.
 */
#include "events/reset_event.h"

#include "events/animation.h"
#include "events/event_table.h"
#include "events/paths.h"

void ResetEvent(int32_t e) {
  EventRecord* p = FindEventOrSpare(e);
  if (!p) return;
  EventRecord& r = *p;

  r.cXnpos = r.cXpos = static_cast<float>(r.cInitX);
  r.cYnpos = r.cYpos = static_cast<float>(r.cInitY);
  r.cZnpos = r.cZpos = static_cast<float>(r.initZ);

  r.cPtNPoi = 0;
  r.cXadd = r.cYadd = r.cZadd = 0.0f;
  r.cXlsadd = r.cYlsadd = 0.0f;

  // A path that names no path event leaves the speed as it is.
  if (r.cPthEvt != 0) {
    const EventRecord* path = FindEvent(r.cPthEvt);
    if (path && path->kind == kKindPath) {
      const PathEvent& pe = AsPath(*path);
      // On a curve point cPtNSpd is the curve parameter, running from 0 to 1, and not a speed.
      r.cPtNSpd = pe.pathPoints[0].kind == kPointCurve ? 0.0f : pe.startSpeed;
    }
  }

  r.trailZoom = r.trailSXsiz = r.trailSYsiz = 0.0f;
  r.trailAngle = 1;

  r.pathOffX = r.pathOffY = 0;
  r.cPtWait = 0;

  r.cNowAnm = r.initAnim;
  r.lastAnim = r.initAnim;
  r.cNowFrm = r.initFrame;
  r.cAnmCnt = r.cAnimSp;

  r.cNowFlg = 0;
  // Not 0, because the move types reset an event whenever they find 0 here.
  r.cScrCnt = 1;

  if (r.animEvent != 0) {
    SetSourceRectToCel(r, r.initFrame);
  } else {
    r.dDrawX1 = r.baseSrcX1;
    r.dDrawY1 = r.cAnimY;
    r.dDrawX2 = r.baseSrcX2;
    r.dDrawY2 = r.baseSrcY2;
  }
}
