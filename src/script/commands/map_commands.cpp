// Map commands: cell reads and writes, slope snapping at one probe point, and
// starting, stopping or erasing events by the area of a map. The map is always
// named by a map event (kind 12) whose b0 is the map number; every command
// does nothing when that event is of another kind or names no usable map.
// Cell and pixel arguments are variable slots; cells outside the map read as
// empty and writes there do nothing.
//
// The slopes here are gradient x 100 in a3, rising to the right on screen; the
// map collision resolver reads numerator / denominator from the attribute
// table, falling to the right. Both conventions are kept as games use them.
#include <algorithm>

#include "common/trunc.h"
#include "events/event_table.h"
#include "gamedata/map_cells.h"
#include "script/commands/command_families.h"
#include "script/commands/lifecycle_commands.h"
#include "script/commands/map_event.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"

namespace {

// Side bits of e outside the area of map event m's map (area width and height
// in cells, from m's position plus its clip origin when it has one), widened
// by the margin.
int32_t MapAreaSides(const EventRecord& r, const EventRecord& m, const MapRecord& map, int32_t margin,
                     bool* inside) {
  int32_t ox = m.dDwType != 0 ? m.dDrawX1 : 0;
  int32_t oy = m.dDwType != 0 ? m.dDrawY1 : 0;
  float left = m.cXnpos + static_cast<float>(ox);
  float top = m.cYnpos + static_cast<float>(oy);
  float right = left + static_cast<float>(int64_t{map.areaWidth} * map.tileSize);
  float bottom = top + static_cast<float>(int64_t{map.areaHeight} * map.tileSize);
  return AreaSides(r, left, top, right, bottom, margin, inside);
}

void ActivateInsideMap(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord *r, *m;
  MapRecord* map;
  if (!FindMapCommandTargets(e, a1, &r, &m, &map)) return;
  bool inside = false;
  int32_t sides = MapAreaSides(*r, *m, *map, a2, &inside);
  ActivateInsideArea(e, inside, sides, a3, a4);
}

void StopOutsideMap(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord *r, *m;
  MapRecord* map;
  if (!FindMapCommandTargets(e, a1, &r, &m, &map)) return;
  bool inside = false;
  StopOutsideArea(e, MapAreaSides(*r, *m, *map, a3, &inside), a2, a4);
}

void EraseOutsideMap(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  EventRecord *r, *m;
  MapRecord* map;
  if (!FindMapCommandTargets(e, a1, &r, &m, &map)) return;
  bool inside = false;
  EraseOutsideArea(e, MapAreaSides(*r, *m, *map, a2, &inside), a3);
}

// The value is var a4 when a4 is not 0, else the constant a3.
void SetMapCellAtIndexCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MapRecord* map = MapOfMapEvent(FindTarget(a1, e));
  if (!map) return;
  int32_t value = a4 != 0 ? IntVar(e, a4) : a3;
  SetMapCellAtIndex(*map, IntVar(e, a2), value);
}

// The cell holding the pixel (var x, var y): integer division toward zero, so
// pixels -ts + 1..-1 fall into cell 0. False for a pixel outside the map.
bool CellOfPixelVars(int32_t e, const MapRecord& map, int32_t xSlot, int32_t ySlot, int32_t* col, int32_t* row) {
  *col = IntVar(e, xSlot) / map.tileSize;
  *row = IntVar(e, ySlot) / map.tileSize;
  return IsMapCell(map, *col, *row);
}

void GetMapCell(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MapRecord* map = MapOfMapEvent(FindTarget(a2, e));
  int32_t col, row;
  if (!map || !CellOfPixelVars(e, *map, a3, a4, &col, &row)) return;
  SetVar(e, a1, static_cast<float>(int64_t{row} * map->width + col));
  SetRetVal(e, MapCellValue(*map, col, row));
}

void SetMapCell(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MapRecord* map = MapOfMapEvent(FindTarget(a2, e));
  int32_t col, row;
  if (!map || !CellOfPixelVars(e, *map, a3, a4, &col, &row)) return;
  SetMapCellValue(*map, col, row, IntVar(e, a1));
}

