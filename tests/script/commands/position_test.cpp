#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "events/vec2.h"
#include "script/commands/command_fixture.h"
#include "system/system_state.h"

namespace {

using PositionCommands = CommandFixture;

TEST_F(PositionCommands, ApplyVelocityWithParentReadsAnAbsoluteParent) {
  E(10).cXnpos = 1;
  E(10).cXadd = 2;
  E(10).cZadd = 1;
  E(10).cParent = 2;
  E(2).cXadd = 10;
  E(2).cYadd = 20;
  E(12).cXadd = 1000;  // would be the parent if the link were relative
  Run(kOpApplyVelocityWithParent, 10);
  EXPECT_FLOAT_EQ(E(10).cXnpos, 13.0f);
  EXPECT_FLOAT_EQ(E(10).cYnpos, 20.0f);
  EXPECT_FLOAT_EQ(E(10).cZnpos, 1.0f);
  // No parent, or one outside the table: own velocity only.
  for (int32_t parent : {0, kEvents, -1, INT32_MIN}) {
    E(11) = EventRecord{};
    E(11).cXadd = 2;
    E(11).cParent = parent;
    Run(kOpApplyVelocityWithParent, 11);
    EXPECT_FLOAT_EQ(E(11).cXnpos, 2.0f) << parent;
  }
  Run(kOpApplyVelocity, 2);
  EXPECT_FLOAT_EQ(E(2).cYnpos, 20.0f);
}

TEST_F(PositionCommands, KeepInsideAreaClampsIntoTheViewClipOrALayerRectangle) {
  EventTrailer.viewClip[0] = 0;
  EventTrailer.viewClip[1] = 0;
  EventTrailer.viewClip[2] = 320;
  EventTrailer.viewClip[3] = 240;
  E(0).cXnpos = 100;  // the view clip moves with event 0
  E(0).cYnpos = 50;
  struct Case {
    int32_t area, mx, my;
    float x, y;
    float ex, ey;
    bool xStops, yStops;
  } cases[] = {
      {0, 0, 0, 50, 300, 100, 274, true, true},     // left of and below the area
      {0, 0, 0, 200, 100, 200, 100, false, false},  // inside
      {0, 10, 5, 95, 45, 95, 45, false, false},     // inside the widened area
      {0, 10, 5, 80, 30, 90, 45, true, true},
      {0, 0, 0, 500, -10, 404, 50, true, true},     // right of and above
      {5, 0, 0, 0, 0, 20, 50, true, true},          // the clip rectangle of layer 5
      {5, 0, 0, 100, 0, 24, 50, true, true},        // narrower than the cel: right edge
  };
  E(5).cScrCnt = 1;
  E(5).dDwType = 1;
  E(5).dDrawX1 = 10;
  E(5).dDrawY1 = 40;
  E(5).dDrawX2 = 30;
  E(5).dDrawY2 = 200;
  E(5).cXnpos = 10;
  E(5).cYnpos = 10;
  for (const Case& c : cases) {
    EventRecord& r = E(3);
    r = EventRecord{};
    r.celWidth = 16;
    r.celHeight = 16;
    r.cXnpos = c.x;
    r.cYnpos = c.y;
    r.cXadd = 1;
    r.cYadd = 1;
    Run(kOpKeepInsideArea, 3, c.area, c.mx, c.my);
    EXPECT_FLOAT_EQ(r.cXnpos, c.ex) << c.area << ": " << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(r.cYnpos, c.ey) << c.area << ": " << c.x << "," << c.y;
    EXPECT_EQ(r.cXadd, c.xStops ? 0.0f : 1.0f);
    EXPECT_EQ(r.cYadd, c.yStops ? 0.0f : 1.0f);
  }
  // An area event whose script has not run yet, or none at all: untouched.
  E(5).cScrCnt = 0;
  E(3).cXnpos = -1000;
  for (int32_t area : {5, -1, kEvents, INT32_MAX}) {
    Run(kOpKeepInsideArea, 3, area);
    EXPECT_EQ(E(3).cXnpos, -1000.0f) << area;
  }
}

TEST_F(PositionCommands, SetPositionAndVelocityTakeTheConstantsLast) {
  Run(kOpSetPosition, 3, 0, 0, 1000, -250);
  EXPECT_EQ(E(3).cXnpos, 10.0f);
  EXPECT_EQ(E(3).cYnpos, -2.5f);
  Run(kOpSetVelocity, 3, 0, 0, -150, 25);
  EXPECT_EQ(E(3).cXadd, -1.5f);
  EXPECT_EQ(E(3).cYadd, 0.25f);
  MouseX = 17;
  MouseY = -4;
  Run(kOpMoveToMouse, 3);
  EXPECT_EQ(E(3).cXnpos, 17.0f);
  EXPECT_EQ(E(3).cYnpos, -4.0f);
  MouseX = MouseY = 0;
}

TEST_F(PositionCommands, PlaceNextEventOnCircleMovesTheNextRecordOnly) {
  E(3).cXnpos = 50;
  E(3).cYnpos = 60;
  Run(kOpPlaceNextEventOnCircle, 3, 0, 0, 1000, 0);  // angle 0 (no variables), radius 10
  EXPECT_FLOAT_EQ(E(4).cXnpos, 50.0f);
  EXPECT_FLOAT_EQ(E(4).cYnpos, 50.0f);
  // The last event has no next event in the table, the spare none at all.
  EventRecord spare = E(kEvents);
  E(kEvents - 1).cXnpos = 5;
  Run(kOpPlaceNextEventOnCircle, kEvents - 1, 0, 0, 1000, 0);
  Run(kOpPlaceNextEventOnCircle, kEvents, 0, 0, 1000, 0);
  EXPECT_TRUE(SameBytes(E(kEvents), spare));
}

TEST_F(PositionCommands, ParentCommandsFollowTheRelativeParent) {
  // Event 8 with parent 5 (cParent -3), stopped.
  EventRecord& p = E(5);
  p.cNowSt = 300;
  p.cXnpos = 100;
  p.cYnpos = 200;
  p.cCentX = 8;
  p.cCentY = 4;
  EventRecord& r = E(8);
  r.cParent = -3;
  r.cInitX = 3;
  r.cInitY = -2;
  r.cCentX = 2;
  r.cCentY = 1;
  r.cRetVal = 9;
  Run(kOpFollowParent, 8);
  EXPECT_FLOAT_EQ(r.cXnpos, 103.0f);
  EXPECT_FLOAT_EQ(r.cYnpos, 198.0f);
  EXPECT_EQ(r.cRetVal, 0);  // followed although the parent is stopped
  p.cNowSt = 400;
  Run(kOpPlaceAtParent, 8);
  EXPECT_FLOAT_EQ(r.cXnpos, 106.0f);
  EXPECT_FLOAT_EQ(r.cYnpos, 203.0f);
  EXPECT_EQ(r.cRetVal, 1);
  Run(kOpGetParentVelocity, 8);
  EXPECT_EQ(r.cRetVal, 1);

  // No parent, or one outside the table: nothing happens.
  for (int32_t parent : {0, -9, kEvents - 8, INT32_MAX, INT32_MIN}) {
    r.cParent = parent;
    r.cRetVal = 9;
    r.cXnpos = -1;
    for (int32_t slot :
         {kOpFollowParent, kOpGetParentVelocity, kOpGetParentVelocitySum, kOpAttachToParent, kOpPlaceAtParent}) {
      Run(slot, 8, 0, 0, 1, 0);
      EXPECT_EQ(r.cRetVal, 9) << slot << " parent " << parent;
      EXPECT_EQ(r.cXnpos, -1.0f) << slot << " parent " << parent;
    }
  }
}

TEST_F(PositionCommands, AttachToParentTurnsTheOffsetWithTheParent) {
  EventRecord& p = E(5);
  p.cNowSt = 400;
  p.cXnpos = 100;
  p.cYnpos = 100;
  p.cCentX = 16;
  p.cCentY = 16;
  p.dAngle = 64;  // a quarter circle
  EventRecord& r = E(6);
  r.cParent = -1;
  r.cCentX = 4;
  r.cCentY = 4;
  // Positions 12 right and 2 below the parent's put E's centre 10 above the
  // parent's centre (the offset before turning).
  r.cInitX = 12;
  r.cInitY = 2;
  auto centreOffset = [&] {
    return Vec2{r.cXnpos + r.cCentX - (p.cXnpos + p.cCentX), r.cYnpos + r.cCentY - (p.cYnpos + p.cCentY)};
  };
  Run(kOpAttachToParent, 6, 0, 0, 0, 0);
  EXPECT_NEAR(centreOffset().x, 10.0f, 1e-4);
  EXPECT_NEAR(centreOffset().y, 0.0f, 1e-4);
  EXPECT_EQ(r.dAngle, 0);
  EXPECT_EQ(r.cRetVal, 1);
  // The exact mode mirrors the offset top to bottom, then turns it.
  p.dAngle = 0;
  Run(kOpAttachToParent, 6, 0, 0, 1, 1);
  EXPECT_NEAR(centreOffset().x, 0.0f, 1e-4);
  EXPECT_NEAR(centreOffset().y, 10.0f, 1e-4);
  EXPECT_EQ(r.dAngle, 0);
  p.dAngle = 64;
  Run(kOpAttachToParent, 6, 0, 0, 1, 1);
  EXPECT_NEAR(centreOffset().x, -10.0f, 1e-4);
  EXPECT_NEAR(centreOffset().y, 0.0f, 1e-4);
  EXPECT_EQ(r.dAngle, 64);
  // Mode 0 moves by the distance truncated to hundredths: sqrt(2) gives 1.41.
  r.cInitX = 12 + 1;
  r.cInitY = 12 + 1;
  p.dAngle = 0;
  Run(kOpAttachToParent, 6, 0, 0, 0, 0);
  Vec2 d = centreOffset();
  EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 1.41f, 1e-5);
  // A parent that is not running still carries E; cRetVal tells.
  p.cNowSt = 300;
  Run(kOpAttachToParent, 6, 0, 0, 0, 0);
  EXPECT_EQ(r.cRetVal, 0);
}

