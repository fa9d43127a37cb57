#include <gtest/gtest.h>

#include <string>

#include "common/byte_io.h"
#include "gamedata/map_file.h"
#include "shell/engine_state.h"
#include "system/requests.h"
#include "support/current_dir.h"
#include "support/game_data_writer.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

namespace {

const char kMapMessage[] = "マップファイルが開けませんでした。\nアプリケーションを終了します。";

class MapFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  void TearDown() override { ResetEngineState(); }
  MapRecord Load(const std::vector<uint8_t>& bytes) {
    dir.Write("stage.map", bytes);
    return LoadMapFile("stage.map");
  }
  void ExpectEmptyFailure(const MapRecord& map) {
    EXPECT_EQ(QuitRequest, 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kMapMessage});
    EXPECT_EQ(map.width, 0);
    EXPECT_EQ(map.height, 0);
    EXPECT_EQ(map.tileSize, 0);
    EXPECT_EQ(map.attributeFlag, 0);
    EXPECT_EQ(map.cells.size(), 1u);
  }
  TempDir dir;
  ScopedCurrentDirectory cwd{dir.path()};
  CapturedMessages boxes;
};

TEST_F(MapFileTest, ReadsHeaderCellsAndAttributes) {
  MapFileWriter w(3, 2);
  w.tileSize = 32;
  w.tileImage = 4;
  w.tilesPerRow = 8;
  w.borderCell = 9;
  w.areaWidth = 20;
  w.areaHeight = 15;
  w.Cell(0, 0, 1).Cell(2, 1, 255).Cell(1, 1, 7);
  w.Attribute(1, kMapAttributeSolid).Attribute(7, kMapAttributeFloorSlope, -1, 2, 7.75f).Attribute(255, 3, 5, 3, -0.5f);
  MapRecord map = Load(w.Bytes());

  EXPECT_EQ(QuitRequest, 0);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(map.width, 3);
  EXPECT_EQ(map.height, 2);
  EXPECT_EQ(map.tileSize, 32);
  EXPECT_EQ(map.tileImage, 4);
  EXPECT_EQ(map.tilesPerRow, 8);
  EXPECT_EQ(map.borderCell, 9);
  EXPECT_EQ(map.areaWidth, 20);
  EXPECT_EQ(map.areaHeight, 15);
  EXPECT_EQ(map.cells, (std::vector<uint8_t>{1, 0, 0, 0, 7, 255}));
  EXPECT_EQ(map.attributeFlag, 1);
  EXPECT_EQ(map.attributes[1].kind, kMapAttributeSolid);
  EXPECT_EQ(map.attributes[7].kind, kMapAttributeFloorSlope);
  EXPECT_EQ(map.attributes[7].numerator, -1);
  EXPECT_EQ(map.attributes[7].denominator, 2);
  EXPECT_EQ(map.attributes[7].offset, 7.75f);
  EXPECT_EQ(map.attributes[255].offset, -0.5f);
  EXPECT_EQ(map.attributes[0].kind, 0);
  EXPECT_EQ(MapCell(map, 2, 1), 255);
  EXPECT_EQ(MapCell(map, 3, 0), 9);
  EXPECT_EQ(MapCell(map, -1, 0), 9);
  EXPECT_EQ(MapCell(map, 0, 2), 9);
}

TEST_F(MapFileTest, FlagAndTableVariants) {
  auto zeroTable = [](const MapRecord& m) {
    for (const MapAttribute& a : m.attributes)
      if (a.kind || a.numerator || a.denominator || a.offset != 0.0f) return false;
    return true;
  };
  MapFileWriter base(2, 2);
  base.Cell(1, 1, 3);

  MapRecord endsAfterCells = Load(base.Bytes());
  EXPECT_EQ(endsAfterCells.attributeFlag, 0);
  EXPECT_TRUE(zeroTable(endsAfterCells));
  EXPECT_EQ(endsAfterCells.cells[3], 3);

  MapFileWriter two = base;
  two.flag = 2;
  MapRecord flagTwo = Load(two.Bytes());
  EXPECT_EQ(flagTwo.attributeFlag, 2);
  EXPECT_TRUE(zeroTable(flagTwo));

  MapFileWriter one = base;
  one.Attribute(3, kMapAttributeSolid);
  std::vector<uint8_t> cutTable = one.Bytes();
  cutTable.resize(cutTable.size() - 1);
  MapRecord cut = Load(cutTable);
  EXPECT_EQ(cut.attributeFlag, 0);
  EXPECT_TRUE(zeroTable(cut));

  std::vector<uint8_t> cutFlag = one.Bytes();
  cutFlag.resize(32 + 4 + 2);
  EXPECT_EQ(Load(cutFlag).attributeFlag, 0);

  EXPECT_EQ(QuitRequest, 0);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapFileTest, MissingCellsAreZero) {
  MapFileWriter w(4, 4);
  for (int32_t k = 0; k < 16; ++k) w.Cell(k % 4, k / 4, static_cast<uint8_t>(k + 1));
  w.Attribute(1, kMapAttributeSolid);
  std::vector<uint8_t> bytes = w.Bytes();
  bytes.resize(32 + 5);
  MapRecord map = Load(bytes);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_EQ(map.width, 4);
  EXPECT_EQ(map.height, 4);
  // Only the cells present take memory; the rest read as 0.
  EXPECT_EQ(map.cells.size(), 5u);
  EXPECT_EQ(MapCell(map, 0, 1), 5);
  EXPECT_EQ(MapCell(map, 1, 1), 0);
  EXPECT_EQ(MapCell(map, 3, 3), 0);
  EXPECT_EQ(map.attributeFlag, 0);
  EXPECT_EQ(MemoryInUse(MemoryKind::Maps), 5);
}

TEST_F(MapFileTest, AMapOfNoCells) {
  MapFileWriter w(0, 5);
  MapRecord map = Load(w.Bytes());
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_EQ(map.height, 5);
  EXPECT_EQ(MapCell(map, 0, 0), 0);
}

TEST_F(MapFileTest, MissingAndBrokenFilesGiveAnEmptyMap) {
  ExpectEmptyFailure(LoadMapFile("nothere.map"));

  MapFileWriter good(2, 2);
  auto withHeader = [&](int32_t w, int32_t h) {
    std::vector<uint8_t> b = good.Bytes();
    StoreI32(b.data(), w);
    StoreI32(b.data() + 4, h);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty file", {}},
      {"header cut", std::vector<uint8_t>(31, 1)},
      {"negative width", withHeader(-1, 2)},
      {"negative height", withHeader(2, INT32_MIN)},
      {"huge size", withHeader(INT32_MAX, INT32_MAX)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearRequests();
    boxes.Clear();
    ExpectEmptyFailure(Load(c.bytes));
  }
}

}  // namespace
