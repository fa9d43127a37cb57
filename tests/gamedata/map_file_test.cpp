/*
 * Checks how a map file's bytes become a MapRecord: header, cells, attribute table, and what is
 * left when the file is short, broken or too large for memory. A test writes a file into a
 * temporary directory that is also the current one, loads it by its bare name, and then looks at
 * the record. The other results are global: the quit request, the messages shown and the memory
 * account. The fixture therefore resets the engine state around each test, and a test that
 * provokes several failures must clear the requests and messages between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/byte_io.h"
#include "gamedata/map_file.h"
#include "gamedata/map_cells.h"
#include "shell/engine_state.h"
#include "support/address_limit.h"
#include "system/memory_account.h"
#include "system/memory_reservation.h"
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
  // Writes under one fixed name, so a later call replaces the file of the earlier one.
  MapRecord Load(const std::vector<uint8_t>& bytes) {
    dir.Write("stage.map", bytes);
    return LoadMapFile("stage.map");
  }
  // The message list must hold exactly one text, so a second failure in the same test needs boxes
  // cleared first. Even an empty record has one cell.
  void ExpectEmptyFailure(const MapRecord& map) {
    EXPECT_EQ(QuitRequest, 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kMapMessage});
    EXPECT_EQ(map.width, 0);
    EXPECT_EQ(map.height, 0);
    EXPECT_EQ(map.tileSize, 0);
    EXPECT_EQ(map.attributeFlag, 0);
    EXPECT_EQ(map.cells.size(), 1u);
  }
  // The order matters: members are built as declared, and cwd needs the path of dir; on
  // destruction cwd goes before dir.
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
  // Cells lie row by row: (1,1) is at 1 x 3 + 1 = 4 and (2,1) at 1 x 3 + 2 = 5.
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
  // Column 3 and row 2 are the first ones past a 3 x 2 map; like column -1 they give the border
  // cell.
  EXPECT_EQ(MapCell(map, 3, 0), 9);
  EXPECT_EQ(MapCell(map, -1, 0), 9);
  EXPECT_EQ(MapCell(map, 0, 2), 9);
}

// The attribute table is taken only with a flag of 1 and all its bytes present. Anything else
// leaves a zero table and is no failure.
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
  // The flag's value is kept in the record even though no table is taken for it.
  EXPECT_EQ(flagTwo.attributeFlag, 2);
  EXPECT_TRUE(zeroTable(flagTwo));

  MapFileWriter one = base;
  one.Attribute(3, kMapAttributeSolid);
  std::vector<uint8_t> cutTable = one.Bytes();
  // One byte short drops the whole table, entry 3 included, and the flag reads 0 although the file
  // says 1.
  cutTable.resize(cutTable.size() - 1);
  MapRecord cut = Load(cutTable);
  EXPECT_EQ(cut.attributeFlag, 0);
  EXPECT_TRUE(zeroTable(cut));

  std::vector<uint8_t> cutFlag = one.Bytes();
  // 32 bytes of header, the 4 cells, and only 2 bytes of the flag.
  cutFlag.resize(32 + 4 + 2);
  EXPECT_EQ(Load(cutFlag).attributeFlag, 0);

  EXPECT_EQ(QuitRequest, 0);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapFileTest, MissingCellsAreZero) {
  MapFileWriter w(4, 4);
  // Each cell holds its index plus 1, so no cell in the file is 0 and a 0 read back means a
  // missing one.
  for (int32_t k = 0; k < 16; ++k) w.Cell(k % 4, k / 4, static_cast<uint8_t>(k + 1));
  w.Attribute(1, kMapAttributeSolid);
  std::vector<uint8_t> bytes = w.Bytes();
  // Header and 5 cells: the first row and (0,1), whose value is 5. (1,1) is the first one missing.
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

// A zero width is accepted and the height kept, whereas a negative size fails.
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
  // Overwrites width and height, the first two 32-bit values, and leaves the rest as written for 2
  // x 2.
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
    // The missing file above has already left a quit request and a message.
    ClearRequests();
    boxes.Clear();
    ExpectEmptyFailure(Load(c.bytes));
  }
}

}  // namespace

namespace {
constexpr int64_t kMapBound = int64_t{256} << 20;
}  // namespace

// A header's promise costs nothing: a 32-byte file asking for 8192 x 8192
// cells, named by 48 records, holds one byte each until a cell is written.
TEST_F(MapFileTest, AShortFileAskingForAHugeMapHoldsOnlyItsCells) {
  // Held whole, 48 maps of 64 MiB would need 3 GiB, twelve times this bound.
  ASSERT_EQ(kMemoryBounds[static_cast<int32_t>(MemoryKind::Maps)], kMapBound);
  MapFileWriter w(8192, 8192);
  std::vector<uint8_t> header = w.Bytes();
  header.resize(32);
  dir.Write("huge.map", header);
  std::vector<MapRecord> scene;
  for (int32_t k = 0; k < 48; ++k) scene.push_back(LoadMapFile("huge.map"));
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(MemoryInUse(MemoryKind::Maps), 48);
  EXPECT_EQ(scene[7].width, 8192);
  EXPECT_EQ(MapCellValue(scene[7], 8191, 8191), 0);
  SetMapCellValue(scene[7], 8191, 8191, 3);
  EXPECT_EQ(MapCellValue(scene[7], 8191, 8191), 3);
  // The written map now holds all its 67108864 cells; the other 47 still hold one byte each.
  EXPECT_EQ(MemoryInUse(MemoryKind::Maps), 47 + (int64_t{8192} << 13));
  scene.clear();
  EXPECT_EQ(MemoryInUse(MemoryKind::Maps), 0);
}

// Past the scene's bound, past the bound of all kinds together, or without
// memory, a map gives the map message, the quit and the empty record, and
// the account keeps only what it held.
TEST_F(MapFileTest, AMapThatCannotHaveItsMemoryGivesTheMessageAndTheQuit) {
  // 10000 cells, one more than the 9999 bytes the full cases leave.
  MapFileWriter w(100, 100);
  w.Cell(99, 99, 1);
  const std::vector<uint8_t> bytes = w.Bytes();
  struct Case {
    const char* name;
    MemoryKind full;  // Count: none
    int64_t leave;    // bytes left in it
    bool forced;
  } cases[] = {
      {"maps full", MemoryKind::Maps, 9999, false},
      {"total full", MemoryKind::Sounds, 0, false},
      {"no memory", MemoryKind::Count, 0, true},
  };
  for (const Case& c : cases) {
    ResetEngineState();
    boxes.Clear();
    // The account is filled by hand; the engine's reset empties it again.
    if (c.full == MemoryKind::Sounds) {
      int64_t left = kMemoryTotalBound;
      for (int32_t k = 0; k < kMemoryKindCount; ++k) {
        // Maps keep a megabyte of their own bound: only the total refuses.
        const int64_t room = kMemoryBounds[k] - (k == static_cast<int32_t>(MemoryKind::Maps) ? int64_t{1} << 20 : 0);
        // Fills each kind up to its room until 9999 bytes of the total are left; later kinds then
        // take 0.
        const int64_t take = std::min(left - 9999, room);
        ASSERT_TRUE(ReserveMemory(static_cast<MemoryKind>(k), take)) << c.name;
        left -= take;
      }
      ASSERT_EQ(left, 9999) << c.name;
    } else if (c.full != MemoryKind::Count) {
      ASSERT_TRUE(ReserveMemory(c.full, kMemoryBounds[static_cast<int32_t>(c.full)] - c.leave)) << c.name;
    }
    // Measured after the filling. The failed record is still alive at the comparison, so its
    // single cell is not charged.
    const int64_t before = MemoryInUseTotal();
    ForceAllocationFailure(MemoryKind::Maps, c.forced);
    SCOPED_TRACE(c.name);
    MapRecord map = Load(bytes);
    ExpectEmptyFailure(map);
    EXPECT_EQ(MemoryInUseTotal(), before);
  }
  ResetEngineState();
}

// A map the file held short grows on its first write; when that growth
// cannot be had the write is dropped and the map stays as it was.
TEST_F(MapFileTest, AWriteThatCannotGrowTheMapIsDropped) {
  MapFileWriter w(64, 64);
  w.Cell(1, 0, 7);
  std::vector<uint8_t> bytes = w.Bytes();
  bytes.resize(32 + 10);
  MapRecord map = Load(bytes);
  ForceAllocationFailure(MemoryKind::Maps, true);
  SetMapCellValue(map, 63, 63, 5);
  EXPECT_EQ(MapCellValue(map, 63, 63), 0);
  EXPECT_EQ(MapCellValue(map, 1, 0), 7);
  EXPECT_EQ(map.cells.size(), 10u);
  EXPECT_EQ(MemoryInUse(MemoryKind::Maps), 10);
  // The same write now succeeds: a dropped write leaves nothing behind that blocks a later one.
  // The account goes from 10 to 4096, the old bytes not counted twice.
  ForceAllocationFailure(MemoryKind::Maps, false);
  SetMapCellValue(map, 63, 63, 5);
  EXPECT_EQ(MapCellValue(map, 63, 63), 5);
  EXPECT_EQ(MemoryInUse(MemoryKind::Maps), 64 * 64);
}

// With the address space really exhausted, a large map gives the message and
// the quit instead of an abort.
TEST_F(MapFileTest, UnderAnAddressLimitALargeMapGivesTheMessage) {
  if (!kAddressLimitWorks) GTEST_SKIP() << "the sanitizers reserve the address space";
  // 16 MiB of cells is well within the bound for maps but above the 8 MiB limit, so the refusal
  // has to come from the allocation itself.
  MapFileWriter w(4096, 4096);
  w.Cell(4095, 4095, 1);
  dir.Write("large.map", w.Bytes());
  const int code = RunUnderAddressLimit(int64_t{8} << 20, [&] {
    MapRecord map = LoadMapFile("large.map");
    return QuitRequest == 1 && map.width == 0 && boxes.texts() == std::vector<std::string>{kMapMessage} ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}
