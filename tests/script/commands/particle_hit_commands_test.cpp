#include "particles/emitter_buffers.h"
#include "particles/particle_fixture.h"
#include "script/vm/command_args.h"

namespace {

constexpr int32_t kSelf = 10;
constexpr int32_t kEmitter = 3;
constexpr int32_t kOther = 4;
constexpr int32_t kDeath = 6;

// The running event 10 is a sprite at (100, 100) with the hit box (0, 0)-(16, 16)
// and hit radius 8 about its centre (108, 108); emitter 3 has four slots.
class ParticleHitTest : public ParticleFixture {
 protected:
  void SetUp() override {
    ParticleFixture::SetUp();
    EventRecord& r = E(kSelf);
    r.kind = kKindSprite;
    r.cNowSt = kStateRunning;
    r.cXnpos = r.cXpos = r.cYnpos = r.cYpos = 100.0f;
    r.cHitX2 = r.cHitY2 = 16;
    r.cCentX = r.cCentY = 8;
    r.cHitRan = 8;
    MakeEmitter(kEmitter, 4, 2);
    MakeEmitter(kOther, 4, 0);
    MakeEmitter(kDeath, 8, 0).burstCount = 0;
  }
  static int32_t Hits() { return E(kSelf).cRetVal; }
};

}  // namespace

TEST_F(ParticleHitTest, BoxBounceFromTheLeftMirrorsTheHeading) {
  AllocEmitterBuffers();
  ParticleSlot& p = Place(kEmitter, 0, 101.0f, 108.0f);
  Point(kEmitter, 0, 0)[0] = 97.0f;  // came from the left
  p.vx = 4.0f;
  p.angle = 64.0f;
  p.speed = 4.0f;
  Run(kOpHitParticlesByBox, kSelf, kEmitter, 1, 100, 0);
  EXPECT_EQ(Hits(), 1);
  EXPECT_FLOAT_EQ(p.vx, -4.0f);
  EXPECT_FLOAT_EQ(p.angle, 192.0f);
  EXPECT_FLOAT_EQ(p.speed, 4.0f);
}

TEST_F(ParticleHitTest, BoxBounceBySideReversesTheCrossedComponentsAndMirrorsTheHeading) {
  // E's previous box is (100, 100)-(116, 116); margin 1, restitution 50. The
  // particle at E's centre came from trail point 0.
  struct Case {
    const char* side;
    float x0, y0;      // trail point 0
    float vx, vy;      // velocity before
    float angle;       // heading before
    float wantVx, wantVy, wantAngle;
  } cases[] = {
      // Above (bit 1): vy reversed and halved, angle := trunc(1.5 x 256 - 112) masked.
      {"above", 108, 97, 1.5f, 4.0f, 112, 1.5f, -2.0f, 16},
      // Below (bit 4): trunc(0.5 x 256 - 240) = -112, masked.
      {"below", 108, 119, 1.5f, -4.0f, 240, 1.5f, 2.0f, 144},
      // Right (bit 2): -200 masked.
      {"right", 119, 108, -3.0f, 1.0f, 200, 1.5f, 1.0f, 56},
      // Above and left (bit 9): both reversed, trunc(1.25 x 256 - 96).
      {"above left", 97, 97, 2.0f, 2.0f, 96, -1.0f, -1.0f, 224},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    FreeEmitterBuffers();
    AllocEmitterBuffers();
    ParticleSlot& p = Place(kEmitter, 0, 108.0f, 108.0f);
    Point(kEmitter, 0, 0)[0] = c.x0;
    Point(kEmitter, 0, 0)[1] = c.y0;
    p.vx = c.vx;
    p.vy = c.vy;
    p.angle = c.angle;
    p.speed = 4.0f;
    Run(kOpHitParticlesByBox, kSelf, kEmitter, 1, 50, 0);
    EXPECT_EQ(Hits(), 1);
    EXPECT_FLOAT_EQ(p.vx, c.wantVx);
    EXPECT_FLOAT_EQ(p.vy, c.wantVy);
    EXPECT_FLOAT_EQ(p.angle, c.wantAngle);
    EXPECT_FLOAT_EQ(p.speed, 2.0f);
    EXPECT_FLOAT_EQ(p.x, 108.0f);  // the box bounce does not move the particle
  }
}

TEST_F(ParticleHitTest, OnlyParticlesPastTheirFirstUpdateAreTested) {
  AllocEmitterBuffers();
  Place(kEmitter, 0, 108, 108, 1);
  Place(kEmitter, 1, 108, 108, -1);
  Place(kEmitter, 2, 108, 108, 2);
  Run(kOpHitParticlesByBox, kSelf, kEmitter, 0, 100, 1);
  EXPECT_EQ(Hits(), 1);
  EXPECT_EQ(Slot(kEmitter, 2).age, -2);  // drains its trail
  EXPECT_EQ(Slot(kEmitter, 0).age, 1);
}

TEST_F(ParticleHitTest, KillWithoutTrailFreesTheSlotOnce) {
  AllocEmitterBuffers();
  Em(kOther).liveCount = 1;
  Place(kOther, 0, 108, 108);
  // Two sprites of the group both hit: the reaction runs twice, the slot is freed once.
  EventRecord& child = E(11);
  child = E(kSelf);
  child.cParent = -1;
  Run(kOpGroupHitParticlesByBox, kSelf, kOther, kOther, 0, 1);
  EXPECT_EQ(Hits(), 1);
  EXPECT_EQ(Slot(kOther, 0).age, 0);
  EXPECT_EQ(Em(kOther).liveCount, 0);
  // A count the record brought wraps as the update's does.
  Em(kOther).liveCount = INT32_MIN;
  Place(kOther, 0, 108, 108);
  Run(kOpGroupHitParticlesByBox, kSelf, kOther, kOther, 0, 1);
  EXPECT_EQ(Em(kOther).liveCount, INT32_MAX);
}

