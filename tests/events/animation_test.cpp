/*
 * Checks the four routines that step an animation from cel to cel, then the helpers that find the
 * angle from one event to another and move an event along an angle. A cel step works on the event
 * record alone: it reads the animation, cel and countdown, and writes back the new cel, the
 * reloaded countdown, the source rectangle and a result that is also returned. The angle tests
 * place one or two events by hand and depend on the global angle units.
 */
#include "events/animation.h"

#include <cmath>

#include "script/commands/angle_motion.h"
#include "event_fixture.h"

namespace {

using StepFn = int32_t (*)(EventRecord&);

}  // namespace

// Event 1 holds the animation table L = (3, 7, 12); event 0 is the animated sprite
// on a sheet of 3 cels per row, cels of 16 x 24, sheet origin y 100.
class AnimationTest : public EventRuntimeTest {
 protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    MakeTable(2);
    // Each entry is the last cel of its animation, and the first cel is the previous entry plus
    // one. Animation 0 is therefore cels 0 to 3, animation 1 is 4 to 7 and animation 2 is 8 to 12.
    SetAnimationTable(1, {3, 7, 12});
    EventRecord& r = Ev(0);
    r.animEvent = 1;
    r.celsPerRow = 3;
    r.celWidth = 16;
    r.celHeight = 24;
    r.cAnimY = 100;
  }

  // Sets lastAnim to the same animation so the next step does not count as a switch, and clears
  // the countdown so that step moves the cel at once.
  static EventRecord& Animated(int16_t anim, int16_t cel) {
    EventRecord& r = Ev(0);
    r.cNowAnm = anim;
    r.lastAnim = anim;
    r.cNowFrm = cel;
    r.cAnmCnt = 0;
    return r;
  }
};

TEST_F(AnimationTest, CelMovesOfTheFourSteps) {
  // The result is 0 when a loop wraps or a once form holds its end, otherwise 1. A forward loop at
  // cel 11 of animation 1 steps to 12, past the last cel 7, so it counts as a wrap. At cel 2 it
  // steps to 3, below the first cel 4, and enters at 4 with result 1.
  struct Case {
    const char* name;
    StepFn step;
    int16_t anim, from, to;
    int32_t result;
  } cases[] = {
      {"forward loop inside", AnimateForwardLoop, 1, 5, 6, 1},
      {"forward loop wraps", AnimateForwardLoop, 1, 7, 4, 0},
      {"forward loop from outside", AnimateForwardLoop, 1, 2, 4, 1},
      {"forward loop from past the end", AnimateForwardLoop, 1, 11, 4, 0},
      {"backward loop wraps", AnimateBackwardLoop, 1, 4, 7, 0},
      {"backward loop from past the end", AnimateBackwardLoop, 1, 10, 7, 1},
      {"backward loop anim 0", AnimateBackwardLoop, 0, 0, 3, 0},
      {"forward once reaches the end", AnimateForwardOnce, 1, 6, 7, 1},
      {"forward once holds the end", AnimateForwardOnce, 1, 7, 7, 0},
      {"forward once restarts from outside", AnimateForwardOnce, 1, 11, 4, 1},
      {"forward once from below", AnimateForwardOnce, 2, 0, 8, 1},
      {"backward once holds cel 0", AnimateBackwardOnce, 0, 0, 0, 0},
      {"backward once inside", AnimateBackwardOnce, 2, 9, 8, 1},
      {"backward once holds the first cel", AnimateBackwardOnce, 2, 8, 8, 0},
      {"backward once restarts from outside", AnimateBackwardOnce, 2, 3, 12, 1},
      {"backward once from above", AnimateBackwardOnce, 1, 12, 7, 1},
  };
  for (const Case& c : cases) {
    EventRecord& r = Animated(c.anim, c.from);
    r.cAnimSp = 5;
    EXPECT_EQ(c.step(r), c.result) << c.name;
    EXPECT_EQ(r.cRetVal, c.result) << c.name;
    EXPECT_EQ(r.cNowFrm, c.to) << c.name;
    // The countdown is reloaded even when the cel is held at its end.
    EXPECT_EQ(r.cAnmCnt, 5) << c.name;
    // The source rectangle follows the new cel.
    EXPECT_EQ(r.dDrawX1, (c.to % 3) * 16) << c.name;
    // Cel 7 with 3 per row is column 1, row 2: x 16 to 32 and y 148 to 172.
    EXPECT_EQ(r.dDrawX2, (c.to % 3) * 16 + 16) << c.name;
    EXPECT_EQ(r.dDrawY1, (c.to / 3) * 24 + 100) << c.name;
    EXPECT_EQ(r.dDrawY2, (c.to / 3) * 24 + 124) << c.name;
  }
}

