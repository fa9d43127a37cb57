#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gamedata/map_cells.h"
#include "gamedata/scene_resources.h"
#include "support/game_data_writer.h"

namespace {

// A 4 x 3 map of tile size 16 whose value 0 is solid, so that reading the
// outside as kind 0 is visible.
MapRecord TestMap() {
  MapFileWriter w(4, 3);
  w.Cell(0, 0, 5).Cell(3, 2, 7).Cell(1, 1, 9);
  w.borderCell = 9;
  w.Attribute(0, kMapAttributeSolid).Attribute(7, kMapAttributeFloorSlope, 1, 2, 8.0f).Attribute(9, 42);
  w.Attribute(5, kMapAttributeCeilingSlope, 3, 0);
  std::vector<uint8_t> bytes = w.Bytes();
  return ParseMapFile(bytes.data(), bytes.size());
}

class MapCellsTest : public ::testing::Test {
 protected:
  void TearDown() override { MapTable.clear(); }
};

TEST_F(MapCellsTest, FindMapNeedsALoadedMapWithATileSize) {
  MapTable = {TestMap(), TestMap(), TestMap()};
  MapTable[1].tileSize = 0;
  MapTable[2].tileSize = -16;
  EXPECT_EQ(FindMap(0), &MapTable[0]);
  for (int64_t n : {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{-1}, int64_t{1} << 40}) EXPECT_EQ(FindMap(n), nullptr) << n;
}

TEST_F(MapCellsTest, CellsOutsideReadAsEmptyAndIgnoreWrites) {
  MapRecord map = TestMap();
  EXPECT_EQ(MapCellValue(map, 0, 0), 5);
  EXPECT_EQ(MapCellValue(map, 3, 2), 7);
  EXPECT_EQ(MapCellKind(map, 2, 0), kMapAttributeSolid);  // value 0 inside
  EXPECT_EQ(MapCellKind(map, 3, 2), kMapAttributeFloorSlope);
  EXPECT_EQ(MapCellKind(map, 1, 1), kMapAttributeNone);  // kind 42 acts as none
  struct Cell {
    int64_t col, row;
  } outside[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {INT32_MIN, INT32_MIN}, {int64_t{1} << 40, 0}};
  for (Cell c : outside) {
    EXPECT_EQ(MapCellValue(map, c.col, c.row), 0) << c.col << "," << c.row;
    EXPECT_EQ(MapCellKind(map, c.col, c.row), kMapAttributeNone) << c.col << "," << c.row;
    SetMapCellValue(map, c.col, c.row, 1);
  }
  EXPECT_EQ(MapCell(map, -1, 0), 9);  // drawing keeps the border cell
  SetMapCellValue(map, 2, 1, 300);
  EXPECT_EQ(MapCellValue(map, 2, 1), 44);
  SetMapCellAtIndex(map, 11, 0x1FF);
  EXPECT_EQ(MapCellValue(map, 3, 2), 255);
  for (int64_t index : {int64_t{-1}, int64_t{12}, int64_t{INT32_MAX}}) SetMapCellAtIndex(map, index, 1);
  std::vector<uint8_t> expected = {5, 0, 0, 0, 0, 9, 44, 0, 0, 0, 0, 255};
  EXPECT_EQ(map.cells, expected);
  // A record whose cells fall short of its size (a short file) reads the rest
  // as 0; writing 0 there keeps it short, any other value grows it whole.
  map.cells.resize(6);
  EXPECT_EQ(MapCellCount(map), 12);
  EXPECT_EQ(MapCellValue(map, 2, 1), 0);
  EXPECT_EQ(MapCell(map, 2, 1), 0);
  SetMapCellAtIndex(map, 6, 0);
  EXPECT_EQ(map.cells.size(), 6u);
  SetMapCellValue(map, 3, 2, 1);
  EXPECT_EQ(map.cells, (std::vector<uint8_t>{5, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 1}));
}

TEST_F(MapCellsTest, PixelsToCellsTruncateTowardZero) {
  MapRecord map = TestMap();
  struct Case {
    float p;
    int32_t cell;
  } cases[] = {{0.0f, 0}, {15.9f, 0}, {16.0f, 1}, {-5.0f, 0}, {-15.5f, 0}, {-16.0f, -1}, {47.0f, 2}};
  for (Case c : cases) EXPECT_EQ(MapCellOfPixel(map, c.p), c.cell) << c.p;
  EXPECT_EQ(MapCellOfPixel(map, std::numeric_limits<float>::quiet_NaN()), INT32_MIN);
  EXPECT_EQ(MapCellOfPixel(map, 1e30f), INT32_MIN);
}

TEST_F(MapCellsTest, SlopeLineOfACell) {
  MapRecord map = TestMap();
  float y = -1;
  // Numerator 1, denominator 2, offset 8 at column 3, row 2: 32 + 8 + 0.5 x (52 - 48).
  ASSERT_TRUE(MapSlopeLineAt(map, 3, 2, 52.0f, &y));
  EXPECT_EQ(y, 42.0f);
  // A denominator of 0, or a cell outside the map, is no slope.
  y = -1;
  EXPECT_FALSE(MapSlopeLineAt(map, 0, 0, 3.0f, &y));
  EXPECT_FALSE(MapSlopeLineAt(map, 4, 2, 3.0f, &y));
  EXPECT_EQ(y, -1.0f);
}

}  // namespace