TEST_F(ParticleHitTest, CircleBouncePutsTheParticleOnTheCircle) {
  AllocEmitterBuffers();
  ParticleSlot& p = Place(kEmitter, 0, 108.0f, 104.0f);  // 4 above the centre
  p.angle = 128.0f;  // moving down
  p.speed = 2.0f;
  Em(kEmitter).hitEmitter = kDeath;
  Em(kEmitter).hitCount = 1;
  Run(kOpHitParticlesByCircle, kSelf, kEmitter, 0, 50, 3);
  EXPECT_EQ(Hits(), 1);
  EXPECT_EQ(Em(kDeath).emitY, 104);  // fired before the push-out
  EXPECT_EQ(Em(kDeath).liveCount, 1);
  EXPECT_FLOAT_EQ(p.x, 108.0f);
  EXPECT_NEAR(p.y, 100.0f, 1e-4);
  EXPECT_FLOAT_EQ(p.angle, 0.0f);  // turned back up
  EXPECT_FLOAT_EQ(p.speed, 1.0f);
  EXPECT_NEAR(p.vy, -1.0f, 1e-6);
  EXPECT_EQ(p.age, 2);
}

TEST_F(ParticleHitTest, ReactionsByCommandGroup) {
  struct Case {
    int32_t slot, reaction;
    int32_t wantAge, wantFired;
  } cases[] = {
      {kOpHitParticlesByBoxRange, 2, -2, 1},   // death emitter, kill
      {kOpHitParticlesByBoxRange, 0, 2, 0},    // none
      {kOpHitParticleTrailsByBox, 2, -2, 0},   // kill without firing
      {kOpHitParticleTrailsByBox, 5, 2, 0},    // none
      {kOpHitParticlesByBox, 5, -2, 1},        // death (the hit emitter is none)
      {kOpHitParticlesByBox, 9, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slot << " reaction " << c.reaction);
    FreeEmitterBuffers();
    AllocEmitterBuffers();
    Em(kDeath).liveCount = 0;
    Em(kEmitter).deathEmitter = kDeath;
    Em(kEmitter).deathCount = 1;
    Place(kEmitter, 0, 108, 108);
    const int32_t a2 = c.slot == kOpHitParticlesByBoxRange ? kEmitter : 0;
    const int32_t a3 = c.slot == kOpHitParticlesByBoxRange ? 0 : -1;
    Run(c.slot, kSelf, kEmitter, a2, a3, c.reaction);
    EXPECT_EQ(Hits(), 1);
    EXPECT_EQ(Slot(kEmitter, 0).age, c.wantAge);
    EXPECT_EQ(Em(kDeath).liveCount, c.wantFired);
  }
}

TEST_F(ParticleHitTest, TrailPointsCountAndVanishWithReactionTwo) {
  AllocEmitterBuffers();
  ParticleSlot& p = Place(kEmitter, 0, 50, 50);
  Point(kEmitter, 0, 1)[0] = Point(kEmitter, 0, 1)[1] = 108.0f;
  Point(kEmitter, 0, 2)[0] = Point(kEmitter, 0, 2)[1] = 109.0f;
  constexpr int32_t kVars = 200;  // i0: restitution, i1: trail points tested
  SetVar(kSelf, kVars, 100);
  SetVar(kSelf, kVars + 1, 2);
  Run(kOpHitParticleTrailsByBox, kSelf, kEmitter, 0, kVars, 2);
  EXPECT_EQ(Hits(), 1);  // T0 and T1 tested, T2 not
  EXPECT_EQ(p.age, -1);
  SetVar(kSelf, kVars + 1, -1);
  p.age = 3;
  Run(kOpHitParticleTrailsByBox, kSelf, kEmitter, 0, kVars, 0);
  EXPECT_EQ(Hits(), 2);  // every point
  Run(kOpHitParticleTrailsByBox, kSelf, kEmitter, 0, 0, 0);
  EXPECT_EQ(Hits(), 0);  // a3 = 0 tests no trail point
}

TEST_F(ParticleHitTest, EventArgumentsAreRangeChecked) {
  AllocEmitterBuffers();
  Place(kEmitter, 0, 108, 108);
  E(kSelf).cRetVal = 7;
  for (int32_t a1 : {-1, 64, 1 << 30, kSelf}) {
    Run(kOpHitParticlesByBox, kSelf, a1, 0, 0, 1);
    Run(kOpHitParticlesByCircle, kSelf, a1, 0, 0, 1);
    Run(kOpHitParticleTrailsByBox, kSelf, a1, 0, 0, 1);
  }
  EXPECT_EQ(Hits(), 7);  // no emitter: nothing at all
  Run(kOpHitParticlesByBoxRange, kSelf, kEmitter + 1, kEmitter, 0, 1);
  EXPECT_EQ(Hits(), 0);  // a2 < a1 tests nothing
  Run(kOpHitParticlesByCircleRange, kSelf, INT32_MIN, INT32_MAX, 0, 0);
  EXPECT_EQ(Hits(), 1);  // clipped to the table
  Run(kOpHitParticlesByScaledBox, kSelf, -5, 1000, 0, 0);
  EXPECT_EQ(Hits(), 0);  // dZoom 0: E's box shrinks to its source centre (0, 0)
  E(kSelf).dZoom = 100.0f;
  Run(kOpHitParticlesByScaledCircle, kSelf, -5, 1000, 0, 0);
  EXPECT_EQ(Hits(), 1);
  Run(kOpGroupHitParticlesByCircle, kSelf, -5, 1000, 0, 0);
  EXPECT_EQ(Hits(), 1);
}
