/*
 * Steps a sprite along paths built with PathWriter and checks its position, speed, current point
 * and wait count, plus what points do to other events. Follower() rebuilds the event table, stores
 * the path as one event and resets the sprite that follows it. The tests then call FollowPath
 * directly, so one call is one step; the last test goes through UpdateEvents instead. Tests share
 * the global event table and the burst list, which is emptied before a test starts.
 */
#include "events/paths.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "common/byte_io.h"
#include "event_fixture.h"
#include "events/reset_event.h"
#include "support/game_data_writer.h"

namespace {

std::vector<int32_t> bursts;
void RecordBurst(int32_t emitter) { bursts.push_back(emitter); }

struct Pos {
  float x;
  float y;
  // Compares floats exactly, so a position that is NaN or off by a rounding error fails the
  // comparison.
  bool operator==(const Pos&) const = default;
};

}  // namespace

class PathTest : public EventRuntimeTest {
 protected:
  static constexpr int32_t kPath = 1;
  static constexpr int32_t kFollower = 2;
  static constexpr int32_t kTarget = 3;
  static constexpr int32_t kEmitter = 4;
  // Valid indexes are 0 to 5; the index equal to this count is the spare record, which one test
  // uses as a bad path index.
  static constexpr int32_t kEvents = 6;

  void SetUp() override {
    EventRuntimeTest::SetUp();
    bursts.clear();
  }

  // Event kPath holds `path`; the follower (move type 0) starts at (x, y) on point 0.
  static EventRecord& Follower(const PathWriter& path, int32_t x = 0, int32_t y = 0) {
    // The order matters: the table is set up before its records are filled, and the reset comes
    // last because it places the sprite at the start position set just above. Take the returned
    // reference anew after another call, since the table is set up again.
    MakeTable(kEvents);
    Ev(kPath) = path.Record();
    EventRecord& r = Sprite(kFollower, 0);
    r.cPthEvt = kPath;
    r.cInitX = x;
    r.cInitY = y;
    ResetEvent(kFollower);
    return r;
  }

  static PathWriter Speed(float speed) {
    PathWriter w;
    w.startSpeed = speed;
    return w;
  }

  // The follower's positions after each of n steps.
  static std::vector<Pos> Steps(int n) {
    std::vector<Pos> out;
    for (int i = 0; i < n; ++i) {
      FollowPath(kFollower);
      out.push_back({Ev(kFollower).cXnpos, Ev(kFollower).cYnpos});
    }
    return out;
  }
};

TEST_F(PathTest, ArrivalCountsAnEqualDistanceAndMovesOnInTheMeasuredDirection) {
  struct Case {
    int16_t x, y;
    int16_t point;  // current point after the step
    Pos at;
  } cases[] = {
      {10, 0, 1, {20, 0}},  // put on the point, then one step further along (1, 0)
      {6, 8, 1, {12, 16}},  // distance exactly 10
      {11, 0, 0, {10, 0}},  // just beyond reach
  };
  for (const Case& c : cases) {
    // The third point lies off the line to the second. For (10, 0) the follower still ends at (20,
    // 0), so the rest of the step keeps the direction measured to the point it reached and does
    // not turn toward the next one.
    EventRecord& r = Follower(Speed(10).Point(kPointPlain, 0, 0).Point(kPointPlain, c.x, c.y).Point(kPointPlain, 90, -90));
    FollowPath(kFollower);
    EXPECT_EQ(r.cPtNPoi, c.point) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(r.cXnpos, c.at.x) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(r.cYnpos, c.at.y) << c.x << "," << c.y;
  }
}

TEST_F(PathTest, PointsLieRelativeToTheStartPosition) {
  // Point 1 lies at (100 + 0, 50 + 10) = (100, 60). After two steps of 3 the follower is at y 56,
  // still 4 short, so point 0 stays current.
  EventRecord& r = Follower(Speed(3).Point(kPointPlain, 0, 0).Point(kPointPlain, 0, 10), 100, 50);
  EXPECT_EQ(Steps(2), (std::vector<Pos>{{100, 53}, {100, 56}}));
  EXPECT_EQ(r.cPtNPoi, 0);
}

