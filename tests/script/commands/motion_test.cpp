/*
 * Checks the script commands that convert between angles, speeds, velocities and positions,
 * together with the step tables and angle helpers behind them. A test writes fields of records in
 * the event table, runs a command by slot for one event or calls a helper directly, then reads the
 * record back. Step 0 points up and steps grow clockwise with y downward, so a quarter of the
 * circle is right and half is down. Speed and distance arguments are in hundredths, 200 meaning
 * 2.0. Commands take angles in the step count of their slot, while cMAngle is stored in the units
 * chosen by SetAngleUnits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "script/commands/command_fixture.h"
#include "script/commands/motion_commands.h"
#include "script/commands/step_vectors.h"

namespace {

using MotionCommands = CommandFixture;

TEST(StepVectorTables, EntriesAreTruncatedSinAndMinusCosTimes10000) {
  const int32_t steps[] = {128, 64, 32, 16, 8};
  for (int32_t n : steps) {
    const StepVectorTable* t = FindStepVectorTable(n);
    ASSERT_NE(t, nullptr) << n;
    for (int32_t k = 0; k < n; ++k) {
      double a = 2 * std::numbers::pi * k / n;
      // The cast drops the fraction toward zero on both sides of the circle, so -7071.07 becomes
      // -7071, not -7072.
      EXPECT_EQ(t->x[k], static_cast<int32_t>(std::sin(a) * 10000)) << n << ":" << k;
      EXPECT_EQ(t->y[k], static_cast<int32_t>(-std::cos(a) * 10000)) << n << ":" << k;
    }
  }
  // sin(2 pi / 128) x 10000 is 490.68; a table built by rounding would hold 491.
  EXPECT_EQ(FindStepVectorTable(128)->x[1], 490);
  const int32_t x8[] = {0, 7071, 10000, 7071, 0, -7071, -10000, -7071};
  const int32_t y8[] = {-10000, -7071, 0, 7071, 10000, 7071, 0, -7071};
  for (int32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(FindStepVectorTable(8)->x[k], x8[k]);
    EXPECT_EQ(FindStepVectorTable(8)->y[k], y8[k]);
  }
  // A step count without a table yields null, so callers must check before indexing.
  EXPECT_EQ(FindStepVectorTable(256), nullptr);
}

TEST_F(MotionCommands, SetVelocityByAngleGivesVelocityAndPolarMotion) {
  struct Case {
    int32_t slot, angle;  // speed 2.0 throughout
    float vx, vy;
    int32_t angle256, angle4096;
  } cases[] = {
      {kOpSetVelocityByAngle256, 64, 2.0f, 0.0f, 64, 1024},          // 256 steps: right
      {kOpSetVelocityByAngle256, 256 + 128, 0.0f, 2.0f, 128, 2048},  // masked: down
      {kOpSetVelocityByAngle128, 32, 2.0f, 0.0f, 64, 1024},          // 128 steps
      {kOpSetVelocityByAngle128, 1, 0.098f, -1.9974f, 2, 32},
      {kOpSetVelocityByAngle64, 48, -2.0f, 0.0f, 192, 3072},      // 64 steps: left
      {kOpSetVelocityByAngle32, 4, 1.4142f, -1.4142f, 32, 512},   // 32 steps: up-right
      {kOpSetVelocityByAngle16, 18, 1.4142f, -1.4142f, 32, 512},  // 16 steps: 18 masked to 2
      {kOpSetVelocityByAngle4096, 1024, 2.0f, 0.0f, 64, 1024},    // 4096 steps
      {kOpSetVelocityByAngle4096, 1023, 2.0f, -0.00307f, 63, 1023},
  };
  // The same arguments run under both units: the velocity must not change, only the stored
  // cMAngle. Going down to 256 units truncates, as step 1023 of 4096 is 63.94 and is stored as 63.
  for (int32_t units : {256, 4096}) {
    ASSERT_TRUE(SetAngleUnits(units));
    for (const Case& c : cases) {
      E(3) = EventRecord{};
      Run(c.slot, 3, c.angle, 0, 200, 0);
      // The tables carry four decimals, hence the tolerance: the diagonal at speed 2 is 2 x 0.7071
      // = 1.4142.
      EXPECT_NEAR(E(3).cXadd, c.vx, 1e-4) << c.slot << " " << c.angle;
      EXPECT_NEAR(E(3).cYadd, c.vy, 1e-4) << c.slot << " " << c.angle;
      EXPECT_EQ(E(3).cMSpeed, 2.0f);
      EXPECT_EQ(E(3).cMAngle, units == 256 ? c.angle256 : c.angle4096) << c.slot << " " << c.angle << " @" << units;
    }
  }
}

TEST_F(MotionCommands, AddVelocityByAngleRecomputesPolarMotionFromTheSum) {
  // Resting event: same velocity as the set form.
  Run(kOpAddVelocityByAngle128, 3, 1, 0, 100, 0);  // 128 steps, step 1, speed 1
  EXPECT_FLOAT_EQ(E(3).cXadd, 0.049f);
  EXPECT_FLOAT_EQ(E(3).cYadd, -0.9987f);
  // The angle is derived from the summed vector (0.049, -0.9987), which lies at about 1.997 of 256
  // steps. It has to be rounded to give 2; truncation would give 1.
  EXPECT_EQ(E(3).cMAngle, 2);
  // Moving event: (1, 0) plus up gives the diagonal.
  E(4).cXadd = 1.0f;
  Run(kOpAddVelocityByAngle256, 4, 0, 0, 100, 0);
  EXPECT_FLOAT_EQ(E(4).cYadd, -1.0f);
  EXPECT_EQ(E(4).cMAngle, 32);
  EXPECT_FLOAT_EQ(E(4).cMSpeed, std::sqrt(2.0f));
  // Cancelling to rest gives the angle of the zero vector, half a circle.
  E(5).cXadd = -2.0f;
  Run(kOpAddVelocityByAngle64, 5, 16, 0, 200, 0);  // 64 steps: right
  EXPECT_EQ(E(5).cXadd, 0.0f);
  EXPECT_EQ(E(5).cMAngle, 128);
  EXPECT_EQ(E(5).cMSpeed, 0.0f);
}

// Results go to the nearest step: (30, 40) lies at 143.13 degrees, or 101.8 of 256 steps, and
// gives 102.
TEST_F(MotionCommands, AngleToEventUsesGridsForSmallVectorsAndAtan2Beyond) {
  struct Case {
    float tx, ty;
    int32_t steps, expected;
  } cases[] = {
      {100, 0, 128, 32}, {300, 0, 128, 32},    // grid and atan2 agree
      {100, 100, 128, 48}, {300, 300, 128, 48},
      {0, -100, 16, 0}, {-300, 0, 16, 12},
      {30, -40, 256, 26}, {30, 40, 256, 102}, {-1, 0, 256, 192}, {0, 50, 4096, 2048},
      {300, -300, 8, 1}, {100, 0, 64, 16}, {-100, -100, 32, 28},
  };
  for (const Case& c : cases) {
    E(7).cXnpos = c.tx;
    E(7).cYnpos = c.ty;
    int32_t angle = -1;
    ASSERT_TRUE(AngleToEventInSteps(2, 7, c.steps, &angle));
    EXPECT_EQ(angle, c.expected) << c.tx << "," << c.ty << " in " << c.steps;
  }
  // Centre to centre: E's centre offset moves the origin.
  E(2).cCentX = 10;
  E(7).cXnpos = 10;
  E(7).cYnpos = 50;
  int32_t angle = -1;
  ASSERT_TRUE(AngleToEventInSteps(2, 7, 256, &angle));
  // The origin is now (10, 0), so the vector is (0, 50), straight down. Without cCentX it would be
  // (10, 50), which is step 120.
  EXPECT_EQ(angle, 128);
}

TEST_F(MotionCommands, AngleToItselfPointsBackAlongTheLastMove) {
  E(2).cXpos = 10;
  E(2).cXnpos = 13;  // moved by (+3, 0)
  int32_t angle = -1;
  ASSERT_TRUE(AngleToEventInSteps(2, 2, 256, &angle));
  // For an event asking about itself the vector runs from the current to the previous position,
  // here (-3, 0): left, three quarters of 256.
  EXPECT_EQ(angle, 192);
  E(2).cXnpos = 10;  // did not move: the zero vector
  ASSERT_TRUE(AngleToEventInSteps(2, 2, 256, &angle));
  EXPECT_EQ(angle, 128);
  // The spare record, where particle scripts run, may ask about itself.
  ASSERT_TRUE(AngleToEventInSteps(kEvents, kEvents, 4096, &angle));
  EXPECT_EQ(angle, 2048);
}

TEST_F(MotionCommands, AngleToFarOrBrokenTargetsStaysOnTheCircle) {
  const int64_t bad[] = {-1, kEvents, kEvents + 1, INT32_MAX, INT32_MIN};
  int32_t angle = -1;
  // kEvents is refused here although that record exists; it is accepted only when the spare record
  // itself asks, as in the test above.
  for (int64_t t : bad) EXPECT_FALSE(AngleToEventInSteps(2, t, 128, &angle)) << t;
  const float far[] = {3e9f, -3e9f, 1e38f, NAN, INFINITY};
  for (float v : far) {
    E(7).cXnpos = v;
    E(7).cYnpos = 5;
    for (int32_t steps : {128, 64, 32, 16, 256, 4096}) {
      ASSERT_TRUE(AngleToEventInSteps(2, 7, steps, &angle));
      // No particular direction is expected for these values, only a valid step. A result equal to
      // steps would lie one past the last entry of a table of that size.
      EXPECT_GE(angle, 0);
      EXPECT_LT(angle, steps);
    }
  }
}

TEST_F(MotionCommands, MotionDirectionNeedsAVelocityTheGridCanSee) {
  struct Case {
    float vx, vy;
    int32_t steps;
    bool found;
    int32_t angle;
  } cases[] = {
      {0.04f, 0, 16, false, 0},  // 0.4 truncates to 0
      {0.1f, 0, 16, true, 4},
      {20, 0, 16, true, 4},      // 200 is beyond the grid, 10 is not
      {300, 0, 16, false, 0},    // 150 is beyond it still
      {0, -13, 32, true, 0},
      {-5, 5, 8, true, 5},
      {NAN, 0, 8, false, 0},
  };
  for (const Case& c : cases) {
    E(3).cXadd = c.vx;
    E(3).cYadd = c.vy;
    int32_t angle = -1;
    EXPECT_EQ(VelocityDirectionInSteps(E(3), c.steps, &angle), c.found) << c.vx << "," << c.vy;
    if (c.found) {
      EXPECT_EQ(angle, c.angle) << c.vx << "," << c.vy;
    }
    // 7 is neither outcome, so a command that leaves cRetVal unwritten fails in both cases.
    E(3).cRetVal = 7;
    Run(c.steps == 16 ? kOpGetMotionAngle16 : c.steps == 32 ? kOpGetMotionAngle32 : kOpGetMoveDirection, 3, 0);
    EXPECT_EQ(E(3).cRetVal, c.found ? 1 : 0);
  }
}

TEST_F(MotionCommands, AimAtEventSetsVelocityOnly) {
  E(2).cXnpos = 5;
  E(2).cMAngle = 9;
  E(2).cMSpeed = 3;
  E(7).cXnpos = 35;
  E(7).cYnpos = 40;
  Run(kOpAimAtEvent, 2, 7, 500, 0, 0);  // speed 5
  // The vector from (5, 0) to (35, 40) is (30, 40) with length 50; scaled to speed 5 it becomes
  // (3, 4).
  EXPECT_FLOAT_EQ(E(2).cXadd, 3.0f);
  EXPECT_FLOAT_EQ(E(2).cYadd, 4.0f);
  EXPECT_EQ(E(2).cMAngle, 9);
  EXPECT_EQ(E(2).cMSpeed, 3.0f);
  // Centres that coincide give no direction.
  E(7).cXnpos = 0;
  E(7).cYnpos = 0;
  E(7).cCentX = 5;
  Run(kOpAimAtEvent, 2, 7, 500, 0, 0);
  // Both centres are at x 5. The velocity (3, 4) of the first aim is cleared, not kept.
  EXPECT_EQ(E(2).cXadd, 0.0f);
  EXPECT_EQ(E(2).cYadd, 0.0f);
}

TEST_F(MotionCommands, PolarMotionTurnsIntoVelocityAndPosition) {
  E(3).cMAngle = 256 + 64;
  E(3).cMSpeed = 2;
  E(3).cXnpos = 1;
  Run(kOpMoveByAngleAndSpeed, 3);
  EXPECT_EQ(E(3).cMAngle, 64);  // masked and stored back
  EXPECT_FLOAT_EQ(E(3).cXadd, 2.0f);
  EXPECT_NEAR(E(3).cYadd, 0.0f, 1e-6);
  // The new velocity is applied within the same command: 1 + 2 = 3.
  EXPECT_FLOAT_EQ(E(3).cXnpos, 3.0f);

  // Offsets move the position along an angle, velocity untouched.
  E(4).cXadd = 7;
  Run(kOpOffsetByAngle256, 4, 128, 0, 1000, 0);   // down by 10
  Run(kOpOffsetByAngle4096, 4, 3072, 0, 250, 0);  // left by 2.5
  EXPECT_NEAR(E(4).cXnpos, -2.5f, 1e-5);
  EXPECT_NEAR(E(4).cYnpos, 10.0f, 1e-5);
  EXPECT_EQ(E(4).cXadd, 7.0f);

  // Angle and speed increments wrap the angle.
  E(5).cMAngle = 250;
  E(5).cMSpeed = 1;
  Run(kOpAddMotionAngleAndSpeed, 5, 10, 0, 50, 0);
  // 250 + 10 = 260, which wraps to 4 in 256 units.
  EXPECT_EQ(E(5).cMAngle, 4);
  EXPECT_FLOAT_EQ(E(5).cMSpeed, 1.5f);
  E(5).cMAngle = INT32_MAX;
  Run(kOpAddMotionAngleAndSpeed, 5, INT32_MAX, 0, 0, 0);
  // The sum is 2^32 - 2, whose low eight bits are 254. It doesn't fit a signed 32-bit integer, so
  // the addition must not be done as a plain int32_t one.
  EXPECT_EQ(E(5).cMAngle, 254);
}

TEST_F(MotionCommands, AddPolarVelocityTruncatesWhereTheVelocityFormsRound) {
  // A unit motion at step 32 plus 0.11 at step 31 points at about 31.9.
  E(3).cMAngle = 32;
  E(3).cMSpeed = 1;
  E(3).cXadd = 5;
  E(3).cYadd = 6;
  Run(kOpAddPolarVelocity, 3, 31, 0, 11, 0);
  // The sum lies 0.11 / 1.11, about 0.1 step, below 32 and is cut to 31. It is built from cMAngle
  // and cMSpeed alone; the velocity (5, 6) neither enters nor changes.
  EXPECT_EQ(E(3).cMAngle, 31);
  EXPECT_NEAR(E(3).cMSpeed, 1.11f, 1e-3);
  EXPECT_EQ(E(3).cXadd, 5.0f);
  EXPECT_EQ(E(3).cYadd, 6.0f);

  Run(kOpSetVelocityByAngle256, 4, 32, 0, 100, 0);
  Run(kOpAddVelocityByAngle256, 4, 31, 0, 11, 0);
  // The same two vectors, summed as velocities, round 31.9 up to 32.
  EXPECT_EQ(E(4).cMAngle, 32);
}

TEST_F(MotionCommands, DampAndThrustWithoutDampingVariableDropsTheOldVelocity) {
  E(3).cXadd = 5;
  E(3).cYadd = -5;
  Run(kOpDampAndThrust, 3, 64, 0, 100, 0);
  // With variable slot 0 the old velocity (5, -5) counts for nothing, leaving just the thrust of 1
  // to the right.
  EXPECT_FLOAT_EQ(E(3).cXadd, 1.0f);
  EXPECT_NEAR(E(3).cYadd, 0.0f, 1e-6);
  EXPECT_EQ(E(3).cMAngle, 64);
  EXPECT_FLOAT_EQ(E(3).cMSpeed, 1.0f);
  // The angle is always in 256 steps, the stored cMAngle in AngleUnits.
  ASSERT_TRUE(SetAngleUnits(4096));
  Run(kOpDampAndThrust, 3, 128 + 256, 0, 300, 0);
  EXPECT_NEAR(E(3).cYadd, 3.0f, 1e-6);
  // 384 is masked to 128 in 256 steps, then stored as 128 x 16.
  EXPECT_EQ(E(3).cMAngle, 2048);
}

TEST_F(MotionCommands, BrokenTargetsChangeNothing) {
  const int32_t slots[] = {
      kOpAimAtEvent, kOpGetAngleToEvent256, kOpGetAngleToEvent128, kOpGetAngleToEvent64, kOpGetAngleToEvent32,
      kOpGetAngleToEvent16, kOpGetDistanceToEvent, kOpGetAngleToEvent4096};
  const int32_t targets[] = {-1, kEvents, kEvents + 1, INT32_MAX, INT32_MIN};
  // Distinct positions make a stray write to cXnpos visible in whichever record it lands, the
  // spare one at kEvents included.
  for (int32_t i = 0; i <= kEvents; ++i) E(i).cXnpos = static_cast<float>(i);
  std::vector<EventRecord> before = EventTable;
  for (int32_t slot : slots) {
    for (int32_t t : targets) {
      // The target is a constant (its variable slot 0); results go to cXnpos.
      if (slot == kOpGetDistanceToEvent) {
        // The distance command takes its result slot before the target, the angle commands after
        // it.
        Run(slot, 2, 13, t, 0, 0);
      } else if (slot == kOpAimAtEvent) {
        Run(slot, 2, t, 100, 0, 0);
      } else {
        Run(slot, 2, t, 0, 13, 0);
      }
    }
  }
  for (int32_t i = 0; i <= kEvents; ++i) EXPECT_TRUE(SameBytes(E(i), before[static_cast<size_t>(i)])) << i;
}

TEST_F(MotionCommands, EverySlotOfTheFamilyIsFilled) {
  const int32_t slots[] = {
      kOpAimAtEvent, kOpSetVelocityByAngle256, kOpAddVelocityByAngle256, kOpGetAngleToEvent256,
      kOpSetVelocityByAngle128, kOpAddVelocityByAngle128, kOpGetAngleToEvent128, kOpSetVelocityByAngle64,
      kOpAddVelocityByAngle64, kOpGetAngleToEvent64, kOpSetVelocityByAngle32, kOpAddVelocityByAngle32,
      kOpGetAngleToEvent32, kOpSetVelocityByAngle16, kOpAddVelocityByAngle16, kOpGetAngleToEvent16,
      kOpGetDistanceToEvent, kOpMoveByAngleAndSpeed, kOpOffsetByAngle256, kOpGetMotionAngle16, kOpAddPolarVelocity,
      kOpDampAndThrust, kOpGetMotionAngle32, kOpAddMotionAngleAndSpeed, kOpGetMoveDirection, kOpSetVelocityByAngle4096,
      kOpAddVelocityByAngle4096, kOpGetAngleToEvent4096, kOpOffsetByAngle4096};
  // A slot still holding the do-nothing handler counts as unfilled.
  CommandHandler empty = CommandTable[kOpDoNothing];
  for (int32_t s : slots) EXPECT_NE(CommandTable[s], empty) << s;
}

}  // namespace