TEST_F(PositionCommands, SetZoomFromDepthKeepsTheZoomAtTheEye) {
  struct Case {
    int32_t focal, eye;
    float z, zoom;
  } cases[] = {
      {0, 0, 0, 10.0f},        // defaults 1000 / 100
      {2000, 5000, 30, 1.0f},  // 20 / (50 - 30)
      {0, 0, 50, 20.0f},
      {0, 0, 100, 55.0f},      // at the eye: kept
      {0, 10, 0.1f, 55.0f},    // also where only single precision makes the depth 0
      {0, 0, NAN, 55.0f},
      {0, 0, -3e38f, 0.0f},
  };
  for (const Case& c : cases) {
    E(3).dZoom = 55;
    E(3).cZnpos = c.z;
    Run(kOpSetZoomFromDepth, 3, c.focal, c.eye);
    EXPECT_NEAR(E(3).dZoom, c.zoom, 1e-5) << c.z;
  }
}

TEST_F(PositionCommands, RideOnEventAddsTheLastMoveOnTheChosenAxes) {
  E(9).cXlsadd = 2;
  E(9).cYlsadd = -3;
  struct Case {
    int32_t axes;
    float x, y;
  } cases[] = {{0, 2, -3}, {1, 2, 0}, {2, 0, -3}, {3, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    E(3).cXnpos = 0;
    E(3).cYnpos = 0;
    Run(kOpRideOnEvent, 3, 9, 0, c.axes);
    EXPECT_EQ(E(3).cXnpos, c.x) << c.axes;
    EXPECT_EQ(E(3).cYnpos, c.y) << c.axes;
  }
  for (int32_t t : {-1, kEvents, INT32_MIN}) {
    Run(kOpRideOnEvent, 3, t, 0, 0);
    EXPECT_EQ(E(3).cXnpos, 0.0f) << t;
  }
}

}  // namespace
