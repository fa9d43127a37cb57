/*
 * Reads and writes tile map cells by column and row, by row-major index or by pixel. Reads check
 * the map's bounds first, then allow for a cell buffer shorter than the map. Both kinds of write
 * end in one indexed store, which grows that buffer when needed.
 */
#include "gamedata/map_cells.h"

#include "common/trunc.h"
#include "gamedata/scene_resources.h"

MapRecord* FindMap(int64_t number) {
  if (number < 0 || number >= MapCount()) return nullptr;
  MapRecord& map = MapTable[static_cast<size_t>(number)];
  return map.tileSize > 0 ? &map : nullptr;
}

int64_t MapCellCount(const MapRecord& map) {
  if (map.width <= 0 || map.height <= 0) return 0;
  // Widened before multiplying, since 65536 x 65536 does not fit in 32 bits.
  return int64_t{map.width} * map.height;
}

bool IsMapCell(const MapRecord& map, int64_t col, int64_t row) {
  return col >= 0 && row >= 0 && col < map.width && row < map.height;
}

int32_t MapCellValue(const MapRecord& map, int64_t col, int64_t row) {
  if (!IsMapCell(map, col, row)) return 0;
  const size_t k = static_cast<size_t>(row * map.width + col);
  return k < map.cells.size() ? map.cells[k] : 0;
}

int32_t MapValueKind(const MapRecord& map, int64_t value) {
  if (value < 0 || value >= kMapAttributeCount) return kMapAttributeNone;
  int32_t kind = map.attributes[value].kind;
  return kind >= kMapAttributeSolid && kind <= kMapAttributeCeilingSlope ? kind : kMapAttributeNone;
}

int32_t MapCellKind(const MapRecord& map, int64_t col, int64_t row) {
  if (!IsMapCell(map, col, row)) return kMapAttributeNone;
  return MapValueKind(map, MapCellValue(map, col, row));
}

void SetMapCellValue(MapRecord& map, int64_t col, int64_t row, int64_t value) {
  if (!IsMapCell(map, col, row)) return;
  // The column must be checked before flattening: in a map 20 wide, column 25 of row 0 would land
  // on column 5 of row 1.
  SetMapCellAtIndex(map, row * map.width + col, value);
}

// A value whose low byte is 0, such as 256, never grows the buffer, because missing cells already
// read as 0.
void SetMapCellAtIndex(MapRecord& map, int64_t index, int64_t value) {
  if (index < 0 || index >= MapCellCount(map)) return;
  // A cell the file did not hold: the buffer grows to the whole map, or the
  // write is dropped when the memory cannot be had.
  if (static_cast<size_t>(index) >= map.cells.size() && ((value & 0xFF) == 0 || !EnsureMapCells(map))) return;
  map.cells[static_cast<size_t>(index)] = static_cast<uint8_t>(value & 0xFF);
}

int32_t MapCellOfPixel(const MapRecord& map, float p) {
  return TruncToInt32(p / static_cast<float>(map.tileSize));
}

bool MapSlopeLineAt(const MapRecord& map, int32_t col, int32_t row, float x, float* y) {
  if (!IsMapCell(map, col, row)) return false;
  // A cell value is one byte, so it always fits the 256 attributes. The kind is not tested here.
  const MapAttribute& a = map.attributes[MapCellValue(map, col, row)];
  if (a.denominator == 0) return false;
  float gradient = static_cast<float>(a.numerator) / static_cast<float>(a.denominator);
  // With tile size 16, cell (3, 2), gradient 1/2, offset 0 and x = 56: top 32, left 48, so y = 32
  // + 0.5 x 8 = 36.
  float top = static_cast<float>(int64_t{map.tileSize} * row) + a.offset;
  float left = static_cast<float>(int64_t{map.tileSize} * col);
  *y = top + gradient * (x - left);
  return true;
}
