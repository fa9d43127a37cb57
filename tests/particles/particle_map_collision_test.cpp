#include "particles/particle_map_collision.h"

#include "gamedata/scene_resources.h"
#include "particles/particle_fixture.h"
#include "support/game_data_writer.h"

namespace {

constexpr int32_t kEmitter = 3;
constexpr int32_t kMapLayer = 5;
constexpr int32_t kHit = 7;

// Emitter 3 with a 4-slot ring colliding with map 0 (16-pixel tiles) of map
// layer 5: solid cells of value 1, restitution 50, friction 20.
class ParticleMapTest : public ParticleFixture {
 protected:
  void SetUp() override {
    ParticleFixture::SetUp();
    EmitterRecord& em = MakeEmitter(kEmitter, 4, 2);
    em.mapEvent = kMapLayer;
    em.solidLow = em.solidHigh = 1;
    em.restitution = 50;
    em.friction = 20;
    E(kMapLayer).kind = kKindMapLayer;
    E(kMapLayer).b[0] = 0;
  }
  void TearDown() override {
    MapTable.clear();
    ParticleFixture::TearDown();
  }
  static void AddMap(const MapFileWriter& w) {
    std::vector<uint8_t> bytes = w.Bytes();
    MapTable.push_back(ParseMapFile(bytes.data(), bytes.size()));
  }
  // A 10 x 10 map whose row `row` is solid in every column.
  static MapFileWriter SolidRow(int32_t row, uint8_t value = 1) {
    MapFileWriter w(10, 10);
    for (int32_t x = 0; x < 10; ++x) w.Cell(x, row, value);
    return w;
  }
  // Moves slot 0 from (ox, oy) to (x, y) with velocity (vx, vy), then collides it.
  static ParticleSlot& MoveAndCollide(float ox, float oy, float x, float y, float vx, float vy) {
    ParticleSlot& p = Place(kEmitter, 0, x, y);
    p.vx = vx;
    p.vy = vy;
    p.speed = 3.0f;
    CollideParticleMap(kEmitter, 0, ox, oy);
    return p;
  }
};

}  // namespace

TEST_F(ParticleMapTest, FallingOntoASolidRowStopsAboveItWithHalfItsSpeedReversed) {
  AddMap(SolidRow(5));
  AllocEmitterBuffers();
  ParticleSlot& p = MoveAndCollide(8.0f, 76.0f, 8.0f, 79.0f, 1.0f, 3.0f);
  EXPECT_FLOAT_EQ(p.y, 78.5f);
  EXPECT_FLOAT_EQ(p.vy, -1.5f);
  EXPECT_FLOAT_EQ(p.vx, 0.8f);
  EXPECT_EQ(p.age, 2);
  EXPECT_EQ(p.angle, static_cast<float>(AngleOfOrDefault(0.8f, -1.5f, 0)));
}

TEST_F(ParticleMapTest, SidesAndCorners) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> solid;  // cells (col, row)
    float ox, oy, x, y, vx, vy;
    float wantX, wantY;
    int32_t wantAge;
  } cases[] = {
      // Already overlapping in the previous frame: no side, no push-out.
      {"overlapping", {{0, 5}}, 8, 79, 8, 80, 0, 1, 8, 80, 2},
      // Only the corner cell is solid and |vx| = |vy|: the vertical side.
      {"corner", {{1, 1}}, 14, 14, 17, 17, 3, 3, 17, 14.5f, 2},
      // |vx| < |vy|: the horizontal side.
      {"steep corner", {{1, 1}}, 14, 13, 17, 17, 3, 4, 14.5f, 17, 2},
      // Moving right into a solid cell: flush with the cell edge less half a pixel.
      {"right", {{1, 0}}, 13, 8, 16, 8, 3, 0, 14.5f, 8, 2},
      // Moving up into a solid cell: flush with its bottom edge.
      {"above", {{0, 0}}, 8, 18, 8, 15, 0, -3, 8, 17, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapTable.clear();
    MapFileWriter w(10, 10);
    for (auto [x, y] : c.solid) w.Cell(x, y, 1);
    AddMap(w);
    FreeEmitterBuffers();
    AllocEmitterBuffers();
    ParticleSlot& p = MoveAndCollide(c.ox, c.oy, c.x, c.y, c.vx, c.vy);
    EXPECT_FLOAT_EQ(p.x, c.wantX);
    EXPECT_FLOAT_EQ(p.y, c.wantY);
    EXPECT_EQ(p.age, c.wantAge);
  }
}

