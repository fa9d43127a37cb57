// The map collision resolver and its three commands: keeps a sprite out of
// the solid cells of a tile map and on the slopes of its floor and ceiling
// cells. The cells under the hit box are compared with the cells of the box at
// the end of the previous frame to tell from which side each solid cell was
// entered; the sprite is pushed back into the cells it came from (flush on the
// top and left, half a pixel short on the right and bottom) and its velocity
// stopped or bounced.
//
// Result bits are push directions: 1 pushed down (solid above or a ceiling),
// 2 pushed left (solid on the right), 4 pushed up (solid below or a floor),
// 8 pushed right (solid on the left). Slopes come from the attribute table as
// numerator / denominator, falling to the right on screen (the map commands'
// own slopes rise to the right); a denominator of 0 is no slope. Cells outside
// the map read as empty (value 0, kind 0).
#include <cstdlib>

#include "common/trunc.h"
#include "events/event_table.h"
#include "events/vec2.h"
#include "gamedata/map_cells.h"
#include "script/commands/command_families.h"
#include "script/commands/map_event.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"

namespace {

enum : int32_t { kPushDown = 1, kPushLeft = 2, kPushUp = 4, kPushRight = 8 };

enum ResolveMode : int32_t { kStopVelocity = 0, kBounce = 1 };

// Cell columns and rows of a hit box.
struct CellBox {
  int32_t left, top, right, bottom;
};

CellBox CellsOfBox(const MapRecord& map, const EventRecord& r, float x, float y) {
  return {MapCellOfPixel(map, x + static_cast<float>(r.cHitX1)), MapCellOfPixel(map, y + static_cast<float>(r.cHitY1)),
          MapCellOfPixel(map, x + static_cast<float>(r.cHitX2)), MapCellOfPixel(map, y + static_cast<float>(r.cHitY2))};
}

struct Resolver {
  EventRecord& r;
  const MapRecord& map;
  int32_t lo, hi;     // solid value range; empty (-1, -1) in attribute mode
  CellBox previous;   // cells of the box at the end of the previous frame
  float restitution;  // mode 1
  float friction;

  // The corner rule's solid test: in the value range or of kind solid.
  bool Solid(int64_t col, int64_t row) const {
    int32_t v = MapCellValue(map, col, row);
    return (lo <= v && v <= hi) || MapCellKind(map, col, row) == kMapAttributeSolid;
  }
  // Any solid cell in columns c0..c1 of rows r0..r1 (empty when c0 > c1 or
  // r0 > r1). Only the part inside the map is scanned: every cell outside
  // reads the same (value 0, kind 0).
  bool AnySolid(int64_t c0, int64_t c1, int64_t r0, int64_t r1) const {
    if (c0 > c1 || r0 > r1) return false;
    bool reachesOutside = c0 < 0 || r0 < 0 || c1 >= map.width || r1 >= map.height;
    if (reachesOutside && Solid(-1, -1)) return true;
    int64_t cl = c0 < 0 ? 0 : c0, ch = c1 >= map.width ? int64_t{map.width} - 1 : c1;
    int64_t rl = r0 < 0 ? 0 : r0, rh = r1 >= map.height ? int64_t{map.height} - 1 : r1;
    ChargeMapCells(ch - cl + 1, rh - rl + 1);
    for (int64_t row = rl; row <= rh; ++row)
      for (int64_t col = cl; col <= ch; ++col)
        if (Solid(col, row)) return true;
    return false;
  }

  void Push(int32_t bit) {
    const int64_t ts = map.tileSize;
    switch (bit) {
      case kPushDown: r.cYnpos = static_cast<float>(ts * previous.top - r.cHitY1); break;
      case kPushLeft: r.cXnpos = static_cast<float>((int64_t{previous.right} + 1) * ts - r.cHitX2) - 0.5f; break;
      case kPushUp: r.cYnpos = static_cast<float>((int64_t{previous.bottom} + 1) * ts - r.cHitY2) - 0.5f; break;
      case kPushRight: r.cXnpos = static_cast<float>(ts * previous.left - r.cHitX1); break;
      default: break;
    }
  }

  // A corner entry (vertical side `vBit` and horizontal side `hBit`): the
  // given row without the corner column pushes vertically, the given column
  // without the corner row horizontally. When only the corner cell was
  // entered, a body moving mainly vertically slides past it sideways.
  int32_t Corner(int32_t result, int32_t vBit, int64_t row, int64_t c0, int64_t c1, int32_t hBit, int64_t col,
                 int64_t r0, int64_t r1) {
    bool rowSolid = AnySolid(c0, c1, row, row);
    bool colSolid = AnySolid(col, col, r0, r1);
    if (rowSolid) {
      Push(vBit);
      result |= vBit;
    }
    if (colSolid) {
      Push(hBit);
      result |= hBit;
    }
    if (rowSolid || colSolid) return result;
    int64_t vx = TruncToInt32(r.cXadd * 100.0f), vy = TruncToInt32(r.cYadd * 100.0f);
    int32_t bit = std::llabs(vx) < std::llabs(vy) ? hBit : vBit;
    Push(bit);
    return bit;
  }

