/*
 * Pushes a moved particle out of the solid cells its box now covers, bounces it and runs the
 * emitter's reaction. The box before the move tells from which side a cell was entered, so callers
 * must pass the position from just before the move. Contacts are gathered as bits over the covered
 * cells, then sides are resolved, then slopes at the corrected position, and last come heading and
 * reaction. Collision carries the map, the slot and the damping factors of one call, and its
 * methods write straight into the ring slot.
 */
#include "particles/particle_map_collision.h"

#include <algorithm>
#include <cstdlib>

#include "common/trunc.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "events/vec2.h"
#include "gamedata/map_cells.h"
#include "particles/emission.h"
#include "particles/emitter_buffers.h"
#include "particles/emitter_record.h"

namespace {

// The particle's box relative to its position.
struct Box {
  float x1, y1, x2, y2;
};

Box ParticleBox(const EmitterRecord& em) {
  if (IsTemplateRenderer(em.particleRenderer)) {
    if (const EventRecord* t = FindEvent(em.templateEvent))
      return {static_cast<float>(int64_t(t->cHitX1) - t->cCentX), static_cast<float>(int64_t(t->cHitY1) - t->cCentY),
              static_cast<float>(int64_t(t->cHitX2) - t->cCentX), static_cast<float>(int64_t(t->cHitY2) - t->cCentY)};
  }
  return {-1.0f, -1.0f, 1.0f, 1.0f};
}

struct CellRange {
  int64_t x1, y1, x2, y2;
};

CellRange CellsUnder(const MapRecord& map, const Box& box, float x, float y) {
  return {MapCellOfPixel(map, x + box.x1), MapCellOfPixel(map, y + box.y1), MapCellOfPixel(map, x + box.x2),
          MapCellOfPixel(map, y + box.y2)};
}

struct Collision {
  const MapRecord& map;
  EmitterRecord& em;
  ParticleSlot& p;
  Box box;
  CellRange old;
  float ts;
  float restitution;  // e
  // Share of the speed kept along the surface: a friction of 25 gives 0.75.
  float keep;         // friction factor f
  int32_t low, high;
  // True when the map uses attributes and the solid range is 0 to 0; cell values are then not
  // compared with the range.
  bool attributeMode;

  // A cell that blocks in the corner tests: a value in the solid range, or a solid attribute.
  bool Blocks(int64_t col, int64_t row) const {
    const int32_t v = MapCellValue(map, col, row);
    return (!attributeMode && v >= low && v <= high) || MapCellKind(map, col, row) == kMapAttributeSolid;
  }

  // Takes a single side bit and puts the box back against the edge of the cells it covered before.
  // With tile size 32, an old bottom row 3 and a box.y2 of 1, a hit below gives y = 128 - 1 - 0.5
  // = 126.5; the half pixel keeps the bottom edge inside row 3.
  void Resolve(int32_t side) {
    switch (side) {
      case kMapSideAbove:
        p.y = static_cast<float>(int64_t(map.tileSize) * old.y1) - box.y1;
        p.vy = -restitution * p.vy;
        break;
      case kMapSideRight:
        p.x = static_cast<float>(static_cast<double>((old.x2 + 1) * map.tileSize) - box.x2 - 0.5);
        p.vx = -restitution * p.vx;
        break;
      case kMapSideBelow:
        p.y = static_cast<float>(static_cast<double>((old.y2 + 1) * map.tileSize) - box.y2 - 0.5);
        p.vy = -restitution * p.vy;
        break;
      case kMapSideLeft:
        p.x = static_cast<float>(int64_t(map.tileSize) * old.x1) - box.x1;
        p.vx = -restitution * p.vx;
        break;
    }
  }

  // The slope surface of cell (col, row) at x, when it has the attribute
  // `kind` and a slope (a denominator of 0 is none; cells outside the map
  // have none).
  bool SlopeAt(int64_t col, int64_t row, int32_t kind, float x, float* surface) const {
    if (!IsMapCell(map, col, row) || MapCellKind(map, col, row) != kind) return false;
    const MapAttribute& a = map.attributes[MapCellValue(map, col, row)];
    if (a.denominator == 0) return false;
    // With gradient 1/2, offset 0 and tile size 32, cell (2, 3) has its surface at 104 for x = 80:
    // 0.5 * (80 - 64) + 96.
    const float gradient = static_cast<float>(a.numerator) / static_cast<float>(a.denominator);
    *surface = gradient * (x - static_cast<float>(col * map.tileSize)) + a.offset +
               static_cast<float>(row * map.tileSize);
    return true;
  }