TEST_F(ParticleMapTest, SolidRangeAndAttributeMode) {
  // solidLow 5, solidHigh 2: the range is the single value 5.
  Em(kEmitter).solidLow = 5;
  Em(kEmitter).solidHigh = 2;
  AddMap(SolidRow(5, 2));
  AllocEmitterBuffers();
  EXPECT_FLOAT_EQ(MoveAndCollide(8, 76, 8, 79, 0, 3).y, 79.0f);
  MapTable.clear();
  AddMap(SolidRow(5, 5));
  EXPECT_FLOAT_EQ(MoveAndCollide(8, 76, 8, 79, 0, 3).y, 78.5f);
  // Both 0 on a map without attributes: value 0 is solid.
  Em(kEmitter).solidLow = Em(kEmitter).solidHigh = 0;
  MapTable.clear();
  AddMap(SolidRow(5, 1));
  EXPECT_FLOAT_EQ(MoveAndCollide(8, 62, 8, 65, 0, 3).y, 62.5f);
  // Both 0 on a map with attributes: the attribute kinds decide.
  MapTable.clear();
  MapFileWriter w = SolidRow(5, 9);
  w.Attribute(9, kMapAttributeSolid);
  AddMap(w);
  EXPECT_FLOAT_EQ(MoveAndCollide(8, 76, 8, 79, 0, 3).y, 78.5f);
}

TEST_F(ParticleMapTest, FloorSlopes) {
  // Value 3 is a floor rising one pixel in two, 8 pixels below its cell's top at the left edge.
  MapFileWriter w(10, 10);
  w.Cell(1, 5, 3).Attribute(3, kMapAttributeFloorSlope, -1, 2, 8.0f);
  AddMap(w);
  Em(kEmitter).solidLow = Em(kEmitter).solidHigh = 0;
  Em(kEmitter).mapReaction = 1;
  AllocEmitterBuffers();
  // Surface at x = 20: -0.5 x 4 + 8 + 80 = 86; the particle's bottom (y + 1) is below it.
  ParticleSlot& p = MoveAndCollide(20, 84, 20, 87, 0, 3);
  EXPECT_FLOAT_EQ(p.y, 84.5f);
  EXPECT_EQ(p.age, -1);  // the slope counts as a contact
  // A surface below the particle leaves it alone and clears the bit: no reaction.
  ParticleSlot& q = MoveAndCollide(20, 80, 20, 81, 0, 1);
  EXPECT_FLOAT_EQ(q.y, 81.0f);
  EXPECT_EQ(q.age, 2);
}

TEST_F(ParticleMapTest, ASlopeBounceMirrorsTheEntryVelocityAtTheSurface) {
  // A particle at x 20 (column 1) falling with (2, 4) into the slope cell
  // (1, 5); restitution 0.5, friction factor 0.8. r reflects (2, 4) about the
  // slope vector (den, num): r = v - 2 (v . n) n with n = (den, num) / |.|;
  // then vx = -r.x x 0.8, vy = -r.y x 0.5.
  struct Case {
    const char* surface;
    int32_t num, den;
    float offset;
    float wantY, wantVx, wantVy;
  } cases[] = {
      // Flat at 88: r = (-2, 4); the fall turns up, the run keeps its way.
      {"flat", 0, 1, 8.0f, 86.5f, 1.6f, -2.0f},
      // Falling away to the right, at 84 under x 20: r = (-4, -2); thrown right and down along it.
      {"down to the right", 1, 1, 0.0f, 82.5f, 3.2f, 1.0f},
      // Rising to the right, at 84: r = (4, 2); thrown back left and up.
      {"up to the right", -1, 1, 8.0f, 82.5f, -3.2f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surface);
    MapTable.clear();
    MapFileWriter w(10, 10);
    w.Cell(1, 5, 3).Attribute(3, kMapAttributeFloorSlope, c.num, c.den, c.offset);
    AddMap(w);
    Em(kEmitter).solidLow = Em(kEmitter).solidHigh = 0;
    FreeEmitterBuffers();
    AllocEmitterBuffers();
    ParticleSlot& p = MoveAndCollide(20, 84, 20, 87, 2.0f, 4.0f);
    EXPECT_FLOAT_EQ(p.y, c.wantY);
    EXPECT_NEAR(p.vx, c.wantVx, 1e-5);
    EXPECT_NEAR(p.vy, c.wantVy, 1e-5);
    EXPECT_EQ(p.age, 2);
  }
}

