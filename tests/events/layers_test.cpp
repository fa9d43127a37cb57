// Sprite layers and map layers: member order, scroll, zoom and clip of the
// sprite layers through a recording draw type, and tile maps drawn on the
// headless screen in both colour depths.
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "events/draw_type_fixture.h"
#include "events/layers.h"
#include "events/map_draw_table.h"
#include "gamedata/scene_resources.h"

namespace {

struct Drawn {
  int32_t e;
  float x, y, zoom;
  PixelRect clip;
};
std::vector<Drawn> drawnMembers;

void RecordDraw(int32_t e) {
  const EventRecord& r = Ev(e);
  drawnMembers.push_back({e, r.dXdwpos, r.dYdwpos, r.dZoom, ClipRect});
}

constexpr int32_t kEvents = 16;
constexpr int32_t kRecorded = 0;   // a 2D draw type
constexpr int32_t kRecorded3D = 35;
constexpr int32_t kIdle = 11;      // a move type that does nothing

class Layers : public DrawTypeTest {
 protected:
  void SetUp() override {
    DrawTypeTest::SetUp();
    SetEventKindTable();
    SetMoveTypeTable();
    SetMapDrawTable();
    AllocateEventTable(kEvents);
    EventHeader.layerFirst = 0;
    EventHeader.layerCount = kEvents;
    EventHeader.passCount = 0;
    SetView(0, 0, kW, kH);
    skipDraw = 0;
    drawnMembers.clear();
    DrawTypeTable[kRecorded] = RecordDraw;
    DrawTypeTable[kRecorded3D] = RecordDraw;
  }
  void TearDown() override {
    MapTable.clear();
    skipDraw = 0;
    minFilterMode = magFilterMode = 1;
    DrawTypeTest::TearDown();
  }