  // The entry velocity mirrored at the slope surface, damped.
  void SlopeBounce(int64_t col, int64_t row, float vx0, float vy0) {
    // Needs a cell that SlopeAt has accepted, as nothing is checked again. Working from the entry
    // velocity replaces whatever a side push did to the velocity earlier.
    const MapAttribute& a = map.attributes[MapCellValue(map, col, row)];
    Vec2 pos, vel;
    ReflectVelocity({0.0f, 0.0f}, {vx0, vy0}, 1.0f, 1.0f,
                    {static_cast<float>(a.denominator), static_cast<float>(a.numerator)}, &pos, &vel);
    p.vx = -vel.x * keep;
    p.vy = -vel.y * restitution;
  }
};

}  // namespace

void CollideParticleMap(int32_t e, int32_t slot, float oldX, float oldY) {
  EventRecord* rec = FindEvent(e);
  if (!rec) return;
  EmitterRecord& em = AsEmitter(*rec);
  const EventRecord* layer = FindEvent(em.mapEvent);
  if (!layer || layer->kind != kKindMapLayer) return;
  const MapRecord* found = FindMap(layer->b[0]);
  const ParticleRing ring = EmitterRing(e);
  if (!found || slot < 0 || slot >= ring.size) return;
  const MapRecord& map = *found;
  ParticleSlot& p = ring.slots[slot];

  // A high end below the low one is raised to it, so low 5 with high 0 means just the value 5.
  const int32_t low = em.solidLow, high = std::max(em.solidHigh, em.solidLow);
  Collision c{map,
              em,
              p,
              ParticleBox(em),
              {},
              static_cast<float>(map.tileSize),
              static_cast<float>(em.restitution * 0.01),
              static_cast<float>((100.0 - em.friction) * 0.01),
              low,
              high,
              map.attributeFlag == 1 && low == 0 && high == 0};
  const float vx0 = p.vx, vy0 = p.vy;

  CellRange now = CellsUnder(map, c.box, p.x, p.y);
  // The new range is clamped, the old one is not. A box wholly outside the map gives an empty
  // range, such as columns 21 to 19 in a map 20 wide, and hits nothing.
  now.x1 = std::max<int64_t>(now.x1, 0);
  now.y1 = std::max<int64_t>(now.y1, 0);
  now.x2 = std::min<int64_t>(now.x2, map.width - 1);
  now.y2 = std::min<int64_t>(now.y2, map.height - 1);
  c.old = CellsUnder(map, c.box, oldX, oldY);

  int32_t bits = 0;
  bool any = false;
  for (int64_t row = now.y1; row <= now.y2; ++row) {
    for (int64_t col = now.x1; col <= now.x2; ++col) {
      bool solid = false;
      if (c.attributeMode) {
        const int32_t kind = MapCellKind(map, col, row);
        if (kind == kMapAttributeSolid) solid = true;
        else if (kind == kMapAttributeFloorSlope) bits |= kMapSideFloorSlope, any = true;
        else if (kind == kMapAttributeCeilingSlope) bits |= kMapSideCeilingSlope, any = true;
      } else {
        const int32_t v = MapCellValue(map, col, row);
        solid = v >= low && v <= high;
      }
      if (!solid) continue;
      // A solid cell the box already covered before the move adds no side bit, so it causes no
      // push, but the heading is still refreshed.
      any = true;
      if (row < c.old.y1) bits |= kMapSideAbove;
      if (col > c.old.x2) bits |= kMapSideRight;
      if (row > c.old.y2) bits |= kMapSideBelow;
      if (col < c.old.x1) bits |= kMapSideLeft;
    }
  }
  if (!any) return;

  switch (bits & 15) {
    case 0:
      break;
    case kMapSideAbove:
    case kMapSideBelow:
      c.Resolve(bits & 15);
      p.vx *= c.keep;
      break;
    case kMapSideRight:
    case kMapSideLeft:
      c.Resolve(bits & 15);
      p.vy *= c.keep;
      break;
    case kMapSideAbove | kMapSideRight:
    case kMapSideBelow | kMapSideRight:
    case kMapSideAbove | kMapSideLeft:
    case kMapSideBelow | kMapSideLeft: {
      const int32_t vertical = bits & (kMapSideAbove | kMapSideBelow);
      const int32_t horizontal = bits & (kMapSideRight | kMapSideLeft);
      // The corner cell alone can set both bits, so each side must be confirmed by another
      // blocking cell in its row or column. Landing rightwards on a flat floor of columns 2 and 3
      // in row 5, column 2 confirms the floor while row 4 of column 3 is empty, so just the
      // vertical push happens.
      const int64_t vRow = vertical == kMapSideAbove ? now.y1 : now.y2;
      const int64_t hCol = horizontal == kMapSideRight ? now.x2 : now.x1;
      bool vBlocks = false, hBlocks = false;
      for (int64_t col = now.x1; col <= now.x2 && !vBlocks; ++col) vBlocks = col != hCol && c.Blocks(col, vRow);
      for (int64_t row = now.y1; row <= now.y2 && !hBlocks; ++row) hBlocks = row != vRow && c.Blocks(hCol, row);
      if (vBlocks) c.Resolve(vertical);
      if (hBlocks) c.Resolve(horizontal);
      if (!vBlocks && !hBlocks) {
        // With no side confirmed, the axis with the smaller entry speed is pushed. For a velocity
        // of (1, 3), 100 < 300 picks the horizontal side; a tie picks the vertical one.
        const int64_t ax = std::llabs(int64_t(TruncToInt32(100.0 * vx0)));
        const int64_t ay = std::llabs(int64_t(TruncToInt32(100.0 * vy0)));
        c.Resolve(ax < ay ? horizontal : vertical);
      }
      break;
    }
    default:  // opposite sides at once: stuck
      SetParticleAge(ring, slot, -1);
      break;
  }

  const float x = p.x, y = p.y;
  const int64_t col = MapCellOfPixel(map, x);
  if (bits & kMapSideCeilingSlope) {
    const int64_t row = MapCellOfPixel(map, y + c.box.y1);
    float surface;
    if (c.SlopeAt(col, row, kMapAttributeCeilingSlope, x, &surface)) {
      const float newY = static_cast<float>(static_cast<double>(surface - c.box.y1) + 0.5);
      // Holds when the particle is at or above its resting place under the ceiling. Otherwise the
      // bit is cleared, so a slope cell that was entered without reaching its surface causes no
      // reaction.
      if (newY >= y) {
        p.y = newY;
        c.SlopeBounce(col, row, vx0, vy0);
      } else {
        bits &= ~kMapSideCeilingSlope;
      }
    }
  }
  if (bits & kMapSideFloorSlope) {
    const int64_t row = MapCellOfPixel(map, y + c.box.y2);
    float surface;
    if (c.SlopeAt(col, row, kMapAttributeFloorSlope, x, &surface)) {
      // x and y still date from before the ceiling push, so when both slopes hit, the floor's
      // position and velocity stand.
      const float newY = static_cast<float>(static_cast<double>(surface - c.box.y2) - 0.5);
      if (newY <= y) {
        p.y = newY;
        c.SlopeBounce(col, row, vx0, vy0);
      } else {
        bits &= ~kMapSideFloorSlope;
      }
    }
  }

  p.angle = static_cast<float>(AngleOfOrDefault(p.vx, p.vy, TruncToInt32(p.angle)));
  if (bits == 0) return;
  // SlotPass turns an age of -1 into 0 right after the motion, so KillParticle does not run; cases
  // 2 and 5 therefore fire the death emitter themselves.
  switch (em.mapReaction) {
    case 1:
      SetParticleAge(ring, slot, -1);
      break;
    case 2:
      FireEmitterAtParticle(em.deathEmitter, em.deathCount, em.deathFlags, p);
      SetParticleAge(ring, slot, -1);
      break;
    case 3:
      FireEmitterAtParticle(em.hitEmitter, em.hitCount, em.hitFlags, p);
      break;
    case 4:
      FireEmitterAtParticle(em.hitEmitter, em.hitCount, em.hitFlags, p);
      SetParticleAge(ring, slot, -1);
      break;
    case 5:
      FireEmitterAtParticle(em.deathEmitter, em.deathCount, em.deathFlags, p);
      FireEmitterAtParticle(em.hitEmitter, em.hitCount, em.hitFlags, p);
      SetParticleAge(ring, slot, -1);
      break;
    default:
      break;
  }
}