  // Pushes out of the solid cells entered from `sides`, with the cells of
  // the moved box `m`; returns the new result bits.
  int32_t PushOut(int32_t sides, int32_t result, const CellBox& m) {
    switch (sides) {
      case kPushDown:
      case kPushLeft:
      case kPushUp:
      case kPushRight: Push(sides); return sides;
      case kPushDown | kPushLeft:
        return Corner(result, kPushDown, m.top, m.left, int64_t{m.right} - 1, kPushLeft, m.right, int64_t{m.top} + 1,
                      m.bottom);
      case kPushUp | kPushLeft:
        return Corner(result, kPushUp, m.bottom, m.left, int64_t{m.right} - 1, kPushLeft, m.right, m.top,
                      int64_t{m.bottom} - 1);
      case kPushDown | kPushRight:
        return Corner(result, kPushDown, m.top, int64_t{m.left} + 1, m.right, kPushRight, m.left, int64_t{m.top} + 1,
                      m.bottom);
      case kPushUp | kPushRight:
        return Corner(result, kPushUp, m.bottom, int64_t{m.left} + 1, m.right, kPushRight, m.left, m.top,
                      int64_t{m.bottom} - 1);
      default: return result;  // none, or opposite sides at once
    }
  }

  // The slope line of a ceiling (kind 3) or floor (kind 2) cell at (row, col)
  // at e's centre: the position that puts the head just under it or the
  // foot just on it. False when the cell is not of that kind or has no slope.
  bool SlopeTarget(int32_t kind, int32_t row, int32_t col, float* y) const {
    if (MapCellKind(map, col, row) != kind) return false;
    float x = r.cXnpos + static_cast<float>(r.cCentX);
    float line;
    if (!MapSlopeLineAt(map, col, row, x, &line)) return false;
    *y = kind == kMapAttributeCeilingSlope ? static_cast<float>(line - static_cast<float>(r.cHitY1)) + 0.5f
                                           : static_cast<float>(line - static_cast<float>(r.cHitY2)) - 0.5f;
    return true;
  }

  // Mode 1: mirrors the velocity at the slope line of the cell, damping the
  // part along x by friction and the part along y by restitution.
  void BounceOffSlope(int32_t row, int32_t col) {
    const MapAttribute& a = map.attributes[MapCellValue(map, col, row)];
    Vec2 pos, vel;
    Vec2 surface{static_cast<float>(a.denominator), static_cast<float>(a.numerator)};
    ReflectVelocity(Vec2{0, 0}, Vec2{r.cXadd, r.cYadd}, 1.0f, 1.0f, surface, &pos, &vel);
    r.cXadd = -vel.x * (1.0f - friction);
    r.cYadd = -vel.y * restitution;
  }

