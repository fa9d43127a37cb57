#include <gtest/gtest.h>

#include <climits>

#include "script/commands/command_fixture.h"
#include "system/script_work.h"
#include "system/system_state.h"

namespace {

class HitSearchCommands : public CommandFixture {
 protected:
  static constexpr int32_t kSelf = 2;

  void SetUp() override {
    CommandFixture::SetUp();
    HitTolerance = 0.999f;
    Box(kSelf, 0, 0);
  }
  void TearDown() override {
    HitTolerance = 0.999f;
    CommandFixture::TearDown();
  }

  // Event i as a running sprite with a 10 x 10 box and radius 5 at (x, y),
  // where it also stood in the previous frame.
  static EventRecord& Box(int32_t i, float x, float y) {
    EventRecord& r = E(i);
    r.kind = kKindSprite;
    r.cNowSt = kStateRunning;
    r.cXnpos = r.cXpos = x;
    r.cYnpos = r.cYpos = y;
    r.cHitX1 = r.cHitY1 = 0;
    r.cHitX2 = r.cHitY2 = 10;
    r.cHitRan = 5;
    r.cCentX = r.cCentY = 5;
    r.dZoom = 100.0f;
    return r;
  }
};

TEST_F(HitSearchCommands, BoxesHalfAPixelApartHitOnlyWithTheTolerance) {
  Box(5, 10.5f, 0);
  Run(kOpHitTestBoxes, kSelf, 0, 10);
  EXPECT_EQ(E(kSelf).cRetVal, 1);
  EXPECT_EQ(E(kSelf).cHitEvt, 5);
  EXPECT_EQ(E(5).cHitEvt, kSelf);
  for (int32_t band : {0, 100, 100000}) {
    Run(kOpHitTestBoxesDepth, kSelf, 0, 10, band);
    EXPECT_EQ(E(kSelf).cRetVal, 0) << band;
  }
  // The depth band of slot 105: touching boxes, z 1.5 apart.
  Box(5, 10, 0).cZnpos = 1.5f;
  Run(kOpHitTestBoxesDepth, kSelf, 0, 10, 100);
  EXPECT_EQ(E(kSelf).cRetVal, 0);
  Run(kOpHitTestBoxesDepth, kSelf, 0, 10, 150);
  EXPECT_EQ(E(kSelf).cRetVal, 1);
}

TEST_F(HitSearchCommands, ThreeHitsCountWithTheLastInHitEventAndSideBitsOnEachTarget) {
  Box(3, 5, 5);                                     // overlapped already: 0
  EventRecord& fromUpperLeft = Box(6, 5, 5);
  fromUpperLeft.cXpos = fromUpperLeft.cYpos = -20;  // came from the upper left: 1 | 8
  EventRecord& fromRight = Box(9, 8, 0);
  fromRight.cXpos = 30;                             // came from the right: 2
  Box(11, 50, 50);                                  // far away
  Box(12, 0, 0).cNowSt = kStateStopped;             // not running
  E(kSelf).cRetVal = 7;
  E(kSelf).cHitEvt = 7;
  Run(kOpHitTestBoxes, kSelf, 0, 20);
  EXPECT_EQ(E(kSelf).cRetVal, 3);
  EXPECT_EQ(E(kSelf).cHitEvt, 9);
  EXPECT_EQ(E(3).cHitDir, 0);
  EXPECT_EQ(E(6).cHitDir, 9);
  EXPECT_EQ(E(9).cHitDir, 2);
  EXPECT_EQ(E(12).cHitEvt, 0);
}

TEST_F(HitSearchCommands, RangesAreClippedToTheTableAndReadFromVariables) {
  Box(0, 5, 5);
  Box(kEvents - 1, 5, 5);
  for (auto [first, last] : {std::pair{INT32_MIN, INT32_MAX}, {-5, kEvents + 10}}) {
    Run(kOpHitTestBoxes, kSelf, first, last);
    EXPECT_EQ(E(kSelf).cRetVal, 2);
    Run(kOpCountEvents, kSelf, first, last);
    EXPECT_EQ(E(kSelf).cRetVal, 3);  // the running event counts itself
    Run(kOpCollideWithBlocks, kSelf, first, last, 0, 15);
    Run(kOpHitTestCircles, kSelf, first, last);
    EXPECT_EQ(E(kSelf).cRetVal, 2);
  }
  Run(kOpHitTestBoxes, kSelf, 10, 1);  // empty range
  EXPECT_EQ(E(kSelf).cRetVal, 0);
  // a3, a4 name variables that replace the range: b0 = 1, b1 = 63.
  E(kSelf).b[0] = 1;
  E(kSelf).b[1] = kEvents - 1;
  Run(kOpHitTestBoxes, kSelf, 0, 0, 100, 101);
  EXPECT_EQ(E(kSelf).cRetVal, 1);
  EXPECT_EQ(E(kSelf).cHitEvt, kEvents - 1);
}

TEST_F(HitSearchCommands, CirclesHitOnlyWhenStrictlyCloserThanTheRadii) {
  Box(5, 10, 0);  // centres exactly 10 apart, radii 5 and 5
  Run(kOpHitTestCircles, kSelf, 0, 10);
  EXPECT_EQ(E(kSelf).cRetVal, 0);
  Box(5, 9.5f, 0);
  Run(kOpHitTestCircles, kSelf, 0, 10);
  EXPECT_EQ(E(kSelf).cRetVal, 1);
  EXPECT_EQ(E(5).cHitDir, 64);  // to the right, in 256 steps
}

TEST_F(HitSearchCommands, ScaledBoxesGrowAboutTheSourceRectangleCentre) {
  // Source rectangles 0..10 (centre 5): at zoom 200 E's box covers -5..15.
  for (int32_t i : {kSelf, 5}) {
    Box(i, i == kSelf ? 0.0f : 16.0f, 0);
    E(i).dDrawX2 = E(i).dDrawY2 = 10;
  }
  E(kSelf).dZoom = 200.0f;
  Run(kOpHitTestScaledBoxes, kSelf, 0, 10);
  EXPECT_EQ(E(kSelf).cRetVal, 0);  // 15 < 16: no tolerance
  E(5).cXnpos = 15;
  Run(kOpHitTestScaledBoxes, kSelf, 0, 10);
  EXPECT_EQ(E(kSelf).cRetVal, 1);
  EXPECT_EQ(E(5).cHitEvt, kSelf);
  EXPECT_EQ(E(5).cHitDir, 0);  // cHitEvt only
  // From 9999 on the drawn size over the cel size: 20 / 10 gives the same box;
  // a cel width of 0 is no scale and no hit.
  E(kSelf).dZoom = 9999.0f;
  E(kSelf).dSXsiz = E(kSelf).dSYsiz = 20.0f;
  E(kSelf).celWidth = E(kSelf).celHeight = 10;
  Run(kOpHitTestScaledBoxes, kSelf, 0, 10);
  EXPECT_EQ(E(kSelf).cRetVal, 1);
  E(kSelf).celWidth = 0;
  Run(kOpHitTestScaledBoxes, kSelf, 0, 10);
  EXPECT_EQ(E(kSelf).cRetVal, 0);
  E(kSelf).celWidth = 10;
  E(5).dZoom = 9999.0f;  // the target's cel size of 0
  Run(kOpHitTestScaledBoxesDepth, kSelf, 0, 10, 0);
  EXPECT_EQ(E(kSelf).cRetVal, 0);
}

TEST_F(HitSearchCommands, ScaledCirclesUseTheZoomedRadii) {
  for (int32_t i : {kSelf, 5}) Box(i, i == kSelf ? 0 : 15, 0);
  Run(kOpHitTestScaledCircles, kSelf, 0, 10);
  EXPECT_EQ(E(kSelf).cRetVal, 0);
  // Zoom 200: radius 10 and, with an empty source rectangle, the centre
  // offset doubled: centres (15, 10) and (20, 5).
  E(kSelf).dZoom = 200.0f;
  E(kSelf).cXnpos = 5;
  Run(kOpHitTestScaledCircles, kSelf, 0, 10);
  EXPECT_EQ(E(kSelf).cRetVal, 1);
  EXPECT_EQ(E(5).cHitDir, 64);  // angle of the unscaled centres
}

TEST_F(HitSearchCommands, GroupTestsCountEachTargetOnceAndSkipChildren) {
  EventRecord& child = Box(3, 40, 0);
  child.cParent = -1;  // 3 - 1 = 2
  Box(4, 45, 0);       // hit by the child only
  Box(5, 5, 0);        // hit by the running event only
  Box(6, 20, 0);       // hit by nobody
  EventRecord& both = Box(7, 25, 0);
  both.cHitX1 = -20;  // a wide box reaching both members
  both.cHitX2 = 20;
  Run(kOpGroupHitTestBoxes, kSelf, 0, 10);
  EXPECT_EQ(E(kSelf).cRetVal, 3);
  EXPECT_EQ(E(kSelf).cHitEvt, 7);
  EXPECT_EQ(E(3).cHitEvt, 0);  // the child is no target
  EXPECT_EQ(E(4).cHitEvt, kSelf);
  Run(kOpGroupHitTestCircles, kSelf, 0, 10);
  EXPECT_EQ(E(kSelf).cRetVal, 2);  // 4 (child) and 5 (self); 7's centre is 20 away from both
  EXPECT_EQ(E(4).cHitDir, 64);
}

// Searches charge every event of their range, clipped to the table; a group
// test also walks the table for the group and the group for each target.
TEST_F(HitSearchCommands, SearchesChargeTheEventsTheyVisit) {
  Box(3, 40, 0).cParent = -1;  // a child of the running event
  for (int32_t i : {4, 5, 6, 7}) Box(i, 5.0f * i, 0);
  constexpr int64_t kGroup = 2, kTargets = 4;  // 4 to 7; neither 2 nor its child
  struct Case {
    const char* what;
    int32_t op, a1, a2;
    int64_t visited;
  } cases[] = {
      {"a count", kOpCountEvents, 0, kEvents - 1, kEvents},
      {"a count past the table", kOpCountEvents, -50, 1000, kEvents},
      {"an empty range", kOpCountEvents, 10, 5, 0},
      {"a box test", kOpHitTestBoxes, 0, 10, 11},
      {"a nearest search", kOpFindNearestEvent, 5, 9, 5},
      {"a group test", kOpGroupHitTestCircles, 0, 10, kEvents + 11 + kTargets * kGroup},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BeginScriptFrame();
    Run(c.op, kSelf, c.a1, c.a2);
    EXPECT_EQ(kScriptWorkPerFrame - ScriptWorkLeft, c.visited * kWorkPerEventVisited);
  }
}

TEST_F(HitSearchCommands, NearestSearchesAndCounts) {
  Box(4, 30, 0);
  Box(5, 20, 0);
  Box(6, -20, 0);  // as near as 5: the lower index wins
  Box(7, 1, 0).dLayer = 3;
  E(kSelf).b[0] = 7;
  Run(kOpFindNearestEvent, kSelf, 0, 10, 100);  // b0 names 7: left out
  EXPECT_EQ(E(kSelf).cRetVal, 5);
  Run(kOpFindNearestEventOnLayer, kSelf, 0, 10, 3);
  EXPECT_EQ(E(kSelf).cRetVal, 7);
  Run(kOpFindNearestEventOnLayer, kSelf, 0, 10, 4);
  EXPECT_EQ(E(kSelf).cRetVal, 0);
  Box(0, 0, 0);  // a3 = 0 reads variable 0, which is 0: event 0 is never returned
  Run(kOpFindNearestEvent, kSelf, 0, 0, 0);
  EXPECT_EQ(E(kSelf).cRetVal, 0);
  Run(kOpCountEvents, kSelf, 0, 10, 101);
  EXPECT_EQ(E(kSelf).cRetVal, 6);
  EXPECT_EQ(E(kSelf).b[1], 6);
}

TEST_F(HitSearchCommands, HitBoxInRectangleAndSetHitBox) {
  Run(kOpSetHitBox, kSelf, -2, -3, 4, 5);
  EXPECT_EQ(E(kSelf).cHitX1, -2);
  EXPECT_EQ(E(kSelf).cHitY2, 5);
  struct Case {
    int32_t l, t, r, b, hit;
  } cases[] = {{4, 5, 100, 100, 1}, {5, 0, 100, 100, 0}, {-100, -100, -2, -3, 1}, {-100, -100, -3, 0, 0}};
  for (const Case& c : cases) {
    Run(kOpTestHitBoxInRect, kSelf, c.l, c.t, c.r, c.b);
    EXPECT_EQ(E(kSelf).cRetVal, c.hit) << c.l << "," << c.t << "," << c.r << "," << c.b;
  }
}

}  // namespace
