/*
 * Turns the bytes of a map file into a map record and writes its header and attributes back in the
 * same layout. The parser takes the header, the cells, a flag word and an optional attribute table
 * in that order, and a file may end early after the header. Cell storage can therefore be smaller
 * than the map, and its size is booked with the memory account before the buffer is allocated or
 * grown.
 */
#include "gamedata/map_file.h"

#include <cstring>
#include <new>

#include "common/byte_io.h"
#include "platform/files.h"
#include "system/error_report.h"
#include "system/requests.h"

namespace {

constexpr char kMapFileMessage[] = "マップファイルが開けませんでした。\nアプリケーションを終了します。";

// Returns a fresh record, so a half-read header never reaches the caller.
MapRecord FailMapFile() {
  ShowEngineWarning(kMapFileMessage);
  QuitRequest = 1;
  return MapRecord{};
}

}  // namespace

MapRecord LoadMapFile(std::string_view name) {
  // No more than the largest map's bytes are read: the parser uses no more.
  constexpr int64_t kMaxMapFileBytes = 8 * 4 + kMaxMapCells + 4 + static_cast<int64_t>(kMapAttributeTableSize);
  const FileReadResult file = ReadGameFileStart(name, kMaxMapFileBytes);
  if (!file.ok) return FailMapFile();
  return ParseMapFile(file.bytes.data(), file.bytes.size());
}

MapRecord ParseMapFile(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  MapRecord map;
  ReadMapHeader(in, map);
  if (!in.ok() || map.width < 0 || map.height < 0) return FailMapFile();
  // In 64 bits a 65536 x 65536 header gives 4294967296 and is refused; in 32 bits the product
  // would not fit.
  int64_t cellCount = static_cast<int64_t>(map.width) * map.height;
  if (cellCount > kMaxMapCells) return FailMapFile();

  // The buffer holds the cells present, not what the header promises: a
  // short file asking for a huge map costs nothing until its cells are written.
  const size_t present =
      in.remaining() < static_cast<size_t>(cellCount) ? in.remaining() : static_cast<size_t>(cellCount);
  // A 100 x 100 map followed by only 250 cell bytes holds 250; one with no cell bytes still holds
  // a single zero.
  const size_t held = present > 0 ? present : 1;
  if (!map.cellMemory.Resize(MemoryKind::Maps, static_cast<int64_t>(held))) return FailMapFile();
  try {
    ThrowIfAllocationForced(MemoryKind::Maps);
    map.cells.assign(held, uint8_t{0});
  } catch (const std::bad_alloc&) {
    return FailMapFile();
  }
  in.ReadBytes(map.cells.data(), present);
  // A file that ends within its cells is still a valid map, with flag 0 and no attributes.
  if (present < static_cast<size_t>(cellCount)) return map;

  int32_t flag = in.ReadI32();
  if (!in.ok()) return map;
  map.attributeFlag = flag;
  if (flag == 1) {
    const uint8_t* table = in.View(kMapAttributeTableSize);
    if (!table) {
      // Keeps the rule that flag 1 means the attributes were decoded. Flags other than 0 and 1 are
      // stored as read, without a table.
      map.attributeFlag = 0;
      return map;
    }
    DecodeMapAttributes(table, map.attributes);
  }
  return map;
}

bool EnsureMapCells(MapRecord& map) {
  if (map.width <= 0 || map.height <= 0) return false;
  const int64_t count = int64_t{map.width} * map.height;
  if (static_cast<int64_t>(map.cells.size()) >= count) return true;
  if (count > kMaxMapCells || !map.cellMemory.Resize(MemoryKind::Maps, count)) return false;
  try {
    ThrowIfAllocationForced(MemoryKind::Maps);
    map.cells.resize(static_cast<size_t>(count), uint8_t{0});
  } catch (const std::bad_alloc&) {
    // A failed resize leaves the cells as they were, so the booking goes back to the size really
    // held.
    map.cellMemory.Resize(MemoryKind::Maps, static_cast<int64_t>(map.cells.size()));
    return false;
  }
  return true;
}

void ReadMapHeader(ByteReader& in, MapRecord& map) {
  map.width = in.ReadI32();
  map.height = in.ReadI32();
  map.tileSize = in.ReadI32();
  map.tileImage = in.ReadI32();
  map.tilesPerRow = in.ReadI32();
  map.borderCell = in.ReadI32();
  map.areaWidth = in.ReadI32();
  map.areaHeight = in.ReadI32();
}

void WriteMapHeader(ByteWriter& out, const MapRecord& map) {
  // Must keep the order of ReadMapHeader, which takes the words by position alone.
  for (int32_t v : {map.width, map.height, map.tileSize, map.tileImage, map.tilesPerRow, map.borderCell, map.areaWidth,
                    map.areaHeight})
    out.WriteI32(v);
}

void DecodeMapAttributes(const uint8_t* table, MapAttribute* attributes) {
  for (int32_t v = 0; v < kMapAttributeCount; ++v) {
    // Entry 3 starts at byte 48, with its fields at 48, 52, 56 and 60.
    const uint8_t* e = table + sizeof(MapAttribute) * static_cast<size_t>(v);
    attributes[v] = {LoadI32(e), LoadI32(e + 4), LoadI32(e + 8), LoadF32(e + 12)};
  }
}

void WriteMapAttributes(ByteWriter& out, const MapAttribute* attributes) {
  for (int32_t v = 0; v < kMapAttributeCount; ++v) {
    const MapAttribute& a = attributes[v];
    out.WriteI32(a.kind);
    out.WriteI32(a.numerator);
    out.WriteI32(a.denominator);
    out.WriteF32(a.offset);
  }
}

int32_t MapCell(const MapRecord& map, int32_t x, int32_t y) {
  // Unlike MapCellValue, which gives 0 here, this returns the border value, a full 32-bit word
  // that need not fit a cell byte.
  if (x < 0 || y < 0 || x >= map.width || y >= map.height) return map.borderCell;
  size_t k = static_cast<size_t>(y) * static_cast<size_t>(map.width) + static_cast<size_t>(x);
  return k < map.cells.size() ? map.cells[k] : 0;
}
