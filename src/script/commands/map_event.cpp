/*
 * Resolves a map command's event argument to its tile map, checking the event's kind before its b0
 * is taken as a map number.
 */
#include "script/commands/map_event.h"

#include "events/event_table.h"
#include "gamedata/map_cells.h"

MapRecord* MapOfMapEvent(const EventRecord* m) {
  if (!m || m->kind != kKindMapLayer) return nullptr;
  return FindMap(m->b[0]);
}

bool FindMapCommandTargets(int32_t e, int64_t m, EventRecord** self, EventRecord** mapEvent, MapRecord** map) {
  EventRecord* event = FindTarget(m, e);
  if (mapEvent) *mapEvent = event;
  *self = FindEventOrSpare(e);
  *map = MapOfMapEvent(event);
  return *self && *map;
}
