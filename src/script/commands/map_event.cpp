#include "script/commands/map_event.h"

#include "gamedata/map_cells.h"

MapRecord* MapOfMapEvent(const EventRecord* m) {
  if (!m || m->kind != kKindMapLayer) return nullptr;
  return FindMap(m->b[0]);
}
