#include <gtest/gtest.h>

#include <cstring>

#include "script/commands/map_fixture.h"
#include "system/script_work.h"

namespace {

class MapCommands : public MapCommandFixture {
 protected:
  void SetUp() override {
    MapCommandFixture::SetUp();
    MapFileWriter w(10, 8);  // an area of 10 x 8 cells of 16 pixels
    w.Cell(0, 0, 3).Cell(9, 0, 3).Cell(4, 7, 3).Cell(2, 5, 9);
    AddMap(w);
  }
  static void Place(float x, float y, int32_t state) {
    Self().cXnpos = x;
    Self().cYnpos = y;
    Self().cNowSt = state;
  }
};

TEST_F(MapCommands, AreaCommandsTestTheMapAreaWidenedByCelAndMargin) {
  // The map event scrolled to (100, 50): the area spans 100..260 by 50..178.
  E(kMapEvent).cXnpos = 100;
  E(kMapEvent).cYnpos = 50;
  struct Case {
    float x, y;
    int32_t state, margin, action, mask;
    int32_t retVal, stateAfter;
  } cases[] = {
      {90, 60, kStateStopped, 0, 0, 0, 1, kStateRunning},   // the cel reaches into the left edge: started
      {84, 60, kStateRunning, 0, 1, 0, 0, kStateRunning},   // exactly on the widened border: no side
      {80, 60, kStateStopped, 0, 1, 0, 0, kStateStopped},   // outside, but not running: no action
      {80, 60, kStateRunning, 0, 1, 0, 0, kStateErased},    // left
      {80, 60, kStateStopped, 5, 0, 0, 1, kStateRunning},   // inside the margin
      {261, 60, kStateRunning, 0, 2, 2, 0, kStateStopped},  // right
      {261, 60, kStateRunning, 0, 2, 4, 0, kStateRunning},  // right is not in the mask
      {150, 179, kStateRunning, 0, 1, 4, 0, kStateErased},  // below
      {150, 30, kStateRunning, 0, 1, 1, 0, kStateErased},   // above
  };
  for (const Case& c : cases) {
    Place(c.x, c.y, c.state);
    RunSelf(kOpActivateInsideMap, kMapEvent, c.margin, c.action, c.mask);
    EXPECT_EQ(Self().cRetVal, c.retVal) << c.x << "," << c.y;
    EXPECT_EQ(Self().cNowSt, c.stateAfter) << c.x << "," << c.y;
  }
  // A clip rectangle moves the area's origin.
  E(kMapEvent).dDwType = 1;
  E(kMapEvent).dDrawX1 = 20;
  Place(261, 60, kStateStopped);
  RunSelf(kOpActivateInsideMap, kMapEvent, 0, 0, 0);
  EXPECT_EQ(Self().cNowSt, kStateRunning);
  E(kMapEvent).dDwType = 0;

  // Above the map: mask 4 (below) does nothing, mask 0 stops and resets.
  Self().cInitX = 7;
  Place(150, 10, kStateRunning);
  RunSelf(kOpStopOutsideMap, kMapEvent, 1, 0, 4);
  EXPECT_EQ(Self().cRetVal, 0);
  EXPECT_EQ(Self().cNowSt, kStateRunning);
  RunSelf(kOpStopOutsideMap, kMapEvent, 1, 0, 0);
  EXPECT_EQ(Self().cRetVal, 1);
  EXPECT_EQ(Self().cNowSt, kStateStopped);
  EXPECT_EQ(Self().cXnpos, 7.0f);

  // Erase leaves cRetVal as it was.
  Place(150, 10, kStateRunning);
  Self().cRetVal = 5;
  RunSelf(kOpEraseOutsideMap, kMapEvent, 0, 4);
  EXPECT_EQ(Self().cNowSt, kStateRunning);
  RunSelf(kOpEraseOutsideMap, kMapEvent, 0, 1);
  EXPECT_EQ(Self().cNowSt, kStateErased);
  EXPECT_EQ(Self().cRetVal, 5);
}

TEST_F(MapCommands, CellReadsAndWritesByPixel) {
  Set(kF1, -3);
  Set(kF2, 10);
  RunSelf(kOpGetMapCell, kF0, kMapEvent, kF1, kF2);  // (-3, 10) is column 0
  EXPECT_EQ(Get(kF0), 0.0f);
  EXPECT_EQ(Self().cRetVal, 3);
  Set(kF1, 47.9f);
  Set(kF2, 95);
  RunSelf(kOpGetMapCell, kF0, kMapEvent, kF1, kF2);
  EXPECT_EQ(Get(kF0), 52.0f);  // row 5, column 2
  EXPECT_EQ(Self().cRetVal, 9);
  // Outside the map: nothing, cRetVal kept.
  for (float x : {160.0f, -16.0f}) {
    Set(kF0, -1);
    Set(kF1, x);
    RunSelf(kOpGetMapCell, kF0, kMapEvent, kF1, kF2);
    EXPECT_EQ(Get(kF0), -1.0f) << x;
    EXPECT_EQ(Self().cRetVal, 9) << x;
  }

  Set(kF0, 300);
  Set(kF1, 20);
  Set(kF2, 20);
  RunSelf(kOpSetMapCell, kF0, kMapEvent, kF1, kF2);
  EXPECT_EQ(MapCell(MapTable[0], 1, 1), 44);
  Set(kF1, 160);
  std::vector<uint8_t> before = MapTable[0].cells;
  RunSelf(kOpSetMapCell, kF0, kMapEvent, kF1, kF2);
  EXPECT_EQ(MapTable[0].cells, before);

  // By index: the value is var a4 when given, else the constant a3.
  Set(kF1, 12);
  RunSelf(kOpSetMapCellAtIndex, kMapEvent, kF1, 7, 0);
  EXPECT_EQ(MapCell(MapTable[0], 2, 1), 7);
  Set(kF2, 511);
  RunSelf(kOpSetMapCellAtIndex, kMapEvent, kF1, 7, kF2);
  EXPECT_EQ(MapCell(MapTable[0], 2, 1), 255);
  RunSelf(kOpSetMapCellAtIndex, kMapEvent, 0, 8, 0);  // slot 0 reads index 0
  EXPECT_EQ(MapCell(MapTable[0], 0, 0), 8);
  before = MapTable[0].cells;
  for (float index : {-1.0f, 80.0f, 1e12f}) {
    Set(kF1, index);
    RunSelf(kOpSetMapCellAtIndex, kMapEvent, kF1, 7, 0);
  }
  EXPECT_EQ(MapTable[0].cells, before);

  RunSelf(kOpGetMapSize, kMapEvent, kF0, kF1, kF2);
  EXPECT_EQ(Get(kF0), 10.0f);
  EXPECT_EQ(Get(kF1), 8.0f);
  EXPECT_EQ(Get(kF2), 16.0f);
}

TEST_F(MapCommands, ReplaceMapCellsChangesEveryCellOfTheNamedMap) {
  MapFileWriter big(20, 20);
  for (int32_t y = 0; y < 20; ++y) big.Cell(19, y, 3);
  E(21).kind = kKindMapLayer;
  E(21).b[0] = AddMap(big);
  Set(kF0, 3);
  Set(kF1, 260);
  BeginScriptFrame();
  RunSelf(kOpReplaceMapCells, 21, kF0, kF1);
  EXPECT_EQ(kScriptWorkPerFrame - ScriptWorkLeft, 20 * 20 / kPixelsPerWork) << "every cell's work";
  for (int32_t y = 0; y < 20; ++y) EXPECT_EQ(MapCell(MapTable[1], 19, y), 4) << y;
  EXPECT_EQ(MapCell(MapTable[0], 9, 0), 3);  // the other map is untouched
  // a1 0: the running event's own map; an old value outside 0..255 matches nothing.
  E(21).b[0] = 0;
  Set(kF0, 259, 21);
  Set(kF1, 260, 21);
  Run(kOpReplaceMapCells, 21, 0, kF0, kF1);
  EXPECT_EQ(MapCell(MapTable[1], 19, 0), 4);
  EXPECT_EQ(MapCell(MapTable[0], 4, 7), 3);
  Set(kF0, 3, 21);
  Run(kOpReplaceMapCells, 21, 0, kF0, kF1);
  EXPECT_EQ(MapCell(MapTable[0], 4, 7), 4);
  EXPECT_EQ(MapCell(MapTable[0], 0, 0), 4);
}

TEST_F(MapCommands, SlopeSnappingSetsFootOrHeadOntoTheLine) {
  // Cell value 9 at column 2, row 5 (x 32..47, y 80..95).
  struct Case {
    int32_t slot;
    float x, y;
    int32_t gradient, offset;
    float expectY;
    int32_t retVal;
  } cases[] = {
      // Foot centre at (40, 88): gradient 0, offset 0 puts the foot 0.5 above the cell's top.
      {kOpSnapToSlope, 32, 73, 0, 0, 64.5f, 1},
      {kOpSnapToSlope, 32, 72.5f, 0, 8, 72.5f, 0},  // already on the line
      {kOpSnapToSlope, 32, 60, 0, 0, 60, 0},        // probe above the cell
      // Rising to the right by 0.5 with offset 8: at x 40, 80 - 0.5 x 8 + 8 = 84.
      {kOpSnapToSlope, 32, 73, 50, 8, 68.5f, 1},
      // Uphill corner: the right foot (x 32 + 15 = 47) for a positive gradient, ...
      {kOpSnapToFloorSlopeCorner, 32, 73, 100, 16, 64.5f + 16 - 15, 1},
      // ... the left foot (x 20: column 1, no match) for a negative one.
      {kOpSnapToFloorSlopeCorner, 20, 73, -100, 16, 73, 0},
      {kOpSnapToFloorSlopeCorner, 32, 73, -100, 0, 64.5f, 1},
      // Ceiling at the head centre (40, 90): line 80 + 10 = 90, head 0.5 below it.
      {kOpSnapToCeilingSlope, 32, 85, 0, 10, 90.5f, 1},
      {kOpSnapToCeilingSlope, 32, 91, 0, 10, 91, 0},  // already lower
      // Downhill head corner: the left edge (x 32) for a positive gradient.
      {kOpSnapToCeilingSlopeCorner, 32, 85, 100, 10, 90.5f, 1},
      {kOpSnapToCeilingSlopeCorner, 32, 85, -100, 10, 90.5f + 15, 1},
  };
  for (const Case& c : cases) {
    Self().cXnpos = c.x;
    Self().cYnpos = c.y;
    Self().cYadd = 3;
    Self().cRetVal = 7;
    RunSelf(c.slot, kMapEvent, 9, c.gradient, c.offset);
    EXPECT_EQ(Self().cYnpos, c.expectY) << c.slot << " " << c.x << "," << c.y << " k " << c.gradient;
    EXPECT_EQ(Self().cRetVal, c.retVal) << c.slot << " " << c.x << "," << c.y << " k " << c.gradient;
    EXPECT_EQ(Self().cYadd, 3.0f);
  }
}

TEST_F(MapCommands, NoMapMeansNothingHappens) {
  MapTable.push_back(MapTable[0]);
  MapTable[1].tileSize = 0;
  Set(kF0, 3);
  Set(kF1, 20);
  Set(kF2, 20);
  Self().cXnpos = 500;  // outside every area
  const int32_t slots[] = {kOpActivateInsideMap, kOpStopOutsideMap, kOpEraseOutsideMap, kOpSetMapCellAtIndex,
                           kOpReplaceMapCells, kOpGetMapSize, kOpSnapToSlope, kOpSnapToCeilingSlope,
                           kOpSnapToFloorSlopeCorner, kOpSnapToCeilingSlopeCorner};
  // A map event of another kind, one naming no map, one of tile size 0, and no event.
  struct Setup {
    int32_t kind, map, event;
  } setups[] = {{kKindLayer, 0, kMapEvent}, {kKindMapLayer, 2, kMapEvent}, {kKindMapLayer, -1, kMapEvent},
                {kKindMapLayer, 1, kMapEvent}, {kKindMapLayer, 0, kEvents}};
  for (const Setup& s : setups) {
    E(kMapEvent).kind = s.kind;
    E(kMapEvent).b[0] = s.map;
    std::vector<MapRecord> maps = MapTable;
    for (int32_t slot : slots) {
      EventRecord before = Self();
      RunSelf(slot, s.event, kF0, kF1, kF2);
      EXPECT_TRUE(SameBytes(Self(), before)) << slot << " map " << s.map;
    }
    for (int32_t slot : {kOpGetMapCell, kOpSetMapCell}) {
      EventRecord before = Self();
      RunSelf(slot, kF0, s.event, kF1, kF2);
      EXPECT_TRUE(SameBytes(Self(), before)) << slot << " map " << s.map;
    }
    for (size_t m = 0; m < maps.size(); ++m) EXPECT_EQ(MapTable[m].cells, maps[m].cells) << s.map;
  }
}

TEST_F(MapCommands, EverySlotOfBothFamiliesIsFilled) {
  const int32_t slots[] = {kOpActivateInsideMap, kOpStopOutsideMap, kOpEraseOutsideMap, kOpSetMapCellAtIndex,
                           kOpGetMapCell, kOpSetMapCell, kOpReplaceMapCells, kOpGetMapSize, kOpSnapToSlope,
                           kOpSnapToCeilingSlope, kOpSnapToFloorSlopeCorner, kOpSnapToCeilingSlopeCorner,
                           kOpCollideWithMap, kOpCollideWithMapKeepVelocity, kOpBounceOffMap};
  for (int32_t s : slots) EXPECT_NE(CommandTable[s], CommandTable[kOpDoNothing]) << s;
}

}  // namespace
