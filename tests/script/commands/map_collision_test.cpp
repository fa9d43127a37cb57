#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "script/commands/map_fixture.h"

namespace {

// A 10 x 8 map of tile size 16; the running sprite has the hit box 0..15 and
// its centre at (8, 8).
class MapCollision : public MapCommandFixture {
 protected:
  // The sprite at (x, y) now and at (px, py) at the end of the previous frame.
  static void Move(float px, float py, float x, float y, float vx, float vy) {
    EventRecord& r = Self();
    r.cXpos = px;
    r.cYpos = py;
    r.cXnpos = x;
    r.cYnpos = y;
    r.cXadd = vx;
    r.cYadd = vy;
  }
  static int32_t Sides() { return static_cast<int32_t>(Get(kF0)); }
  // Map 0: value 1 in row 5 (a floor at y 80) and in column 3 (a wall at x 48..63) as given.
  static void FloorAndWalls(bool floor, bool rightWall, bool leftWall, bool attributes = false) {
    MapFileWriter w(10, 8);
    for (int32_t x = 0; x < 10 && floor; ++x) w.Cell(x, 5, 1);
    for (int32_t y = 0; y < 8 && rightWall; ++y) w.Cell(3, y, 1);
    for (int32_t y = 0; y < 8 && leftWall; ++y) w.Cell(1, y, 1);
    if (attributes) w.Attribute(1, kMapAttributeSolid);
    AddMap(w);
  }
};

TEST_F(MapCollision, SolidCellsPushBackIntoTheCellsOfThePreviousFrame) {
  struct Case {
    const char* name;
    bool floor, rightWall, leftWall;
    float px, py, x, y, vx, vy;
    float ex, ey, evx, evy;
    int32_t sides, retVal;
  } cases[] = {
      {"falling onto a floor", true, false, false, 32, 60, 32, 68, 2, 8, 32, 64.5f, 2, 0, 4, 1},
      // Three rows in one frame: back into the row the bottom was in.
      {"falling fast", true, false, false, 32, 20, 32, 68, 0, 48, 32, 32.5f, 0, 0, 4, 1},
      // Overlapping the cells already: they count, but no side is known.
      {"already inside", true, false, false, 32, 68, 32, 69, 0, 1, 32, 69, 0, 1, 0, 1},
      {"into a right wall", false, true, false, 30, 2, 36, 2, 6, 1, 32.5f, 2, 0, 1, 2, 1},
      {"into a left wall", false, false, true, 34, 2, 28, 2, -6, 1, 32, 2, 0, 1, 8, 1},
      {"rising into a ceiling", true, false, false, 32, 97, 32, 94, 1, -3, 32, 96, 1, 0, 1, 1},
      {"nothing", true, false, false, 32, 40, 32, 44, 1, 4, 32, 44, 1, 4, 0, 0},
  };
  for (const Case& c : cases) {
    MapTable.clear();
    FloorAndWalls(c.floor, c.rightWall, c.leftWall);
    Move(c.px, c.py, c.x, c.y, c.vx, c.vy);
    Set(kF0, 99);
    RunSelf(kOpCollideWithMap, kMapEvent, kF0, 1, 1);
    EXPECT_EQ(Self().cXnpos, c.ex) << c.name;
    EXPECT_EQ(Self().cYnpos, c.ey) << c.name;
    EXPECT_EQ(Self().cXadd, c.evx) << c.name;
    EXPECT_EQ(Self().cYadd, c.evy) << c.name;
    EXPECT_EQ(Sides(), c.sides) << c.name;
    EXPECT_EQ(Self().cRetVal, c.retVal) << c.name;
  }
}

TEST_F(MapCollision, CellRangeAndAttributeModes) {
  // Without attributes the range decides: (0, 0) makes the empty cells solid.
  FloorAndWalls(true, false, false);
  Move(32, 60, 32, 68, 0, 8);
  RunSelf(kOpCollideWithMap, kMapEvent, kF0, 2, 9);
  EXPECT_EQ(Self().cRetVal, 0);
  RunSelf(kOpCollideWithMap, kMapEvent, kF0, 0, 0);
  EXPECT_EQ(Self().cRetVal, 1);
  EXPECT_EQ(Sides(), 0);  // value 0 all around, entered from nowhere
  // With attributes (0, 0) reads the table: value 1 is solid, value 0 empty.
  MapTable.clear();
  FloorAndWalls(true, false, false, true);
  Move(32, 60, 32, 68, 0, 8);
  RunSelf(kOpCollideWithMap, kMapEvent, kF0, 0, 0);
  EXPECT_EQ(Self().cYnpos, 64.5f);
  EXPECT_EQ(Sides(), 4);
}

TEST_F(MapCollision, KeepVelocityMovesAlikeButKeepsTheVelocity) {
  FloorAndWalls(true, false, false);
  Move(32, 60, 32, 68, 2, 8);
  RunSelf(kOpCollideWithMapKeepVelocity, kMapEvent, kF0, 1, 1);
  EXPECT_EQ(Self().cYnpos, 64.5f);
  EXPECT_EQ(Sides(), 4);
  EXPECT_EQ(Self().cXadd, 2.0f);
  EXPECT_EQ(Self().cYadd, 8.0f);
}

TEST_F(MapCollision, LoneCornerCellSlidesAFastFallerSideways) {
  // Only cell (4, 5) is solid; the box enters it from above and the left.
  struct Case {
    bool floorRow, wallColumn;
    float vx, vy;
    float ex, ey;
    int32_t sides;
  } cases[] = {
      {false, false, 5, 6, 48.5f, 66, 2},  // mainly falling: pushed left, keeps falling
      {false, false, 7, 6, 50, 64.5f, 4},  // mainly moving right: pushed up
      {true, false, 5, 6, 50, 64.5f, 4},   // the cell beside it in the bottom row is solid too
      {false, true, 7, 6, 48.5f, 66, 2},   // the cell above it in the right column is solid too
  };
  for (const Case& c : cases) {
    MapTable.clear();
    MapFileWriter w(10, 8);
    w.Cell(4, 5, 1);
    if (c.floorRow) w.Cell(3, 5, 1);
    if (c.wallColumn) w.Cell(4, 4, 1);
    AddMap(w);
    Move(45, 60, 50, 66, c.vx, c.vy);
    RunSelf(kOpCollideWithMap, kMapEvent, kF0, 1, 1);
    EXPECT_EQ(Self().cXnpos, c.ex) << c.vx << " " << c.floorRow;
    EXPECT_EQ(Self().cYnpos, c.ey) << c.vx << " " << c.floorRow;
    EXPECT_EQ(Sides(), c.sides) << c.vx << " " << c.floorRow;
    EXPECT_EQ(Self().cXadd, c.sides == 2 ? 0.0f : c.vx);
    EXPECT_EQ(Self().cYadd, c.sides == 4 ? 0.0f : c.vy);
  }
}

TEST_F(MapCollision, SlopesSetTheFootOntoAndTheHeadUnderTheLine) {
  MapFileWriter w(10, 8);
  w.Cell(3, 5, 7).Cell(3, 1, 8).Cell(5, 5, 9);
  w.Attribute(7, kMapAttributeFloorSlope, 1, 2, 8.0f);   // falls to the right by one in two
  w.Attribute(8, kMapAttributeCeilingSlope, 0, 1, 4.0f); // flat, 4 below the cell's top
  w.Attribute(9, kMapAttributeFloorSlope, 1, 0, 0.0f);   // denominator 0: no slope
  AddMap(w);
  struct Case {
    const char* name;
    float x, y;
    float ey;
    int32_t sides;
  } cases[] = {
      // Centre x 56: 80 + 8 + 0.5 x 8 = 92, the bottom raised to 91.5.
      {"floor slope", 48, 78, 76.5f, 4},
      {"above the floor line", 48, 70, 70, 0},
      {"ceiling slope", 48, 18, 20.5f, 1},
      {"no slope", 80, 70, 70, 0},
  };
  for (const Case& c : cases) {
    Move(c.x, c.y, c.x, c.y, 1, 3);
    RunSelf(kOpCollideWithMap, kMapEvent, kF0, 0, 0);
    EXPECT_EQ(Self().cYnpos, c.ey) << c.name;
    EXPECT_EQ(Sides(), c.sides) << c.name;
    EXPECT_EQ(Self().cRetVal, 1) << c.name;
    EXPECT_EQ(Self().cYadd, c.sides != 0 ? 0.0f : 3.0f) << c.name;
    EXPECT_EQ(Self().cXadd, 1.0f) << c.name;
  }
}

TEST_F(MapCollision, BounceOffMapReversesAndDamps) {
  FloorAndWalls(true, false, false, true);
  struct Case {
    int32_t restitution, friction;
    float evx, evy;
  } cases[] = {{100, 0, 3, -8}, {100, 100, 0, -8}, {50, 50, 1.5f, -4}};
  for (const Case& c : cases) {
    Move(32, 60, 32, 68, 3, 8);
    RunSelf(kOpBounceOffMap, kMapEvent, kF0, c.restitution, c.friction);
    EXPECT_EQ(Self().cYnpos, 64.5f);
    EXPECT_EQ(Self().cXadd, c.evx) << c.restitution << " " << c.friction;
    EXPECT_EQ(Self().cYadd, c.evy) << c.restitution << " " << c.friction;
    EXPECT_EQ(Sides(), 4);
  }
  // A flat floor slope mirrors the velocity at its line.
  MapTable.clear();
  MapFileWriter w(10, 8);
  w.Cell(3, 5, 7).Attribute(7, kMapAttributeFloorSlope, 0, 1, 8.0f);
  AddMap(w);
  Move(48, 74, 48, 78, 2, 4);
  RunSelf(kOpBounceOffMap, kMapEvent, kF0, 100, 0);
  EXPECT_EQ(Self().cYnpos, 72.5f);
  EXPECT_EQ(Self().cXadd, 2.0f);
  EXPECT_EQ(Self().cYadd, -4.0f);
  EXPECT_EQ(Sides(), 4);
}

TEST_F(MapCollision, NoMapOrNoCellsLeavesEverythingAlone) {
  FloorAndWalls(true, false, false);
  MapTable.push_back(MapTable[0]);
  MapTable[1].tileSize = 0;
  struct Setup {
    int32_t kind, map;
  } setups[] = {{kKindLayer, 0}, {kKindMapLayer, 2}, {kKindMapLayer, -5}, {kKindMapLayer, 1}};
  for (const Setup& s : setups) {
    E(kMapEvent).kind = s.kind;
    E(kMapEvent).b[0] = s.map;
    for (int32_t slot : {kOpCollideWithMap, kOpCollideWithMapKeepVelocity, kOpBounceOffMap}) {
      Move(32, 60, 32, 68, 2, 8);
      Self().cRetVal = 7;
      Set(kF0, 99);
      EventRecord before = Self();
      RunSelf(slot, kMapEvent, kF0, 1, 1);
      EXPECT_TRUE(SameBytes(Self(), before)) << slot << " map " << s.map;
    }
  }
  // Boxes beyond the map, or at positions that are not numbers, read no cell.
  E(kMapEvent).kind = kKindMapLayer;
  E(kMapEvent).b[0] = 0;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float x : {-100.0f, 1000.0f, nan, 1e30f}) {
    Move(x, x, x, x, 1, 1);
    RunSelf(kOpCollideWithMap, kMapEvent, kF0, 1, 1);
    EXPECT_EQ(Self().cRetVal, 0) << x;
    RunSelf(kOpBounceOffMap, kMapEvent, kF0, 100, 0);
  }
}

}  // namespace