TEST_F(PathTest, AWaitOfThreeHoldsTwoFurtherSteps) {
  EventRecord& r = Follower(Speed(10).Point(kPointPlain, 0, 0).Point(kPointWait, 10, 0, 3).Point(kPointPlain, 100, 0));
  // The step that arrives still moves on to 20. Steps two and three stand still and the fourth
  // moves again, so a wait of 3 costs two idle steps, not three.
  EXPECT_EQ(Steps(5), (std::vector<Pos>{{20, 0}, {20, 0}, {20, 0}, {30, 0}, {40, 0}}));
  EXPECT_EQ(r.cPtWait, 0);
  EXPECT_EQ(r.cPtNPoi, 1);
}

TEST_F(PathTest, TheEndPointEndsThePath) {
  EventRecord& r = Follower(Speed(10).Point(kPointPlain, 0, 0).Point(kPointEnd, 10, 0));
  // The arriving step finishes its movement past the end point, from 10 to 20; after that the
  // current point is -1 and further steps change nothing.
  EXPECT_EQ(Steps(3), (std::vector<Pos>{{20, 0}, {20, 0}, {20, 0}}));
  EXPECT_EQ(r.cPtNPoi, -1);
}

TEST_F(PathTest, AfterPoint119TheTargetIsPoint0AndAPointBeyond119IsAnEndedPath) {
  PathWriter w = Speed(10);
  w.At(0, kPointPlain, 5, 0);
  EventRecord& r = Follower(w);
  // A path has points 0 to 119. Point 0 is 5 away, within the speed of 10, so this one step
  // arrives there and makes it current.
  r.cPtNPoi = 119;
  FollowPath(kFollower);
  EXPECT_EQ(r.cPtNPoi, 0);

  for (int16_t beyond : {int16_t{120}, int16_t{INT16_MAX}}) {
    r.cPtNPoi = beyond;
    // A nonzero wait and a position off the start act as probes: a step that treated the path as
    // live would change one of them.
    r.cPtWait = 2;
    r.cXnpos = 7;
    FollowPath(kFollower);
    EXPECT_EQ(r.cPtNPoi, beyond);
    EXPECT_EQ(r.cPtWait, 2);
    EXPECT_EQ(r.cXnpos, 7.0f);
  }
}

TEST_F(PathTest, OnlyAPathEventInsideTheTableIsFollowed) {
  for (int32_t index : {0, -1, kEvents /* the spare record */, 99, kTarget /* a sprite */}) {
    EventRecord& r = Follower(Speed(10).Point(kPointPlain, 0, 0).Point(kPointPlain, 100, 0));
    Ev(kTarget).kind = kKindSprite;
    r.cPthEvt = index;
    // A followed path would count this wait down, so the value 2 afterwards shows that the step
    // gave up before touching the follower.
    r.cPtWait = 2;
    FollowPath(kFollower);
    EXPECT_EQ(r.cPtWait, 2) << index;
    EXPECT_EQ(r.cXnpos, 0.0f) << index;
  }
  // The same setup with a valid path index does move, which proves that the cases above stood
  // still because of their index.
  Follower(Speed(10).Point(kPointPlain, 0, 0).Point(kPointPlain, 100, 0));
  FollowPath(kFollower);
  EXPECT_EQ(Ev(kFollower).cXnpos, 10.0f);
}

