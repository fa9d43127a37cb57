// Motion, position and life-cycle commands whose arguments or results are
// script variables; these need the real variable table.
#include <gtest/gtest.h>

#include <climits>

#include "script/commands/command_fixture.h"

namespace {

// Slot numbers resolve in the record of the event running the command: 13 reaches its cXnpos and
// 18 its cXadd.
constexpr int32_t kXnpos = 13, kYnpos = 14, kXadd = 18;
// Neighbouring slots reach neighbouring elements, so kI0 + 5 is i[5] and kF0 + 4 is f[4]. An
// argument of 0 means no variable.
constexpr int32_t kI0 = 200, kI1 = 201, kF0 = 400, kF1 = 401;

using CommandVariables = CommandVariableFixture;

// Angles start at 0 for straight up and grow clockwise, so a target directly to the right is a
// quarter circle: 32 of 128 steps or 64 of 256.
TEST_F(CommandVariables, AngleAndDistanceResultsGoThroughTheSetter) {
  E(7).cXnpos = 300;
  E(2).i[5] = 7;  // the target as a variable
  Run(kOpGetAngleToEvent128, 2, 0, kI0 + 5, kF0);  // 128 steps into f0
  EXPECT_EQ(E(2).f[0], 32.0f);
  Run(kOpGetAngleToEvent256, 2, 7, 0, kI0);  // 256 steps into i0
  EXPECT_EQ(E(2).i[0], 64);
  E(7).cYnpos = 400;
  // The distance command takes its result slot first and the target second. Offsets of 300 and 400
  // give 500.
  Run(kOpGetDistanceToEvent, 2, kF1, 7, 0);
  EXPECT_EQ(E(2).f[1], 500.0f);
  Run(kOpGetDistanceToEvent, 2, kF1, 2, 0);  // to itself
  EXPECT_EQ(E(2).f[1], 0.0f);
  // A target outside the table writes nothing.
  E(2).f[1] = 9;
  Run(kOpGetDistanceToEvent, 2, kF1, kEvents, 0);
  Run(kOpGetAngleToEvent4096, 2, -3, 0, kF1);
  EXPECT_EQ(E(2).f[1], 9.0f);
}

// A refused velocity must leave the result variable alone and report 0 in cRetVal, so a script can
// tell an old angle from a new one. Both 0.04 (too small) and 300 (too large) are refused.
TEST_F(CommandVariables, MotionAngleWritesOnlyWhenTheGridSeesTheVelocity) {
  E(3).i[0] = 99;
  E(3).cXadd = 0.04f;
  Run(kOpGetMotionAngle16, 3, kI0);
  EXPECT_EQ(E(3).i[0], 99);
  EXPECT_EQ(E(3).cRetVal, 0);
  E(3).cXadd = 0.1f;
  Run(kOpGetMotionAngle16, 3, kI0);
  EXPECT_EQ(E(3).i[0], 4);
  EXPECT_EQ(E(3).cRetVal, 1);
  E(3).cXadd = 300;
  Run(kOpGetMotionAngle16, 3, kI0);
  EXPECT_EQ(E(3).i[0], 4);
  EXPECT_EQ(E(3).cRetVal, 0);
  // Left and down is five eighths of a circle: 20 of 32 steps, or 5 of 8 directions.
  E(3).cXadd = -1;
  E(3).cYadd = 1;
  Run(kOpGetMotionAngle32, 3, kI0);
  EXPECT_EQ(E(3).i[0], 20);
  Run(kOpGetMoveDirection, 3, kI0);
  EXPECT_EQ(E(3).i[0], 5);
}

// A slot that is given wins over its constant, so the two 1000s are ignored here. Constants count
// in hundredths: 150 becomes 1.5.
TEST_F(CommandVariables, ValuePairsReadVariablesWhenTheirSlotIsGiven) {
  E(3).f[0] = 2.5f;
  E(3).f[1] = -4.0f;
  Run(kOpSetPosition, 3, kF0, kF1, 1000, 1000);
  EXPECT_EQ(E(3).cXnpos, 2.5f);
  EXPECT_EQ(E(3).cYnpos, -4.0f);
  Run(kOpSetVelocity, 3, kXnpos, 0, 0, 150);
  EXPECT_EQ(E(3).cXadd, 2.5f);
  EXPECT_EQ(E(3).cYadd, 1.5f);
  // Angle from a variable, speed from a variable.
  E(4).i[0] = 64 + 256;
  E(4).f[0] = 3;
  // The pairs here are (a1, a2) for the angle and (a3, a4) for the speed. The angle 320 wraps to
  // 64, which points right, so the whole speed lands in cXadd.
  Run(kOpSetVelocityByAngle256, 4, 0, kI0, 0, kF0);
  EXPECT_FLOAT_EQ(E(4).cXadd, 3.0f);
  EXPECT_EQ(E(4).cMAngle, 64);
  // Damping by a variable.
  E(4).f[1] = 0.5f;
  Run(kOpDampAndThrust, 4, 0, 0, 0, kF1);
  EXPECT_FLOAT_EQ(E(4).cXadd, 1.5f);
  // AimAtEvent's pairs are (a1, a3) and (a2, a4).
  E(5).i[0] = 6;
  E(5).f[0] = 2;
  E(6).cYnpos = -10;
  // i0 names target 6, which lies 10 straight above, so the speed 2 from f0 becomes a cYadd of -2.
  Run(kOpAimAtEvent, 5, 0, 0, kI0, kF0);
  EXPECT_FLOAT_EQ(E(5).cYadd, -2.0f);
}

TEST_F(CommandVariables, ParentCommandsReadOffsetsAndWriteVelocities) {
  EventRecord& p = E(5);
  p.cNowSt = 400;
  p.cXnpos = 10;
  p.cXadd = 1.5f;
  p.cYadd = -2;
  EventRecord& r = E(7);
  // The parent link is relative: 7 - 2 makes event 5 the parent.
  r.cParent = -2;
  r.cXadd = 0.25f;
  r.f[0] = 3;
  r.f[1] = 4;
  Run(kOpFollowParent, 7, kF0, kF1);
  EXPECT_EQ(r.cXnpos, 13.0f);
  EXPECT_EQ(r.cYnpos, 4.0f);
  Run(kOpGetParentVelocity, 7, kF0, kF1);
  EXPECT_EQ(r.f[0], 1.5f);
  EXPECT_EQ(r.f[1], -2.0f);
  // The sums are 1.5 + 0.25 and -2 + 0. Each result slot is written in its own type, here one
  // float and one integer.
  Run(kOpGetParentVelocitySum, 7, kF0, kI0);
  EXPECT_EQ(r.f[0], 1.75f);
  EXPECT_EQ(r.i[0], -2);
  EXPECT_EQ(r.cRetVal, 1);
  // a1 may name the event's own velocity.
  Run(kOpGetParentVelocitySum, 7, kXadd, 0);
  EXPECT_EQ(r.cXadd, 1.75f);
}

// The step in i1 is added before placing: 60 + 4 = 64 puts event 4 at radius 10 to the right of
// event 3. The new angle goes into the same slot of event 4, so that event can continue the
// circle, while event 3 keeps its 60.
TEST_F(CommandVariables, PlaceNextEventOnCircleHandsTheAngleOn) {
  E(3).i[0] = 60;
  E(3).i[1] = 4;
  E(3).cXnpos = 100;
  Run(kOpPlaceNextEventOnCircle, 3, kI0, kI1, 1000, 0);
  EXPECT_NEAR(E(4).cXnpos, 110.0f, 1e-5);
  EXPECT_NEAR(E(4).cYnpos, 0.0f, 1e-5);
  EXPECT_EQ(E(4).i[0], 64);
  EXPECT_EQ(E(3).i[0], 60);
}

// kF0 starts a block of count, start angle, speed and angle step; kF0 + 4 starts the x and y
// offset pair.
TEST_F(CommandVariables, SpawnEventsInFanGivesEachEventTheNextAngle) {
  EventRecord& caller = E(40);
  caller.cXnpos = 50;
  caller.cYnpos = 20;
  caller.f[0] = 5;    // count
  caller.f[1] = 0;    // start angle
  caller.f[2] = 2;    // speed
  caller.f[3] = 16;   // angle step
  caller.f[4] = 1.5f;  // offset
  caller.f[5] = -1;
  for (int32_t i = 10; i < 20; ++i) {
    E(i).kind = kKindSprite;
    E(i).cNowSt = kStateStopped;
  }
  Run(kOpSpawnEventsInFan, 40, 10, 19, kF0, kF0 + 4);
  for (int32_t n = 0; n < 5; ++n) {
    const EventRecord& r = E(10 + n);
    EXPECT_EQ(r.cNowSt, kStateRunning) << n;
    EXPECT_EQ(r.cMAngle, 16 * n) << n;
    EXPECT_EQ(r.cMSpeed, 2.0f);
    EXPECT_NEAR(r.cXadd, 2 * SinOfAngle(16 * n), 1e-6) << n;
    EXPECT_NEAR(r.cYadd, 2 * NegCosOfAngle(16 * n), 1e-6) << n;
    EXPECT_EQ(r.cXnpos, 51.5f);
    EXPECT_EQ(r.cYnpos, 19.0f);
    // The start position is cut to an integer, 51.5 to 51, while cXnpos keeps the fraction.
    EXPECT_EQ(r.cInitX, 51);
    EXPECT_EQ(r.cActEvt, 40);
  }
  // The range offers ten events, but the count of 5 stops the fan after event 14.
  EXPECT_EQ(E(15).cNowSt, kStateStopped);
  // The angle wraps; block slots at the end of the table read 0.
  caller.f[0] = 2;
  caller.f[1] = 250;
  // 250 + 16 = 266 wraps to 10 on the 256-step circle.
  Run(kOpSpawnEventsInFan, 40, 15, 19, kF0, 0);
  EXPECT_EQ(E(15).cMAngle, 250);
  EXPECT_EQ(E(16).cMAngle, 10);
  // Even an offset slot of INT32_MAX must be harmless: event 17 starts and event 18 does not.
  Run(kOpSpawnEventsInFan, 40, 17, 19, 679, INT32_MAX);
  EXPECT_EQ(E(17).cNowSt, kStateRunning);
  EXPECT_EQ(E(18).cNowSt, kStateStopped);
}

TEST_F(CommandVariables, SpawnAtOffsetReadsTheOffsetPair) {
  E(40).cXnpos = 10;
  E(40).f[0] = 2.75f;
  E(40).f[1] = -5;
  for (int32_t i = 10; i < 13; ++i) {
    E(i).kind = kKindSprite;
    E(i).cNowSt = kStateStopped;
  }
  // The search runs from the end of the range, so a count of 1 takes event 12 and leaves 11
  // stopped.
  Run(kOpSpawnEventsAtOffsetReverse, 40, 10, 12, 1, kF0);
  EXPECT_EQ(E(12).cXnpos, 12.75f);
  EXPECT_EQ(E(12).cYnpos, -5.0f);
  EXPECT_EQ(E(12).cInitX, 12);
  EXPECT_EQ(E(12).cInitY, -5);
  EXPECT_EQ(E(12).cXpos, 12.75f);
  EXPECT_EQ(E(11).cNowSt, kStateStopped);
}

TEST_F(CommandVariables, LifecycleTargetsAndRangesFromVariables) {
  for (int32_t i = 0; i < 10; ++i) {
    E(i).kind = kKindSprite;
    E(i).cNowSt = kStateRunning;
    E(i).moveType = 1;
  }
  E(3).i[0] = 6;
  E(3).i[1] = 8;
  Run(kOpEraseEvent, 3, 1, 0, kI0);  // var a3 replaces a1
  EXPECT_EQ(E(6).cNowSt, kStateErased);
  EXPECT_EQ(E(1).cNowSt, kStateRunning);
  Run(kOpPauseEventOrAll, 3, 2, kI1);  // var a2 replaces a1
  EXPECT_EQ(E(8).moveType, 4);
  EXPECT_EQ(E(2).moveType, 1);
  // The variable in a4 replaces the upper end of the range, so event 7 stays outside it.
  Run(kOpPauseEvents, 3, 0, 0, 0, kI0);  // 0..6 from a4
  EXPECT_EQ(E(0).moveType, 4);
  EXPECT_EQ(E(3).moveType, 1);  // not the caller
  EXPECT_EQ(E(5).moveType, 4);
  EXPECT_EQ(E(6).moveType, 1);  // erased
  EXPECT_EQ(E(7).moveType, 1);
}

}  // namespace