  // Sets e under a ceiling line it has risen above, then onto a floor line it
  // has sunk below (of the flagged kinds), and stops (mode 0) or bounces
  // (mode 1) its velocity there.
  int32_t Slopes(ResolveMode mode, bool ceiling, bool floor, int32_t topRow, int32_t bottomRow, int32_t col,
                 int32_t result) {
    float y;
    if (ceiling && SlopeTarget(kMapAttributeCeilingSlope, topRow, col, &y) && r.cYnpos <= y) {
      r.cYnpos = y;
      SlopeVelocity(mode, topRow, col);
      result |= kPushDown;
    }
    if (floor && SlopeTarget(kMapAttributeFloorSlope, bottomRow, col, &y) && y <= r.cYnpos) {
      r.cYnpos = y;
      SlopeVelocity(mode, bottomRow, col);
      result |= kPushUp;
    }
    return result;
  }
  void SlopeVelocity(ResolveMode mode, int32_t row, int32_t col) {
    if (mode == kStopVelocity)
      r.cYadd = 0;
    else
      BounceOffSlope(row, col);
  }
};

// Resolves e against the map: (a, b) is an inclusive range of solid cell
// values, or (0, 0) for the attribute table; mode 1 bounces with restitution
// a x 0.01 and friction b x 0.01. cRetVal 1 when any cell under the box
// counted; variable `sideSlot` receives the result bits.
void ResolveMapCollision(int32_t e, EventRecord& r, const MapRecord& map, int32_t sideSlot, int32_t a, int32_t b,
                         ResolveMode mode) {
  r.cRetVal = 0;
  SetVar(e, sideSlot, 0.0f);

  CellBox now = CellsOfBox(map, r, r.cXnpos, r.cYnpos);
  const int32_t lc = now.left < 0 ? 0 : now.left, tr = now.top < 0 ? 0 : now.top;
  const int32_t rc = now.right > map.width - 1 ? map.width - 1 : now.right;
  const int32_t br = now.bottom > map.height - 1 ? map.height - 1 : now.bottom;
  const int32_t cx = MapCellOfPixel(map, r.cXnpos + static_cast<float>(r.cCentX));

  Resolver s{r, map, a, b, CellsOfBox(map, r, r.cXpos, r.cYpos), 0.0f, 1.0f};
  if (mode == kBounce) {
    s.restitution = ArgConstant(a);
    s.friction = ArgConstant(b);
    s.lo = s.hi = 0;  // so a map without attributes counts cells of value 0 as solid
  }
  const bool attributeMode = map.attributeFlag == 1 && s.lo == 0 && s.hi == 0;
  if (attributeMode) s.lo = s.hi = -1;

  bool counted = false, floorSlope = false, ceilingSlope = false;
  int32_t sides = 0;
  ChargeMapCells(int64_t{rc} - lc + 1, int64_t{br} - tr + 1);
  for (int32_t row = tr; row <= br; ++row) {
    for (int32_t col = lc; col <= rc; ++col) {
      int32_t v = MapCellValue(map, col, row);
      int32_t kind = attributeMode ? MapValueKind(map, v) : kMapAttributeNone;
      bool solid = attributeMode ? kind == kMapAttributeSolid : s.lo <= v && v <= s.hi;
      if (solid) {
        counted = true;
        if (row < s.previous.top) sides |= kPushDown;
        if (col > s.previous.right) sides |= kPushLeft;
        if (row > s.previous.bottom) sides |= kPushUp;
        if (col < s.previous.left) sides |= kPushRight;
      } else if (kind == kMapAttributeFloorSlope) {
        counted = floorSlope = true;
      } else if (kind == kMapAttributeCeilingSlope) {
        counted = ceilingSlope = true;
      }
    }
  }
  if (!counted) return;
  r.cRetVal = 1;

  int32_t result = 0;
  if (mode == kStopVelocity) result = s.Slopes(mode, ceilingSlope, floorSlope, tr, br, cx, result);

  result = s.PushOut(sides, result, CellsOfBox(map, r, r.cXnpos, r.cYnpos));

  const bool vertical = (result & (kPushDown | kPushUp)) != 0;
  const bool horizontal = (result & (kPushLeft | kPushRight)) != 0;
  if (mode == kStopVelocity) {
    if (vertical) r.cYadd = 0;
    if (horizontal) r.cXadd = 0;
  } else {
    if (vertical) {
      r.cYadd = -s.restitution * r.cYadd;
      if (result == kPushDown || result == kPushUp) r.cXadd = (1.0f - s.friction) * r.cXadd;
    }
    if (horizontal) {
      r.cXadd = -s.restitution * r.cXadd;
      if (result == kPushLeft || result == kPushRight) r.cYadd = (1.0f - s.friction) * r.cYadd;
    }
  }

  const int32_t col = MapCellOfPixel(map, r.cXnpos + static_cast<float>(r.cCentX));
  const int32_t top = MapCellOfPixel(map, r.cYnpos + static_cast<float>(r.cHitY1));
  const int32_t bottom = MapCellOfPixel(map, r.cYnpos + static_cast<float>(r.cHitY2));
  result = s.Slopes(mode, ceilingSlope, floorSlope, top, bottom, col, result);

  SetVar(e, sideSlot, static_cast<float>(result));
}

void CollideWithMap(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r;
  MapRecord* map;
  if (FindMapCommandTargets(e, a1, &r, nullptr, &map)) ResolveMapCollision(e, *r, *map, a2, a3, a4, kStopVelocity);
}

void CollideWithMapKeepVelocity(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r;
  MapRecord* map;
  if (!FindMapCommandTargets(e, a1, &r, nullptr, &map)) return;
  const float vx = r->cXadd, vy = r->cYadd;
  ResolveMapCollision(e, *r, *map, a2, a3, a4, kStopVelocity);
  r->cXadd = vx;
  r->cYadd = vy;
}

void BounceOffMap(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r;
  MapRecord* map;
  if (FindMapCommandTargets(e, a1, &r, nullptr, &map)) ResolveMapCollision(e, *r, *map, a2, a3, a4, kBounce);
}

}  // namespace

void RegisterMapCollisionCommands(CommandHandler* table) {
  table[kOpCollideWithMap] = CollideWithMap;
  table[kOpCollideWithMapKeepVelocity] = CollideWithMapKeepVelocity;
  table[kOpBounceOffMap] = BounceOffMap;
}