  static void SetView(int32_t l, int32_t t, int32_t r, int32_t b) {
    EventTrailer.viewClip[0] = l;
    EventTrailer.viewClip[1] = t;
    EventTrailer.viewClip[2] = r;
    EventTrailer.viewClip[3] = b;
    voDraw::SetClipRect(l, t, r, b);
  }
  static EventRecord& Running(int32_t i, int32_t kind, int32_t layer) {
    EventRecord& r = Ev(i);
    r = EventRecord{};
    r.kind = kind;
    r.cNowSt = kStateRunning;
    r.moveType = kIdle;
    r.cScrCnt = 1;
    r.dLayer = layer;
    r.dZoom = 100.0f;
    return r;
  }
  static EventRecord& Member(int32_t i, int32_t layer, float x = 0, float y = 0) {
    EventRecord& r = Running(i, kKindSprite, layer);
    r.cXnpos = x;
    r.cYnpos = y;
    r.dDrawFn = kRecorded;
    return r;
  }
  static std::vector<int32_t> Order() {
    std::vector<int32_t> order;
    for (const Drawn& d : drawnMembers) order.push_back(d.e);
    return order;
  }
};

TEST_P(Layers, IndexLayerDrawsItsRunningSpritesOfTheLayerRange) {
  EventHeader.layerCount = 8;
  Running(7, kKindLayer, 2);
  Member(0, 2);
  Member(6, 2);
  Member(3, 2);
  Member(4, 1);                             // another layer
  Member(5, 2).cNowSt = kStateStopped;      // not running
  Running(1, kKindPath, 2);                 // not a sprite
  Member(12, 2);                            // outside the layer range
  UpdateLayer(7);
  EXPECT_EQ(Order(), (std::vector<int32_t>{0, 3, 6}));

  // Stopped, or in a frame whose drawing is skipped: nothing is drawn.
  drawnMembers.clear();
  skipDraw = 1;
  UpdateLayer(7);
  skipDraw = 0;
  Ev(7).cNowSt = kStateStopped;
  UpdateLayer(7);
  EXPECT_TRUE(drawnMembers.empty());
}

TEST_P(Layers, SortedLayersDrawInAscendingKeysKeepingIndexOrderForTies) {
  struct Key {
    int32_t e;
    float y, z;
    int32_t foot;
  };
  const Key members[] = {{0, -50, -5, 0},  // event 0 is never drawn by a sorted layer
                            {1, 10.9f, 3, 5},   // foot 15
                            {2, 10.2f, 1, 5},   // foot 15: ties with 1
                            {3, 5, 2, 3},       // foot 8
                            {4, -0.5f, 1, 0}};  // foot 0 (truncated toward zero)
  for (int32_t kind : {kKindDepthSortedLayer, kKindYSortedLayer}) {
    drawnMembers.clear();
    Running(10, kind, 1);
    for (const Key& m : members) {
      EventRecord& r = Member(m.e, 1, 0, m.y);
      r.cZnpos = m.z;
      r.cHitY2 = m.foot;
      r.sortNext = m.e == 1 ? 1 : 99;  // stale links do not matter
    }
    UpdateEvents();  // through the kind table
    const std::vector<int32_t> expected =
        kind == kKindDepthSortedLayer ? std::vector<int32_t>{2, 4, 3, 1} : std::vector<int32_t>{4, 3, 1, 2};
    EXPECT_EQ(Order(), expected) << kind;
    for (int32_t e = 1; e <= 4; ++e) EXPECT_EQ(Ev(e).sortNext, 0) << kind << ": " << e;
  }
}

// The sorted list built by its own steps: each member in index order goes
// before the first listed one whose key is strictly greater.
template <typename Greater>
std::vector<int32_t> InsertionOrder(const std::vector<int32_t>& members, Greater greater) {
  std::vector<int32_t> list;
  for (int32_t i : members) {
    auto at = list.begin();
    while (at != list.end() && !greater(*at, i)) ++at;
    list.insert(at, i);
  }
  return list;
}

TEST(SortedLayers, DrawOrderMatchesTheInsertionStepsOverRandomKeys) {
  ResetEngineState();
  SetEventKindTable();
  SetMoveTypeTable();
  constexpr int32_t kCount = 600;
  AllocateEventTable(kCount);
  EventHeader.layerFirst = 0;
  EventHeader.layerCount = kCount;
  DrawTypeTable[kRecorded] = RecordDraw;
  std::mt19937 random(21);
  // Few distinct keys make many ties; both zeros tie with each other.
  const float depths[] = {-0.0f, 0.0f, 1.5f, -1.5f, 3e38f, -3e38f, 1e-45f, -1e-45f, 7.0f, -2.25f};
  for (int32_t round = 0; round < 40; ++round) {
    const int32_t layer = 1 + round % 3;
    const int32_t kind = round % 2 ? kKindDepthSortedLayer : kKindYSortedLayer;
    std::vector<int32_t> members;
    for (int32_t i = 1; i < kCount; ++i) {
      EventRecord& r = Ev(i);
      r = EventRecord{};
      r.kind = random() % 8 ? kKindSprite : kKindPath;
      r.cNowSt = random() % 8 ? kStateRunning : kStateStopped;
      r.dLayer = 1 + static_cast<int32_t>(random() % 3);
      r.dDrawFn = kRecorded;
      r.moveType = kIdle;
      r.cScrCnt = 1;
      const bool few = round < 20;
      // Some rounds hold NaN depths, which have no order: the steps still decide.
      const bool nan = round % 5 == 4 && random() % 16 == 0;
      r.cZnpos = nan ? std::numeric_limits<float>::quiet_NaN() : few ? depths[random() % 10] : std::uniform_real_distribution<float>(-1e4f, 1e4f)(random);
      r.cYnpos = few ? static_cast<float>(static_cast<int32_t>(random() % 9) - 4) * 0.7f
                     : std::uniform_real_distribution<float>(-3e9f, 3e9f)(random);
      r.cHitY2 = few ? static_cast<int32_t>(random() % 5) - 2 : static_cast<int32_t>(random());
      r.sortNext = static_cast<int32_t>(random() % kCount);  // stale links do not matter
      if (r.kind == kKindSprite && r.cNowSt == kStateRunning && r.dLayer == layer) members.push_back(i);
    }
    EventRecord& l = Ev(0);
    l = EventRecord{};
    l.kind = kind;
    l.cNowSt = kStateRunning;
    l.moveType = kIdle;
    l.dLayer = layer;
    const auto foot = [](int32_t i) { return int64_t{static_cast<int32_t>(Ev(i).cYnpos)} + Ev(i).cHitY2; };
    const std::vector<int32_t> expected =
        kind == kKindDepthSortedLayer
            ? InsertionOrder(members, [](int32_t a, int32_t b) { return Ev(a).cZnpos > Ev(b).cZnpos; })
            : InsertionOrder(members, [&](int32_t a, int32_t b) { return foot(a) > foot(b); });
    drawnMembers.clear();
    if (kind == kKindDepthSortedLayer)
      UpdateDepthSortedLayer(0);
    else
      UpdateYSortedLayer(0);
    std::vector<int32_t> order;
    for (const Drawn& d : drawnMembers) order.push_back(d.e);
    ASSERT_EQ(order, expected) << "round " << round;
    for (int32_t i : members) ASSERT_EQ(Ev(i).sortNext, 0) << "round " << round << ": " << i;
  }
  ResetEngineState();
}

TEST_P(Layers, MembersAreScrolledInWholePixelsRoundedDown) {
  struct Case {
    float scroll, x;
    float drawn;
  } cases[] = {{0, 10, 10}, {-0.5f, 10, 11}, {3.7f, 10, 7}, {3, 2, -1.999f}};
  for (const Case& c : cases) {
    drawnMembers.clear();
    EventRecord& layer = Running(7, kKindLayer, 1);
    layer.cXnpos = layer.cYnpos = c.scroll;
    layer.dZoom = 300.0f;  // not for 2D members
    Member(3, 1, c.x, c.x);
    UpdateLayer(7);
    ASSERT_EQ(drawnMembers.size(), 1u);
    EXPECT_FLOAT_EQ(drawnMembers[0].x, c.drawn) << c.scroll << " " << c.x;
    EXPECT_FLOAT_EQ(drawnMembers[0].y, c.drawn) << c.scroll << " " << c.x;
    EXPECT_FLOAT_EQ(drawnMembers[0].zoom, 100.0f);
  }
}

TEST_P(Layers, ThreeDMembersTakeTheLayerZoomAboutItsCentre) {
  for (int32_t fallSp : {0, 1}) {
    drawnMembers.clear();
    EventRecord& layer = Running(7, kKindLayer, 1);
    layer.dZoom = 200.0f;
    layer.cCentX = 32;
    layer.cCentY = 24;
    layer.dFallSp = fallSp;
    EventRecord& m = Member(3, 1, 42, 24);
    m.dDrawFn = kRecorded3D;
    m.dZoom = 50.0f;
    UpdateLayer(7);
    ASSERT_EQ(drawnMembers.size(), 1u);
    EXPECT_FLOAT_EQ(drawnMembers[0].zoom, 100.0f);  // 50 x 2 while drawn
    // Positions scale by the layer zoom, or with dFallSp by the member's new zoom.
    EXPECT_FLOAT_EQ(drawnMembers[0].x, fallSp ? 42.0f : 52.0f);
    EXPECT_FLOAT_EQ(drawnMembers[0].y, 24.0f);
    EXPECT_FLOAT_EQ(Ev(3).dZoom, 50.0f);
  }
}

TEST_P(Layers, ALayerClipsItsMembersWithinTheViewOnlyWhileItDraws) {
  SetView(2, 2, 60, 44);
  struct Case {
    int32_t clipOn;
    PixelRect rect, during;
  } cases[] = {{0, {5, 6, 30, 40}, {2, 2, 60, 44}},
               {1, {5, 6, 30, 40}, {5, 6, 30, 40}},
               {1, {-10, -10, 100, 100}, {2, 2, 60, 44}}};
  for (const Case& c : cases) {
    drawnMembers.clear();
    EventRecord& layer = Running(7, kKindLayer, 1);
    layer.dDwType = c.clipOn;
    layer.dDrawX1 = c.rect.left;
    layer.dDrawY1 = c.rect.top;
    layer.dDrawX2 = c.rect.right;
    layer.dDrawY2 = c.rect.bottom;
    Member(3, 1);
    UpdateLayer(7);
    ASSERT_EQ(drawnMembers.size(), 1u);
    EXPECT_PRED2(SameRect, drawnMembers[0].clip, c.during) << RectText(drawnMembers[0].clip);
    EXPECT_PRED2(SameRect, ClipRect, (PixelRect{2, 2, 60, 44})) << RectText(ClipRect);
  }
}

// Map layers: a 4 x 3 map of 8-pixel tiles, two tiles per row of a 16 x 16
// tile image (tiles 1 to 3 in three colours, pixel (0, 0) of tile 1 black,
// the colour key), border cell 2.
class MapLayers : public Layers {
 protected:
  static constexpr int32_t kTile = kTestMapTile;
  static constexpr int32_t kMap = 1;
  static constexpr uint32_t kBackground = 0x00203040;
  static constexpr const uint8_t (&kCells)[3][4] = kTestMapCells;