TEST_F(AnimationTest, CelShowsForAnimSpeedPlusOneCallsAndAnimationChangeStepsAtOnce) {
  EventRecord& r = Animated(1, 4);
  // The first call steps to 5 and loads the countdown with 2, the next two only count down, and
  // the fourth steps to 6. The seventh steps to 7 and leaves the countdown at 2 again.
  r.cAnimSp = 2;
  int16_t shown[7];
  for (int16_t& s : shown) {
    AnimateForwardLoop(r);
    s = r.cNowFrm;
  }
  const int16_t expected[7] = {5, 5, 5, 6, 6, 6, 7};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(shown[k], expected[k]) << k;
  EXPECT_EQ(r.cAnmCnt, 2);

  r.cNowAnm = 2;  // switching animation steps whatever cAnmCnt holds
  EXPECT_EQ(AnimateForwardLoop(r), 1);
  EXPECT_EQ(r.cNowFrm, 8);
  // lastAnim takes the new number, so the following call is not treated as another switch.
  EXPECT_EQ(r.lastAnim, 2);
}

// The 0 that marks the end comes only on calls where the countdown has run out. At speed 1 that is
// every second call, so code waiting for the end must not expect it to stay 0.
TEST_F(AnimationTest, OnceFormAtItsEndReturnsOneDuringTheCountdown) {
  EventRecord& r = Animated(1, 7);
  r.cAnimSp = 1;
  int32_t results[4];
  for (int32_t& v : results) v = AnimateForwardOnce(r);
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 1);
  EXPECT_EQ(results[2], 0);
  EXPECT_EQ(results[3], 1);
  EXPECT_EQ(r.cNowFrm, 7);
}

TEST_F(AnimationTest, AnimationThatCannotBeLookedUpDoesNotMove) {
  struct Case {
    const char* name;
    int32_t animEvent;
    int16_t anim;
  } cases[] = {
      {"table outside the table", 2, 1},
      {"negative table index", -1, 1},
      {"animation past the table record", 1, 252},
      {"negative animation", 1, -1},
  };
  for (const Case& c : cases) {
    EventRecord& r = Animated(c.anim, 5);
    r.animEvent = c.animEvent;
    // No cel of this sheet gives -9, so a rectangle that still holds it was not written.
    r.dDrawX1 = r.dDrawY1 = r.dDrawX2 = r.dDrawY2 = -9;
    // A failed lookup returns 1, the same as an ordinary move, so the result alone does not reveal
    // it.
    EXPECT_EQ(AnimateForwardLoop(r), 1) << c.name;
    EXPECT_EQ(AnimateBackwardOnce(r), 1) << c.name;
    EXPECT_EQ(r.cNowFrm, 5) << c.name;
    EXPECT_EQ(r.dDrawX1, -9) << c.name;
    EXPECT_EQ(r.cRetVal, 1) << c.name;
  }
  // The last entry inside the record (animation 251) is read.
  std::memset(RecordBytes(Ev(1)) + 20, 0, 1008);
  // The 1008 bytes cleared from offset 20 are 252 entries of 4 bytes, numbered 0 to 251, which is
  // why animation 252 is refused above.
  EventRecord& r = Animated(251, 0);
  EXPECT_EQ(AnimateForwardLoop(r), 0);
  EXPECT_EQ(r.cNowFrm, 1);  // first(251) = L(250) + 1 = 1, last(251) = 0: wraps to first
}

TEST_F(AnimationTest, NoCelsPerRowLeavesTheRectangleButMovesTheCel) {
  EventRecord& r = Animated(1, 5);
  // Column and row come from dividing by celsPerRow, so with 0 the rectangle has to be skipped.
  r.celsPerRow = 0;
  r.dDrawX1 = 77;
  EXPECT_EQ(AnimateForwardLoop(r), 1);
  EXPECT_EQ(r.cNowFrm, 6);
  EXPECT_EQ(r.dDrawX1, 77);
}

