// Tile map files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "system/memory_reservation.h"

class ByteReader;
class ByteWriter;

enum MapAttributeKind : int32_t {
  kMapAttributeNone = 0,
  kMapAttributeSolid = 1,
  kMapAttributeFloorSlope = 2,
  kMapAttributeCeilingSlope = 3,  // other values act as none
};

// Collision attribute of one cell value, as stored in the file.
struct MapAttribute {
  int32_t kind;         // MapAttributeKind
  int32_t numerator;    // slope numerator
  int32_t denominator;  // slope denominator
  float offset;         // slope offset in pixels
};
static_assert(sizeof(MapAttribute) == 16);

constexpr int32_t kMapAttributeCount = 256;
constexpr int64_t kMapHeaderSize = 32;
// The largest map accepted (cells); a header asking for more is refused.
constexpr int64_t kMaxMapCells = int64_t{1} << 26;

struct MapRecord {
  int32_t width = 0;   // cells
  int32_t height = 0;
  // Cell (x, y) at y * width + x. It holds the cells the file held (at least
  // one byte): cells past its end read as 0 and it grows to width x height
  // on the first write there.
  std::vector<uint8_t> cells = std::vector<uint8_t>(1, 0);
  MemoryReservation cellMemory;  // the account's share of `cells`
  int32_t tileSize = 0;     // pixels per cell side
  int32_t tileImage = 0;    // image number of the scene holding the tiles
  int32_t tilesPerRow = 0;  // of the tile image
  int32_t borderCell = 0;   // value of cells outside the map
  int32_t areaWidth = 0;    // map area in cells
  int32_t areaHeight = 0;
  int32_t attributeFlag = 0;  // 1 when the file has an attribute table
  MapAttribute attributes[kMapAttributeCount] = {};
};

// Reads the map file `name` (a name from game data) and parses it; a file
// that cannot be read fails as ParseMapFile does.
MapRecord LoadMapFile(std::string_view name);
// The map in the `size` bytes of a map file at `data`. A header that is cut
// short, negative or too large shows the map-file message, raises QuitRequest
// and gives an empty map (width and height 0), so that the scene's map
// numbering stays intact. Cells missing from a short file are 0 and take no
// memory until written. When the scene's maps together would pass the
// account's bound, or the memory cannot be had, the same message and quit
// follow.
MapRecord ParseMapFile(const uint8_t* data, size_t size);
// Grows the cell buffer to width x height cells (the new ones 0); false when
// the account refuses or the memory cannot be had (the map is unchanged).
bool EnsureMapCells(MapRecord& map);

// The eight header words in file order (width, height, tile size, tile image,
// tiles per row, border cell, area width, area height); save files store them
// the same way. A short read clears in.ok().
void ReadMapHeader(ByteReader& in, MapRecord& map);
void WriteMapHeader(ByteWriter& out, const MapRecord& map);
// The 256 attribute entries of 16 bytes each (kMapAttributeTableSize bytes).
constexpr size_t kMapAttributeTableSize = sizeof(MapAttribute) * kMapAttributeCount;
void DecodeMapAttributes(const uint8_t* table, MapAttribute* attributes);
void WriteMapAttributes(ByteWriter& out, const MapAttribute* attributes);

// The cell at (x, y); the border cell outside the map, 0 for a cell the file
// did not hold.
int32_t MapCell(const MapRecord& map, int32_t x, int32_t y);
