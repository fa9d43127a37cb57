/*
 * Checks how vectors become angle steps, how steps become sines, and how small integer vectors are
 * looked up in precomputed grids, along with a few line and vector helpers. An angle is a whole
 * number of steps, 256 or 4096 to the circle. The chosen unit is global state, so the fixture
 * resets it before each test, builds the tables, and resets it again afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "events/angles.h"
#include "events/vec2.h"
#include "shell/engine_state.h"

class AngleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    BuildAllAngleTables();
  }
  void TearDown() override { ResetEngineState(); }
};

TEST_F(AngleTest, AngleOfPointsUpAndGrowsClockwise) {
  // With y growing downwards, (0, -1) is up. The zero vector has no direction and gives half a
  // circle: 128, or 2048 in the finer units.
  struct Case {
    double dx, dy;
    int32_t steps;
  } cases[] = {{0, -1, 0}, {1, 0, 64}, {0, 1, 128}, {-1, 0, 192}, {0, 0, 128}};
  for (const Case& c : cases) EXPECT_EQ(AngleOf(c.dx, c.dy), c.steps) << c.dx << "," << c.dy;
  ASSERT_TRUE(SetAngleUnits(4096));
  EXPECT_EQ(AngleOf(1, 0), 1024);
  EXPECT_EQ(AngleOf(0, 0), 2048);
}

TEST_F(AngleTest, AngleOfRoundsHalfAwayFromZero) {
  // A vector exactly half a step clockwise and counter-clockwise of up.
  double half = RadiansPerStep * 0.5;
  EXPECT_EQ(AngleOf(std::sin(half), -std::cos(half)), 1);
  // The result rounds to -1 and wraps to 255. The tiny factor pushes the vector just past the half
  // step, so floating-point error cannot drop it on the near side.
  EXPECT_EQ(AngleOf(-std::sin(half) * 1.0000001, -std::cos(half)), 255);
  // The default is returned for the zero vector only; (1, 0) still gives its own angle.
  EXPECT_EQ(AngleOfOrDefault(0.0f, 0.0f, 17), 17);
  EXPECT_EQ(AngleOfOrDefault(1.0f, 0.0f, 17), 64);
}

TEST_F(AngleTest, UnitsOtherThan256And4096AreRefused) {
  EXPECT_FALSE(SetAngleUnits(360));
  EXPECT_EQ(AngleUnits, 256);
  ASSERT_TRUE(SetAngleUnits(4096));
  EXPECT_EQ(AngleMask, 4095);
  EXPECT_EQ(AngleHalf, 2048);
  EXPECT_EQ(AngleShift, 4);
  EXPECT_FALSE(SetAngleUnits(0));
  // A refused unit leaves the previous one in force, whichever it was.
  EXPECT_EQ(AngleUnits, 4096);
}

TEST_F(AngleTest, SineTablesAndMaskedLookups) {
  EXPECT_DOUBLE_EQ(SinOfAngle(64), 1.0);
  EXPECT_DOUBLE_EQ(SinOfAngle(-1), SineTable256[255]);
  // The negated cosine is the y part of a direction, so up gives -1 and down gives 1.
  EXPECT_NEAR(NegCosOfAngle(0), -1.0, 1e-15);
  EXPECT_NEAR(NegCosOfAngle(128), 1.0, 1e-15);
  ASSERT_TRUE(SetAngleUnits(4096));
  EXPECT_DOUBLE_EQ(SinOfAngle(1024), 1.0);
  EXPECT_DOUBLE_EQ(SinOfAngle(-1), SineTable4096[4095]);
}

TEST_F(AngleTest, GridsGiveTheStepOfSmallVectors) {
  // Unlike AngleOf, the grids give 0 for the zero vector, not half a circle.
  EXPECT_EQ(AngleGridLookup(128, 0, 0), 0);
  EXPECT_EQ(AngleGridLookup(128, 0, -5), 0);   // up
  EXPECT_EQ(AngleGridLookup(128, 5, 0), 32);   // right
  EXPECT_EQ(AngleGridLookup(128, 0, 5), 64);   // down
  EXPECT_EQ(AngleGridLookup(128, -5, 0), 96);  // left
  // Down-right is three eighths of the circle clockwise from up, hence step 3 of 8; up-left is
  // seven eighths.
  EXPECT_EQ(AngleGridLookup(8, 3, 3), 3);      // down-right
  EXPECT_EQ(AngleGridLookup(8, -127, -127), 7);
  EXPECT_EQ(AngleGridLookup(8, 128, 0), 0);    // outside the grid
  EXPECT_EQ(AngleGridLookup(12, 1, 0), 0);     // no such grid
}

TEST(Vec2Helpers, ReflectionIntersectionAndQuadFactors) {
  Vec2 pos, vel;
  ReflectVelocity({0, 0}, {3, 4}, 1.0f, 1.0f, {0, -1}, &pos, &vel);
  EXPECT_FLOAT_EQ(vel.x, 3);
  EXPECT_FLOAT_EQ(vel.y, -4);
  EXPECT_FLOAT_EQ(pos.y, -4);
  // The third argument scales the part along the normal: 1 turns (3, 4) into (3, -4), while 0
  // removes that part and leaves (3, 0).
  ReflectVelocity({0, 0}, {3, 4}, 0.0f, 1.0f, {0, -1}, &pos, &vel);
  EXPECT_FLOAT_EQ(vel.x, 3);
  EXPECT_FLOAT_EQ(vel.y, 0);

  Vec2 x;
  EXPECT_TRUE(IntersectLines({0, 0}, {2, 2}, {0, 2}, {2, 0}, &x));
  EXPECT_FLOAT_EQ(x.x, 1);
  EXPECT_FLOAT_EQ(x.y, 1);
  // The lines y = 0 and y = 1 are parallel, so there is no crossing to report.
  EXPECT_FALSE(IntersectLines({0, 0}, {1, 0}, {0, 1}, {1, 1}, &x));

  EXPECT_FLOAT_EQ(SignedDistanceToLine({0, 0}, {1, 0}, {5, 3}), -3);
  EXPECT_FLOAT_EQ(DistanceToLine({0, 0}, {1, 0}, {5, 3}), 3);

  float q[4];
  QuadQFactors({0, 0}, {4, 0}, {4, 2}, {0, 2}, q);
  for (float v : q) EXPECT_FLOAT_EQ(v, 1.0f);
  // A trapezoid: the corners of the short side lie nearer the vanishing line.
  QuadQFactors({1, 0}, {3, 0}, {4, 2}, {0, 2}, q);
  EXPECT_LT(q[0], q[3]);
  EXPECT_FLOAT_EQ(q[0], q[1]);
}

TEST_F(AngleTest, NaNVectorHasStepZero) {
  // A NaN component has no direction: step 0, never an out-of-range step.
  EXPECT_EQ(AngleOf(std::nan(""), 0.0), 0);
  // NaN does not count as the zero vector, so the default 3 is not used.
  EXPECT_EQ(AngleOfOrDefault(std::nanf(""), 1.0f, 3), 0);
  EXPECT_EQ(AngleOfInSteps(std::nan(""), 1.0, 64), 0);
  EXPECT_EQ(SinOfAngle(AngleOf(std::nan(""), 0.0)), SineTable256[0]);
}

TEST_F(AngleTest, SharedGridPassGivesEachGridOfItsOwn) {
  // BuildAllAngleTables computes each vector's angle once for all five grids;
  // every grid must equal the one built alone for its step count.
  static uint8_t alone[kAngleGridSide * kAngleGridSide];
  for (int32_t steps : {128, 64, 32, 16, 8}) {
    BuildAngleTables(alone, steps, 128);
    const uint8_t* shared = AngleGrids[AngleGridIndex(steps)];
    // The assertion stops at the first differing entry, so a wrong grid does not report thousands
    // of failures.
    for (int32_t n = 0; n < kAngleGridSide * kAngleGridSide; ++n)
      ASSERT_EQ(shared[n], alone[n]) << steps << " steps, entry " << n;
  }
}
