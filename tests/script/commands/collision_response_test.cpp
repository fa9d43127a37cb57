#include <gtest/gtest.h>

#include <cmath>

#include "script/commands/command_fixture.h"
#include "system/system_state.h"

namespace {

class CollisionResponseCommands : public CommandFixture {
 protected:
  static constexpr int32_t kSelf = 2;
  static constexpr int32_t kSidesVar = 100;  // b0 of the running event

  void SetUp() override {
    CommandFixture::SetUp();
    HitTolerance = 0.999f;
    Body(kSelf, 0, 0);
  }

  // Event i as a running sprite with a 10 x 10 box and radius 5 at (x, y);
  // in the previous frame it stood at (px, py). Nothing else is set.
  static EventRecord& Body(int32_t i, float x, float y, float px, float py) {
    EventRecord& r = E(i);
    r = EventRecord{};
    r.kind = kKindSprite;
    r.cNowSt = kStateRunning;
    r.cXnpos = x;
    r.cYnpos = y;
    r.cXpos = px;
    r.cYpos = py;
    r.cHitX2 = r.cHitY2 = 10;
    r.cHitRan = 5;
    r.cCentX = r.cCentY = 5;
    return r;
  }
  static EventRecord& Body(int32_t i, float x, float y) { return Body(i, x, y, x, y); }
  static int32_t Sides() { return E(kSelf).b[0]; }
};

TEST_F(CollisionResponseCommands, OneBlockStopsTheRunningEventOnTheSideItCameFrom) {
  struct Case {
    float x, y, px, py;  // the block now and in the previous frame
    int32_t mask;
    int32_t sides;
    float ex, ey;  // where the running event ends
    int32_t count;
  } cases[] = {
      {0, 10.5f, 0, 12, 15, 4, 0, -0.5f, 1},         // below: bottom one pixel above its top
      {10.5f, 10.5f, 12, 12, 15, 6, 0, -0.5f, 1},    // diagonally below right: pushed up
      {0, -10.5f, 0, -12, 15, 1, 0, 0.5f, 1},        // above
      {-10.5f, 0, -12, 0, 15, 8, 0.5f, 0, 1},        // on the left
      {10.5f, 0, 12, 0, 4, 2, 0, 0, 0},              // on the right, masked away
      {5, 5, 5, 5, 15, 0, 0, 0, 0},                  // overlapping already
  };
  for (const Case& c : cases) {
    Body(kSelf, 0, 0).cXadd = 1;
    E(kSelf).cYadd = 1;
    Body(5, c.x, c.y, c.px, c.py);
    Run(kOpCollideWithBlocks, kSelf, 0, 10, kSidesVar, c.mask);
    EXPECT_EQ(Sides(), c.sides) << c.x << "," << c.y;
    EXPECT_EQ(E(kSelf).cRetVal, c.count) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(E(kSelf).cXnpos, c.ex) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(E(kSelf).cYnpos, c.ey) << c.x << "," << c.y;
    if (c.count == 1) {
      EXPECT_EQ(E(kSelf).cHitEvt, 5);
      EXPECT_EQ(E(5).cHitEvt, kSelf);
      EXPECT_EQ(E(5).cHitDir, c.sides & c.mask);
      EXPECT_EQ(c.ex != 0 ? E(kSelf).cXadd : E(kSelf).cYadd, 0.0f);
    }
  }
  Run(kOpCollideWithBlocks, kSelf, 20, 30, kSidesVar, 15);  // no contact
  EXPECT_EQ(Sides(), 0);
  EXPECT_EQ(E(kSelf).cRetVal, 0);
}

TEST_F(CollisionResponseCommands, SeveralBlocksMoveOnlyForSingleSidesThatStillPointAway) {
  // Two diagonal contacts: neither moves the running event.
  Body(5, 10.5f, 10.5f, 12, 12);
  Body(6, 10.5f, 10.5f, 12, 12);
  Run(kOpCollideWithBlocks, kSelf, 0, 10, kSidesVar, 15);
  EXPECT_EQ(E(kSelf).cRetVal, 0);
  EXPECT_EQ(Sides(), 6);
  EXPECT_FLOAT_EQ(E(kSelf).cYnpos, 0.0f);
  EXPECT_EQ(E(5).cHitEvt, 0);  // the chain is cleared
  EXPECT_EQ(E(6).cHitEvt, 0);

  // A high floor (6) walked first lifts it to -3; the lower one (5) would
  // push it down again, so it does not move it, yet counts.
  Body(kSelf, 0, 0);
  Body(5, 0, 10.5f, 0, 12);
  Body(6, 0, 8, 0, 12);
  Body(7, 10.5f, 0, 12, 0);  // a wall on the right
  Run(kOpCollideWithBlocks, kSelf, 0, 10, kSidesVar, 15);
  EXPECT_EQ(E(kSelf).cRetVal, 3);
  EXPECT_EQ(Sides(), 6);
  EXPECT_FLOAT_EQ(E(kSelf).cYnpos, -3.0f);
  EXPECT_FLOAT_EQ(E(kSelf).cXnpos, -0.5f);
  EXPECT_EQ(E(kSelf).cHitEvt, 6);
  EXPECT_EQ(E(5).cHitEvt, kSelf);
  EXPECT_EQ(E(5).cHitDir, 4);

  // Event 0 ends the chain: among several contacts it is never walked.
  Body(kSelf, 0, 0);
  Body(0, 0, 10.5f, 0, 12).cHitDir = 77;
  Body(5, 10.5f, 0, 12, 0);
  E(6) = E(7) = EventRecord{};
  Run(kOpCollideWithBlocks, kSelf, 0, 10, kSidesVar, 15);
  EXPECT_EQ(E(kSelf).cRetVal, 1);
  EXPECT_EQ(E(0).cHitDir, 77);
  EXPECT_FLOAT_EQ(E(kSelf).cYnpos, 0.0f);
}

TEST_F(CollisionResponseCommands, PushEventsMovesTheBlocksAndKeepsVelocities) {
  Body(kSelf, 0, 0).cXadd = 2;
  Body(5, 0, 10.5f, 0, 12).cYadd = 3;  // below
  Run(kOpPushEvents, kSelf, 0, 10, kSidesVar, 15);
  EXPECT_EQ(E(kSelf).cRetVal, 1);
  EXPECT_FLOAT_EQ(E(5).cYnpos, 11.0f);  // its top one pixel below the bottom
  EXPECT_FLOAT_EQ(E(5).cYadd, 3.0f);
  EXPECT_FLOAT_EQ(E(kSelf).cYnpos, 0.0f);
  EXPECT_FLOAT_EQ(E(kSelf).cXadd, 2.0f);

  Body(5, 0, 10.5f, 0, 12);
  Body(6, 10.5f, 0, 12, 0);  // on the right
  Run(kOpPushEvents, kSelf, 0, 10, kSidesVar, 15);
  EXPECT_EQ(E(kSelf).cRetVal, 2);
  EXPECT_EQ(Sides(), 6);
  EXPECT_FLOAT_EQ(E(5).cYnpos, 11.0f);
  EXPECT_FLOAT_EQ(E(6).cXnpos, 11.0f);
  EXPECT_FLOAT_EQ(E(kSelf).cXnpos, 0.0f);
}

TEST_F(CollisionResponseCommands, ElasticCollisionExchangesMomentum) {
  struct Case {
    int32_t elasticity;  // variable slot, 0 for 1.0
    float ve, vt;        // x velocities afterwards
  } cases[] = {{0, 0.0f, 3.0f}, {101, 1.5f, 1.5f}};
  for (const Case& c : cases) {
    Body(kSelf, 0, 0).cXadd = 3;
    Body(5, 9, 0);  // centres 9 apart, head on
    Run(kOpCollideCirclesElastic, kSelf, 0, 10, 0, c.elasticity);
    EXPECT_EQ(E(kSelf).cRetVal, 1);
    EXPECT_EQ(E(5).cHitDir, 64);  // E's velocity before
    EXPECT_FLOAT_EQ(E(kSelf).cXadd, c.ve);
    EXPECT_FLOAT_EQ(E(5).cXadd, c.vt);
    EXPECT_FLOAT_EQ(E(kSelf).cXnpos, c.ve);  // one time step on
    EXPECT_FLOAT_EQ(E(5).cXnpos, 9.0f + c.vt);
    EXPECT_FLOAT_EQ(E(5).cMSpeed, c.vt);
  }
}

TEST_F(CollisionResponseCommands, ElasticCollisionWithoutALineOrAMassSkipsTheImpulse) {
  struct Case {
    float tx;
    int32_t selfMass, otherMass;
  } cases[] = {{0, 1, 1}, {9, 1, -1}};  // coincident centres; masses summing to 0
  for (const Case& c : cases) {
    Body(kSelf, 0, 0).cXadd = 3;
    E(kSelf).b[0] = c.selfMass;
    Body(5, c.tx, 0).b[0] = c.otherMass;
    Run(kOpCollideCirclesElastic, kSelf, 0, 10, 100, 0);
    EXPECT_EQ(E(kSelf).cRetVal, 1);
    for (int32_t i : {kSelf, 5}) {
      EXPECT_TRUE(std::isfinite(E(i).cXnpos) && std::isfinite(E(i).cYnpos)) << c.tx;
      EXPECT_TRUE(std::isfinite(E(i).cXadd) && std::isfinite(E(i).cMSpeed)) << c.tx;
    }
    EXPECT_FLOAT_EQ(E(kSelf).cXadd, 3.0f);
  }
}

TEST_F(CollisionResponseCommands, BouncesPushOutMirrorAndScaleTheSpeed) {
  for (int32_t factor : {100, 50}) {
    Body(kSelf, 0, 0).cMAngle = 64;  // moving right
    E(kSelf).cMSpeed = 4;
    Body(5, 8, 0);  // 2 pixels of overlap
    Run(kOpBounceCircles, kSelf, 0, 10, factor);
    EXPECT_EQ(E(kSelf).cRetVal, 1);
    EXPECT_EQ(E(5).cHitDir, 64);
    EXPECT_NEAR(E(kSelf).cXnpos, -2.0f, 1e-5);
    EXPECT_NEAR(E(kSelf).cYnpos, 0.0f, 1e-5);
    EXPECT_EQ(E(kSelf).cMAngle, 192);
    EXPECT_FLOAT_EQ(E(kSelf).cMSpeed, 4.0f * static_cast<float>(factor) / 100.0f);
  }
  // Inside a circle of radius 50: 5 pixels outside, pulled back toward its centre.
  Body(kSelf, 50, 0).cMAngle = 64;
  E(kSelf).cMSpeed = 4;
  Body(5, 0, 0).cHitRan = 50;
  Run(kOpBounceInsideCircle, kSelf, 0, 10, 100);
  EXPECT_EQ(E(kSelf).cRetVal, 1);
  EXPECT_EQ(E(5).cHitDir, 64);
  EXPECT_NEAR(E(kSelf).cXnpos, 45.0f, 1e-4);
  EXPECT_EQ(E(kSelf).cMAngle, 192);
  Run(kOpBounceInsideCircle, kSelf, 0, 10, 100);  // inside now
  EXPECT_EQ(E(kSelf).cRetVal, 0);
}

}  // namespace