  void SetUp() override {
    Layers::SetUp();
    const int32_t image = MakeImage(16, 16, [](int32_t x, int32_t y) {
      const int32_t tile = x / kTile + y / kTile * 2;
      return x % kTile == 0 && y % kTile == 0 && tile == 1 ? Pixel(0) : TileColour(tile);
    });
    SetSceneImages({image}, {image});
    MapTable.assign(2, MapRecord{});
    MapTable[kMap] = TestMap(2);
    EventRecord& layer = Running(1, kKindMapLayer, 0);
    layer.b[0] = kMap;
  }

  static uint32_t TileColour(int32_t tile) {
    const uint32_t colours[4] = {0x00102030, 0x000000F0, 0x0000F000, 0x00F00000};
    return Pixel(colours[tile & 3]);
  }
  // The map cell under map pixel (x, y); the border cell outside.
  static int32_t CellAt(int64_t x, int64_t y) {
    const int64_t j = x >= 0 ? x / kTile : (x - kTile + 1) / kTile, i = y >= 0 ? y / kTile : (y - kTile + 1) / kTile;
    if (j < 0 || i < 0 || j >= 4 || i >= 3) return 2;
    return kCells[i][j];
  }
  // What a map scrolled by whole pixels (sx, sy) shows at screen pixel (x, y).
  static uint32_t Expected(int32_t x, int32_t y, int32_t sx, int32_t sy, bool keyed) {
    const int32_t c = CellAt(int64_t{x} + sx, int64_t{y} + sy);
    if (c == 0) return Pixel(kBackground);
    const auto inTile = [](int32_t v) { return (v % kTile + kTile) % kTile; };
    const bool corner = inTile(x + sx) == 0 && inTile(y + sy) == 0;
    if (c == 1 && corner) return keyed ? Pixel(kBackground) : Pixel(0);
    return TileColour(c);
  }
  // Draws map layer 1 scrolled to (x, y) on the background.
  static void DrawMap(float x, float y) {
    Ev(1).cXnpos = x;
    Ev(1).cYnpos = y;
    FillSurface(BackBuffer, nullptr, Pixel(kBackground));
    UpdateMapLayer(1);
  }
  // The first screen pixel that differs from the expectation, as text; empty when none.
  static std::string Mismatch(int32_t sx, int32_t sy, bool keyed, const PixelRect& area) {
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        const uint32_t want = inside ? Expected(x, y, sx, sy, keyed) : Pixel(kBackground);
        if (At(x, y) != want) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    return "";
  }
  bool Blank() const { return Mismatch(0, 0, true, PixelRect{0, 0, 0, 0}).empty(); }
};

TEST_P(MapLayers, TilesAreDrawnScrolledWithTheBorderCellAroundTheMap) {
  struct Case {
    float x, y;
    int32_t sx, sy;  // the whole-pixel scroll drawn
  } cases[] = {{0, 0, 0, 0}, {20, 0, 20, 0}, {-5, -3, -5, -3}, {20.7f, 3.2f, 20, 3}, {-4.5f, 0, -5, 0}, {100, 13, 100, 13}};
  for (const Case& c : cases) {
    DrawMap(c.x, c.y);
    EXPECT_EQ(Mismatch(c.sx, c.sy, true, {0, 0, kW, kH}), "") << c.x << ", " << c.y;
  }
}

TEST_P(MapLayers, ScrolledByTwentyTheFirstCellsGiveOffsetFourAndColumnZero) {
  // Tile 16 of a 32 x 16 image: column 0 at -20, column 1 at -4.
  std::vector<MapDrawHandler> saved(std::begin(MapDrawTable), std::end(MapDrawTable));
  static int32_t seen[3];
  MapDrawTable[0] = [](int32_t, int32_t offX, int32_t, int64_t firstCol, int64_t, int32_t, int32_t, int32_t,
                       int32_t) {
    seen[0] = offX;
    seen[1] = static_cast<int32_t>(firstCol);
    seen[2] = 1;
  };
  MapTable[kMap].tileSize = 16;
  DrawMap(20, 0);
  std::copy(saved.begin(), saved.end(), MapDrawTable);
  EXPECT_EQ(seen[2], 1);
  EXPECT_EQ(seen[0], 4);
  EXPECT_EQ(seen[1], 0);
}

TEST_P(MapLayers, MapDrawTypesKeyedOpaqueAlternatingOrNothing) {
  enum Kind { Keyed, Opaque, Nothing };
  struct Case {
    int32_t type;
    Kind odd, even;  // with dHalfAB 1 and 0
  } cases[] = {{0, Keyed, Keyed},   {1, Opaque, Opaque},   {2, Keyed, Keyed},    {3, Keyed, Keyed},
               {4, Keyed, Keyed},   {5, Keyed, Keyed},     {6, Nothing, Nothing}, {7, Keyed, Nothing},
               {8, Nothing, Keyed}, {9, Keyed, Keyed},     {10, Nothing, Nothing}, {-1, Nothing, Nothing}};
  for (const Case& c : cases) {
    for (int32_t half : {1, 0}) {
      dHalfAB = half;
      Ev(1).dDrawFn = c.type;
      DrawMap(0, 0);
      const Kind kind = half ? c.odd : c.even;
      if (kind == Nothing)
        EXPECT_TRUE(Blank()) << c.type << " " << half;
      else
        EXPECT_EQ(Mismatch(0, 0, kind == Keyed, {0, 0, kW, kH}), "") << c.type << " " << half;
    }
  }
}

TEST_P(MapLayers, AClippedMapLayerDrawsOnlyInsideItsRectangle) {
  SetView(0, 0, 60, 44);
  EventRecord& layer = Ev(1);
  layer.dDwType = 1;
  layer.dDrawX1 = 10;
  layer.dDrawY1 = 5;
  layer.dDrawX2 = 100;  // cut by the view
  layer.dDrawY2 = 30;
  DrawMap(20, 0);
  EXPECT_EQ(Mismatch(20, 0, true, {10, 5, 60, 30}), "");
  EXPECT_PRED2(SameRect, ClipRect, (PixelRect{0, 0, 60, 44})) << RectText(ClipRect);
}

TEST_P(MapLayers, MapsThatCannotBeDrawnDrawNothing) {
  struct Case {
    const char* what;
    void (*spoil)();
  } cases[] = {
      {"map number past the table", [] { Ev(1).b[0] = 2; }},
      {"negative map number", [] { Ev(1).b[0] = -1; }},
      {"tile size 0", [] { MapTable[kMap].tileSize = 0; }},
      {"no tiles per row", [] { MapTable[kMap].tilesPerRow = 0; }},
      {"no tile image", [] { MapTable[kMap].tileImage = 5; }},
  };
  for (const Case& c : cases) {
    const MapRecord kept = MapTable[kMap];
    c.spoil();
    DrawMap(0, 0);
    EXPECT_TRUE(Blank()) << c.what;
    MapTable[kMap] = kept;
    Ev(1).b[0] = kMap;
  }
  // Cells whose tile lies outside the tile image are left out; the rest is drawn.
  MapTable[kMap].cells[0] = 9;  // tile row 4 of a 2-row image
  MapTable[kMap].borderCell = 200;
  DrawMap(0, 0);
  EXPECT_EQ(At(4, 4), Pixel(kBackground));
  EXPECT_EQ(At(12, 4), TileColour(2));
  EXPECT_EQ(At(40, 40), Pixel(kBackground));
}

TEST_P(MapLayers, TheThreeDFormRefusesAZoomOfZeroOrLessOrNaN) {
  Ev(1).dDrawFn = 4;
  Ev(1).dWaveWt = 1;
  for (float zoom : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    minFilterMode = 7;
    Ev(1).dZoom = zoom;
    DrawMap3D(1, 0, 0, -1, -1, 0, 0, kW, kH);
    EXPECT_EQ(minFilterMode, 7) << zoom;
  }
  Ev(1).dZoom = 100.0f;
  DrawMap3D(1, 0, 0, -1, -1, 0, 0, kW, kH);
  EXPECT_EQ(minFilterMode, 2);
  EXPECT_EQ(magFilterMode, 1);
  // With 3D on the table holds the 3D form for types 4 and 5, else the 2D one.
  Draw3DOn = true;
  SetMapDrawTable();
  Draw3DOn = false;
  EXPECT_EQ(MapDrawTable[4], DrawMap3D);
  EXPECT_EQ(MapDrawTable[5], DrawMap3D);
  SetMapDrawTable();
  EXPECT_EQ(MapDrawTable[4], DrawMapLayer);
}

INSTANTIATE_TEST_SUITE_P(Depths, Layers, ::testing::Values(16, 32));
INSTANTIATE_TEST_SUITE_P(Depths, MapLayers, ::testing::Values(16, 32));

}  // namespace