// a1 0 names the running event itself. An old value outside 0..255 matches
// no cell.
void ReplaceMapCells(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  MapRecord* map = MapOfMapEvent(a1 != 0 ? FindTarget(a1, e) : FindEventOrSpare(e));
  if (!map) return;
  int32_t from = IntVar(e, a2);
  if (from < 0 || from > 255) return;
  uint8_t to = static_cast<uint8_t>(IntVar(e, a3) & 0xFF);
  int64_t count = MapCellCount(*map);
  ChargeMapCells(count, 1);
  // Cells the file did not hold are 0: replacing 0 writes them all.
  if (from == 0 && to != 0) EnsureMapCells(*map);
  count = std::min<int64_t>(count, static_cast<int64_t>(map->cells.size()));
  for (int64_t i = 0; i < count; ++i)
    if (map->cells[static_cast<size_t>(i)] == from) map->cells[static_cast<size_t>(i)] = to;
}

void GetMapSize(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MapRecord* map = MapOfMapEvent(FindTarget(a1, e));
  if (!map) return;
  SetVar(e, a2, static_cast<float>(map->width));
  SetVar(e, a3, static_cast<float>(map->height));
  SetVar(e, a4, static_cast<float>(map->tileSize));
}

// Sets e onto the slope line of a cell of value a2 under one probe point: the
// foot (floor forms) or the head (ceiling forms), at the centre or, for the
// corner forms, at the uphill foot corner or the downhill head corner. The
// line lies a4 pixels below the cell's top at its left edge and rises a3 x
// 0.01 pixels per pixel to the right. e only ever moves up onto a floor line
// or down under a ceiling line; its velocity is kept. cRetVal 1 when it moved.
template <bool Ceiling, bool Corner>
void SnapToSlopeLine(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  MapRecord* map = MapOfMapEvent(FindTarget(a1, e));
  if (!r || !map) return;
  r->cRetVal = 0;
  const float k = ArgConstant(a3);
  int32_t edgeX = r->cCentX;
  if (Corner) {
    bool rightEdge = (k >= 0.0f) != Ceiling;
    edgeX = rightEdge ? r->cHitX2 : r->cHitX1;
  }
  const float px = r->cXnpos + static_cast<float>(edgeX);
  const float py = r->cYnpos + static_cast<float>(Ceiling ? r->cHitY1 : r->cHitY2);
  const int32_t col = MapCellOfPixel(*map, px);
  const int32_t row = MapCellOfPixel(*map, py);
  if (!IsMapCell(*map, col, row) || MapCellValue(*map, col, row) != a2) return;
  // The remainder keeps the sign of the truncated pixel.
  const int32_t within = TruncToInt32(px) % map->tileSize;
  const float line = static_cast<float>(static_cast<float>(int64_t{map->tileSize} * row) -
                                        k * static_cast<float>(within)) +
                     static_cast<float>(a4);
  if (Ceiling) {
    float y = static_cast<float>(line - static_cast<float>(r->cHitY1)) + 0.5f;
    if (y > r->cYnpos) {
      r->cYnpos = y;
      r->cRetVal = 1;
    }
  } else {
    float y = static_cast<float>(line - static_cast<float>(r->cHitY2)) - 0.5f;
    if (y < r->cYnpos) {
      r->cYnpos = y;
      r->cRetVal = 1;
    }
  }
}

}  // namespace

void RegisterMapCommands(CommandHandler* table) {
  table[kOpActivateInsideMap] = ActivateInsideMap;
  table[kOpStopOutsideMap] = StopOutsideMap;
  table[kOpEraseOutsideMap] = EraseOutsideMap;
  table[kOpSetMapCellAtIndex] = SetMapCellAtIndexCommand;
  table[kOpGetMapCell] = GetMapCell;
  table[kOpSetMapCell] = SetMapCell;
  table[kOpReplaceMapCells] = ReplaceMapCells;
  table[kOpGetMapSize] = GetMapSize;
  table[kOpSnapToSlope] = SnapToSlopeLine<false, false>;
  table[kOpSnapToCeilingSlope] = SnapToSlopeLine<true, false>;
  table[kOpSnapToFloorSlopeCorner] = SnapToSlopeLine<false, true>;
  table[kOpSnapToCeilingSlopeCorner] = SnapToSlopeLine<true, true>;
}