class AngleMotionTest : public EventRuntimeTest {
 protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    MakeTable(2);
  }
};

TEST_F(AngleMotionTest, AngleToItselfPointsBackAlongTheLastMove) {
  EventRecord& r = Ev(0);
  r.cCentX = 8;
  r.cCentY = 8;
  r.cXpos = 10;
  r.cXnpos = 13;  // moved (+3, 0)
  // For an event aimed at itself the vector runs from the new position back to the old one: (-3,
  // 0), which is left.
  EXPECT_EQ(AngleFromEventTo(r, r), 192);
  r.cXnpos = 10;  // did not move: the zero vector gives half a circle
  EXPECT_EQ(AngleFromEventTo(r, r), 128);
  r.cYnpos = -2;  // moved up: back is down
  EXPECT_EQ(AngleFromEventTo(r, r), 128);
  r.cYnpos = 2;
  // The opposite move gives 0, which shows that the 128 above was a real direction and not the
  // zero-vector answer.
  EXPECT_EQ(AngleFromEventTo(r, r), 0);
  ASSERT_TRUE(SetAngleUnits(4096));
  r.cYnpos = 0;
  r.cXnpos = 13;
  // The same leftward vector in the finer units: 192 * 16 = 3072.
  EXPECT_EQ(AngleFromEventTo(r, r), 3072);
}

TEST_F(AngleMotionTest, AngleToAnotherEventIsCentreToCentre) {
  EventRecord& a = Ev(0);
  EventRecord& b = Ev(1);
  a.cXnpos = 0;
  a.cCentX = 10;
  b.cXnpos = 5;
  b.cCentX = 0;  // centres at 10 and 5: the target lies left
  // A centre is the new position plus the centre offset, so a is at 0 + 10 and b at 5 + 0.
  EXPECT_EQ(AngleFromEventTo(a, b), 192);
  b.cCentX = 10;  // centre at 15: right
  EXPECT_EQ(AngleFromEventTo(a, b), 64);
  b.cYnpos = 5;  // right and down
  EXPECT_EQ(AngleFromEventTo(a, b), 96);
  // A target outside the table is refused without harm.
  StoreAngleToEvent(0, 7, 0, 292);
  // Here the source event is the one outside. Nothing is compared afterwards; both calls only have
  // to return.
  StoreAngleToEvent(5, 1, 0, 292);
}

TEST_F(AngleMotionTest, MoveAlongAngleUsesTheSineTableOfTheUnits) {
  struct Case {
    // Speed is in hundredths of a pixel, so 150 moves 1.5. Angles are masked to the current units:
    // -128 becomes 128 in 256 units, and 2048 + 4096 becomes 2048 in 4096 units.
    int32_t units, angle, speed;
    float dx, dy;
  } cases[] = {
      {256, 0, 150, 0.0f, -1.5f},
      {256, 64, 200, 2.0f, 0.0f},
      {256, 320, 200, 2.0f, 0.0f},  // masked to 64
      {256, -128, 100, 0.0f, 1.0f},
      {4096, 1024, 200, 2.0f, 0.0f},
      {4096, 2048 + 4096, 100, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetAngleUnits(c.units));
    EventRecord& r = Ev(0);
    r.cXnpos = 10;
    r.cYnpos = 20;
    MoveAlongAngle(0, c.angle, 0, c.speed, 0);
    EXPECT_NEAR(r.cXnpos, 10 + c.dx, 1e-5) << c.units << " " << c.angle;
    EXPECT_NEAR(r.cYnpos, 20 + c.dy, 1e-5) << c.units << " " << c.angle;
  }
  // Single precision: the speed constant 10 is 0.1f, and the sum is rounded to float.
  ASSERT_TRUE(SetAngleUnits(256));
  EventRecord& r = Ev(0);
  r.cXnpos = 0.1f;
  MoveAlongAngle(0, 64, 0, 10, 0);
  EXPECT_EQ(r.cXnpos, 0.1f + static_cast<float>(SinOfAngle(64) * 0.1f));
  MoveAlongAngle(9, 64, 0, 10, 0);  // no such event: nothing
}
