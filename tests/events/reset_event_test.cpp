/*
 * Checks that ResetEvent returns one event's running state (position, motion, path progress,
 * trail, animation and source rectangle) to its start values while its identity and user variables
 * stay. The tests first load fields with values that differ from the expected result, so a skipped
 * field can be told from a reset one. Further cases cover the choices that depend on the animation
 * setup, the linked path record and the index.
 */
#include "events/reset_event.h"

#include "event_fixture.h"

class ResetEventTest : public EventRuntimeTest {};

TEST_F(ResetEventTest, PutsTheEventAtItsStartAndKeepsItsIdentity) {
  MakeTable(2);
  EventRecord& r = Ev(0);
  r.cNowSt = kStateStopped;
  r.kind = kKindSprite;
  r.moveType = 8;
  r.cParent = 1;
  r.scriptEvent = 1;
  r.b[3] = 33;
  r.f[11] = 1.5f;
  r.cInitX = -7;
  r.cInitY = 9;
  r.initZ = 4;
  r.cXnpos = r.cXpos = 100;
  r.cXadd = r.cYadd = r.cZadd = 2;
  r.cXlsadd = r.cYlsadd = 3;
  r.cPtNPoi = 5;
  r.cPtNSpd = 2.5f;
  r.cPtWait = 4;
  r.pathOffX = r.pathOffY = 6;
  // Starts at 0 because its reset value is 1, the reverse of the trail sizes below, which start
  // non-zero and reset to 0.
  r.trailAngle = 0;
  r.trailZoom = r.trailSXsiz = r.trailSYsiz = 8;
  r.initAnim = -2;
  r.cNowAnm = 3;
  r.initFrame = 4;
  r.cNowFrm = 9;
  r.cAnimSp = 6;
  r.cNowFlg = 2;
  r.cScrCnt = 0;
  r.baseSrcX1 = 1;
  r.cAnimY = 2;
  r.baseSrcX2 = 3;
  r.baseSrcY2 = 4;

  ResetEvent(0);

  EXPECT_EQ(r.cScrCnt, 1);
  EXPECT_EQ(r.cNowFlg, 0);
  EXPECT_EQ(r.trailAngle, 1);
  EXPECT_EQ(r.trailZoom, 0.0f);
  EXPECT_EQ(r.trailSXsiz, 0.0f);
  EXPECT_EQ(r.trailSYsiz, 0.0f);
  EXPECT_EQ(r.cXnpos, -7.0f);
  EXPECT_EQ(r.cXpos, -7.0f);
  EXPECT_EQ(r.cYnpos, 9.0f);
  EXPECT_EQ(r.cYpos, 9.0f);
  EXPECT_EQ(r.cZnpos, 4.0f);
  EXPECT_EQ(r.cZpos, 4.0f);
  EXPECT_EQ(r.cXadd, 0.0f);
  EXPECT_EQ(r.cZadd, 0.0f);
  EXPECT_EQ(r.cXlsadd, 0.0f);
  EXPECT_EQ(r.cYlsadd, 0.0f);
  EXPECT_EQ(r.cPtNPoi, 0);
  EXPECT_EQ(r.cPtNSpd, 2.5f);  // no path: speed untouched
  EXPECT_EQ(r.cPtWait, 0);
  EXPECT_EQ(r.pathOffX, 0);
  EXPECT_EQ(r.pathOffY, 0);
  EXPECT_EQ(r.cNowAnm, -2);
  EXPECT_EQ(r.lastAnim, -2);  // sign-extended
  EXPECT_EQ(r.cNowFrm, 4);
  // The animation counter is loaded from cAnimSp, set to 6 above.
  EXPECT_EQ(r.cAnmCnt, 6);
  // Without animation the source rectangle is the base rectangle.
  EXPECT_EQ(r.dDrawX1, 1);
  EXPECT_EQ(r.dDrawY1, 2);
  EXPECT_EQ(r.dDrawX2, 3);
  EXPECT_EQ(r.dDrawY2, 4);
  // Identity and user variables stay.
  EXPECT_EQ(r.cNowSt, kStateStopped);
  EXPECT_EQ(r.kind, kKindSprite);
  EXPECT_EQ(r.moveType, 8);
  EXPECT_EQ(r.cParent, 1);
  EXPECT_EQ(r.scriptEvent, 1);
  EXPECT_EQ(r.b[3], 33);
  EXPECT_EQ(r.f[11], 1.5f);
}

TEST_F(ResetEventTest, AnimatedEventGetsTheRectangleOfItsStartCel) {
  MakeTable(2);
  EventRecord& r = Ev(0);
  r.animEvent = 1;
  r.initFrame = 7;
  r.celsPerRow = 3;
  r.celWidth = 16;
  r.celHeight = 24;
  r.cAnimY = 100;
  ResetEvent(0);
  // Start cel 7 with 3 cels per row is column 1, row 2. So x runs from 1 * 16 = 16 to 32, and y
  // from 100 + 2 * 24 = 148 to 172.
  EXPECT_EQ(r.dDrawX1, 16);
  EXPECT_EQ(r.dDrawY1, 148);
  EXPECT_EQ(r.dDrawX2, 32);
  EXPECT_EQ(r.dDrawY2, 172);

  // No cels per row: the rectangle is left as it is.
  r.celsPerRow = 0;
  r.dDrawX1 = r.dDrawY1 = r.dDrawX2 = r.dDrawY2 = -5;
  ResetEvent(0);
  EXPECT_EQ(r.dDrawX1, -5);
  EXPECT_EQ(r.dDrawY2, -5);
  EXPECT_EQ(r.cScrCnt, 1);
}

TEST_F(ResetEventTest, PathStartSpeedDependsOnTheFirstPoint) {
  struct Case {
    int32_t pathIndex;
    int32_t pathKind;
    int16_t firstPointKind;
    float expected;
  } cases[] = {
      {1, kKindPath, 1, 2.25f},    // plain first point: the path's start speed
      {1, kKindPath, 13, 0.0f},    // curve first point: the curve parameter restarts
      {1, kKindSprite, 1, -1.0f},  // not a path: untouched
      {9, kKindPath, 1, -1.0f},    // outside the table: untouched
      {-1, kKindPath, 1, -1.0f},
  };
  for (const Case& c : cases) {
    // A fresh table for each case keeps one case's path link and speed out of the next.
    MakeTable(2);
    EventRecord& path = Ev(1);
    path.kind = c.pathKind;
    AsPath(path).startSpeed = 2.25f;
    AsPath(path).pathPoints[0].kind = c.firstPointKind;
    Ev(0).cPthEvt = c.pathIndex;
    // No case expects -1 from a path start, so this value surviving means the speed was untouched.
    Ev(0).cPtNSpd = -1.0f;
    ResetEvent(0);
    EXPECT_EQ(Ev(0).cPtNSpd, c.expected) << c.pathIndex << " kind " << c.pathKind;
  }
}

TEST_F(ResetEventTest, ResetsTheSpareAndIgnoresIndexesOutsideTheTable) {
  MakeTable(2);
  SpareEvent().cScrCnt = 0;
  // In a table of two events, index 2 addresses the spare record, so it is still accepted; 3 and
  // -1 are not.
  ResetEvent(2);
  EXPECT_EQ(SpareEvent().cScrCnt, 1);
  ResetEvent(3);
  ResetEvent(-1);
  FreeEventTable();
  ResetEvent(0);
}
