// The tile map of a map event, for the map and map collision commands.
#pragma once
#include <cstdint>

#include "events/event_record.h"
#include "gamedata/map_file.h"
#include "system/script_work.h"

// The map a tile-map layer (kind 12) names by its b0; nullptr when the event
// is missing or of another kind, or when b0 names no loaded map or one of
// tile size 0 (no map: the command does nothing).
MapRecord* MapOfMapEvent(const EventRecord* m);
// The running event e, map event m (e itself when m is e) and its map; false
// when any is missing. `mapEvent` may be nullptr.
bool FindMapCommandTargets(int32_t e, int64_t m, EventRecord** self, EventRecord** mapEvent, MapRecord** map);

// The work of reading or writing cols x rows map cells (none when either is 0
// or less): a cell costs about as much as a pixel blended.
inline void ChargeMapCells(int64_t cols, int64_t rows) {
  if (cols > 0 && rows > 0) ChargePixelWork(ClampWorkCount(cols) * ClampWorkCount(rows));
}