TEST_F(PathTest, SpeedPointsActOnArrivalAndWhileCurrent) {
  struct Case {
    const char* name;
    int16_t kind, param;
    float speeds[3];  // after each step
  } cases[] = {
      // Accelerate grows twice in the step of the arrival, then up to param x 0.01.
      {"accelerate", kPointAccelerate, 700, {5, 6, 7}},
      {"decelerate", kPointDecelerate, 50, {1, 0.5f, 0.5f}},
      {"set speed", kPointSetSpeed, 250, {2.5f, 2.5f, 2.5f}},
      {"stop", kPointStop, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    PathWriter w = Speed(3);
    w.pathAccel = 1;
    w.pathDecel = 1;
    // Point 1 is 2 away and the start speed is 3, so the first step arrives. Accelerate then gives
    // 3 + 1 on arrival and + 1 as the current point, making 5, and stops at 700 x 0.01 = 7.
    // Decelerate goes 3, 2, 1 in the first step and is then held at 50 x 0.01 = 0.5.
    EventRecord& r = Follower(w.Point(kPointPlain, 0, 0).Point(c.kind, 2, 0, c.param).Point(kPointPlain, 100, 0));
    float x = 2;  // on the point after the arrival
    for (float speed : c.speeds) {
      FollowPath(kFollower);
      // The speed is changed before the move, so a step covers the new speed: accelerating, x goes
      // from 2 to 7 in the first step.
      x += speed;
      EXPECT_EQ(r.cPtNSpd, speed) << c.name;
      EXPECT_EQ(r.cXnpos, x) << c.name;
    }
  }
}

TEST_F(PathTest, AJumpPutsTheFollowerOnItsPoint) {
  EventRecord& r = Follower(Speed(10)
                                .Point(kPointPlain, 0, 0)
                                .Point(kPointJump, 10, 0, 3)
                                .Point(kPointPlain, 999, 999)
                                .Point(kPointPlain, 50, 20)
                                .Point(kPointPlain, 50, 100));
  FollowPath(kFollower);
  EXPECT_EQ(r.cPtNPoi, 3);
  EXPECT_EQ((Pos{r.cXnpos, r.cYnpos}), (Pos{60, 20}));  // moved on in the direction measured before the jump

  // Both values lie just outside the range 0 to 119. The follower then treats the point as a plain
  // one and moves on from 10 to 20.
  for (int16_t outside : {int16_t{120}, int16_t{-1}}) {
    EventRecord& s = Follower(Speed(10).Point(kPointPlain, 0, 0).Point(kPointJump, 10, 0, outside));
    FollowPath(kFollower);
    EXPECT_EQ(s.cPtNPoi, 1) << outside;  // the jump does nothing
    EXPECT_EQ(s.cXnpos, 20.0f) << outside;
  }
}

TEST_F(PathTest, AWarpRebasesThePathWithoutMovingTheFollower) {
  EventRecord& r = Follower(Speed(10)
                                .Point(kPointPlain, 0, 0)
                                .Point(kPointWarp, 10, 0, 3)
                                .Point(kPointPlain, 999, 999)
                                .Point(kPointPlain, 100, 100)
                                .Point(kPointPlain, 130, 100),
                            5, 7);
  FollowPath(kFollower);
  EXPECT_EQ(r.cPtNPoi, 3);
  // The offset is position minus point minus start, which lays point 3 under the follower: 5 + 100
  // - 90 = 15 in x. Later points shift by the same amount, so point 4 lies at 5 + 130 - 90 = 45.
  EXPECT_EQ(r.pathOffX, 15 - 100 - 5);
  EXPECT_EQ(r.pathOffY, 7 - 100 - 7);
  // Handled again in the same step: on toward point 4, re-based to (45, 7).
  EXPECT_EQ((Pos{r.cXnpos, r.cYnpos}), (Pos{25, 7}));
  FollowPath(kFollower);
  EXPECT_EQ((Pos{r.cXnpos, r.cYnpos}), (Pos{35, 7}));
  EXPECT_EQ(r.pathOffX, -90);
}

TEST_F(PathTest, AChainOfWarpsEndsTheStepAtItsBound) {
  // Points 1 and 2 lie on the same spot and warp to point 1: without a bound
  // the step would never end.
  EventRecord& r = Follower(
      Speed(10).Point(kPointPlain, 0, 0).Point(kPointWarp, 10, 0, 1).Point(kPointWarp, 10, 0, 1));
  // The warp at (10, 0) to a point at (10, 0) gives an offset of 0, so the distance to point 2
  // stays 0 and it is reached again at once, pass after pass.
  FollowPath(kFollower);
  EXPECT_EQ(r.cPtNPoi, 1);
  EXPECT_EQ((Pos{r.cXnpos, r.cYnpos}), (Pos{10, 0}));  // the step ended without moving
}

TEST_F(PathTest, EventPointsEraseStopAndStartTheirEvent) {
  struct Case {
    int16_t kind;
    int32_t stateBefore, stateAfter;
  } cases[] = {
      {kPointEraseEvent, kStateRunning, kStateErased},
      {kPointStopEvent, kStateRunning, kStateStopped},
      {kPointStartEvent, kStateStopped, kStateRunning},
  };
  for (const Case& c : cases) {
    Follower(Speed(10).Point(kPointPlain, 0, 0).Point(c.kind, 10, 0, kTarget).Point(kPointPlain, 100, 0));
    EventRecord& t = Sprite(kTarget);
    t.cNowSt = c.stateBefore;
    // 5 differs from both expected results, 0 after an erase or stop and 1 after a start, so an
    // untouched count is noticed.
    t.cScrCnt = 5;
    t.cInitX = 33;
    FollowPath(kFollower);
    EXPECT_EQ(t.cNowSt, c.stateAfter) << c.kind;
    if (c.kind == kPointStartEvent) {
      EXPECT_EQ(t.cActEvt, kFollower);
      EXPECT_EQ(t.cXnpos, 33.0f);  // started with a reset
      EXPECT_EQ(t.cScrCnt, 1);
    } else {
      EXPECT_EQ(t.cScrCnt, 0) << c.kind;  // with the restart flag
    }
  }

  // A param that names no event does nothing.
  Follower(Speed(10).Point(kPointPlain, 0, 0).Point(kPointEraseEvent, 10, 0, 99));
  Sprite(kTarget);
  // A copy of the whole table lets the target be compared byte by byte, which also catches changes
  // to fields the test does not name.
  std::vector<EventRecord> before = EventTable;
  FollowPath(kFollower);
  EXPECT_EQ(std::memcmp(RecordBytes(Ev(kTarget)), RecordBytes(before[kTarget]), kEventRecordSize), 0);
  EXPECT_EQ(Ev(kFollower).cNowSt, kStateRunning);
}

TEST_F(PathTest, AFireEmitterPointSetsTheEmissionPointAndBursts) {
  PathEmitterBurst = RecordBurst;
  for (int32_t kind : {kKindEmitter, kKindParticleView, kKindSprite}) {
    EventRecord& r = Follower(Speed(10).Point(kPointPlain, 0, 0).Point(kPointFireEmitter, 10, 0, kEmitter), 0, 5);
    r.cCentX = 3;
    r.cCentY = -4;
    Ev(kEmitter).kind = kind;
    bursts.clear();
    FollowPath(kFollower);
    const bool fires = kind != kKindSprite;
    // The emission point is the arrival position plus the follower's centre: 10 + 3 = 13 and 5 - 4
    // = 1. It is taken before the follower moves on. The two values are read as raw integers at
    // byte offsets 28 and 32 of the emitter's record.
    EXPECT_EQ(LoadI32(RecordBytes(Ev(kEmitter)) + 28), fires ? 13 : 0) << kind;
    EXPECT_EQ(LoadI32(RecordBytes(Ev(kEmitter)) + 32), fires ? 1 : 0) << kind;
    EXPECT_EQ(bursts, fires ? std::vector<int32_t>{kEmitter} : std::vector<int32_t>{}) << kind;
  }
}

TEST_F(PathTest, ACurveSegmentTakesParamPlusOneSteps) {
  // t accumulates in single precision: 60 steps of 1/60 fall just short of 1.
  for (auto [param, steps] : {std::pair<int16_t, int>{9, 10}, {59, 61}}) {
    PathWriter w;
    for (int16_t i = 0; i < 4; ++i) w.Point(kPointCurve, static_cast<int16_t>(100 * i), 0, param);
    EventRecord& r = Follower(w);
    int taken = 0;
    // The bound of 100 turns a follower stuck on point 0 into a failed count instead of an endless
    // loop.
    while (r.cPtNPoi == 0 && taken < 100) {
      FollowPath(kFollower);
      ++taken;
    }
    EXPECT_EQ(taken - 1, steps) << param;  // the last step hands over to point 1
  }
}

TEST_F(PathTest, ACurveEndingOnAPlainPointLandsExactlyOnIt) {
  EventRecord& r = Follower(
      PathWriter().Point(kPointCurve, 0, 0, 9).Point(kPointPlain, 30, 0).Point(kPointPlain, 30, 30), 4, 6);
  Steps(10);
  ASSERT_EQ(r.cPtNPoi, 0);
  ASSERT_GE(r.cPtNSpd, 1.0f);
  // Measured before the call, because afterwards the follower is on the point and the distance is
  // gone. The target is the point plus the start: 30 + 4 and 0 + 6.
  const float dx = 34.0f - r.cXnpos, dy = 6.0f - r.cYnpos;
  FollowPath(kFollower);
  EXPECT_EQ(r.cPtNPoi, 1);
  EXPECT_EQ((Pos{r.cXnpos, r.cYnpos}), (Pos{34, 6}));
  EXPECT_EQ(r.cPtNSpd, std::sqrt(dx * dx + dy * dy));  // the last step's length, not a path speed
}

TEST_F(PathTest, AnOpenCurveHaltsBeforeTheLastPointOfItsRunAClosedOneWraps) {
  PathWriter open;
  for (int16_t i = 0; i < 4; ++i) open.Point(kPointCurve, static_cast<int16_t>(10 * i), 0);
  EventRecord& r = Follower(open);
  std::vector<Pos> at = Steps(6);
  // The run is points 0 to 3, walked here at one step per segment. The segment from point 2 to
  // point 3 is not walked, so the follower rests at (20, 0).
  EXPECT_EQ(at, (std::vector<Pos>{{10, 0}, {20, 0}, {20, 0}, {20, 0}, {20, 0}, {20, 0}}));
  EXPECT_EQ(r.cPtNPoi, 2);

  PathWriter closed = open;
  closed.curveEndMode = 1;
  // The jump back to point 0 directly after the run closes it. Together with the end mode it lets
  // the follower walk on to (30, 0) and from there to (0, 0).
  closed.Point(kPointJump, 0, 0, 0);
  Follower(closed);
  EXPECT_EQ(Steps(5), (std::vector<Pos>{{10, 0}, {20, 0}, {30, 0}, {0, 0}, {10, 0}}));
}

TEST_F(PathTest, CurveDataThatWouldLeaveTheRunOrDivideByZeroIsHarmless) {
  // Point 119 alone in its run (point 118 is a jump): every control point is
  // point 119 itself, and the follower stays on it.
  PathWriter w = Speed(10);
  w.curveEndMode = 1;
  w.Point(kPointPlain, 0, 0).Point(kPointJump, 10, 0, 119);
  w.At(118, kPointJump, 0, 0, 0).At(119, kPointCurve, 50, 50, 1);
  EventRecord& r = Follower(w);
  EXPECT_EQ(Steps(2), (std::vector<Pos>{{50, 50}, {50, 50}}));
  EXPECT_EQ(r.cPtNPoi, 119);

  // A curve point's param of -1 leaves no step size: no step, no NaN.
  EventRecord& s = Follower(PathWriter().Point(kPointCurve, 0, 0, -1).Point(kPointCurve, 10, 0));
  EXPECT_EQ(Steps(2), (std::vector<Pos>{{0, 0}, {0, 0}}));
  // Param -1 makes param + 1 zero. NaN equals nothing, so comparing with 0 also fails if a
  // division by zero reached the speed.
  EXPECT_EQ(s.cPtNSpd, 0.0f);
}

TEST_F(PathTest, MoveTypeZeroFollowsItsPathEveryFrame) {
  EventRecord& r = Follower(Speed(4).Point(kPointPlain, 0, 0).Point(kPointPlain, 0, 100), 10, 10);
  // A count of 0 makes the first frame reset the sprite, and that frame also takes a step: y goes
  // from 10 to 14 to 18.
  r.cScrCnt = 0;
  UpdateEvents();
  UpdateEvents();
  EXPECT_EQ((Pos{r.cXnpos, r.cYnpos}), (Pos{10, 18}));
}