TEST_F(ParticleMapTest, SlopeLookupsStayInsideTheMapAndNeedADenominator) {
  Em(kEmitter).solidLow = Em(kEmitter).solidHigh = 0;
  Em(kEmitter).mapReaction = 1;
  AllocEmitterBuffers();
  // Denominator 0: no slope; the bit stays set and the reaction runs.
  MapFileWriter w(2, 2);
  w.Cell(1, 1, 3).Attribute(3, kMapAttributeFloorSlope, 1, 0, 0.0f);
  AddMap(w);
  ParticleSlot& p = MoveAndCollide(20, 20, 20, 22, 0, 2);
  EXPECT_FLOAT_EQ(p.y, 22.0f);
  EXPECT_EQ(p.age, -1);
  // The box reaches the slope cell while the centre lies beyond the map's
  // right edge: the slope column is outside, so no slope is read.
  MapTable.clear();
  MapFileWriter flat(2, 2);
  flat.Cell(1, 1, 3).Attribute(3, kMapAttributeFloorSlope, 0, 1, 0.0f);
  AddMap(flat);
  ParticleSlot& q = MoveAndCollide(32.5f, 20, 32.5f, 21, 0, 1);
  EXPECT_FLOAT_EQ(q.x, 32.5f);
  EXPECT_FLOAT_EQ(q.y, 21.0f);
  // Inside the map the same slope pushes it up onto the surface at y 16.
  EXPECT_FLOAT_EQ(MoveAndCollide(20, 18, 20, 21, 0, 3).y, 14.5f);
}

TEST_F(ParticleMapTest, ReactionsFireOnlyRealEmitters) {
  AddMap(SolidRow(5));
  EmitterRecord& hit = MakeEmitter(kHit, 8, 0);
  hit.particleLife = 10;
  hit.burstCount = 0;
  Em(kEmitter).hitEmitter = kHit;
  Em(kEmitter).hitCount = 2;
  Em(kEmitter).hitFlags = 3;
  Em(kEmitter).mapReaction = 3;
  AllocEmitterBuffers();
  ParticleSlot& p = MoveAndCollide(8, 76, 8, 79, 0, 3);
  EXPECT_EQ(p.age, 2);  // lives on
  EXPECT_EQ(hit.liveCount, 2);
  EXPECT_EQ(hit.emitX, 8);
  EXPECT_EQ(hit.emitY, 78);
  EXPECT_EQ(hit.emitAngle, AngleOf(0.0, -1.5));
  EXPECT_EQ(hit.emitSpeed, 300);
  // Reaction 4 with a hit event that is no emitter: killed, nothing fired.
  Em(kEmitter).mapReaction = 4;
  E(kHit).kind = kKindSprite;
  EXPECT_EQ(MoveAndCollide(8, 76, 8, 79, 0, 3).age, -1);
  EXPECT_EQ(hit.liveCount, 2);
}

TEST_F(ParticleMapTest, UnusableMapOrSlotDoesNothing) {
  AddMap(SolidRow(5));
  AllocEmitterBuffers();
  E(kMapLayer).b[0] = 7;  // no such map
  EXPECT_FLOAT_EQ(MoveAndCollide(8, 76, 8, 79, 0, 3).y, 79.0f);
  E(kMapLayer).b[0] = 0;
  CollideParticleMap(kEmitter, 4, 0, 0);
  CollideParticleMap(kEmitter, -1, 0, 0);
  CollideParticleMap(999, 0, 0, 0);
}
