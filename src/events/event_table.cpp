/*
 * Stores the event table and turns indices into record pointers, nullptr when an index names no
 * record.
 */
#include "events/event_table.h"

#include <cstring>

#include "common/event_index.h"


void AllocateEventTable(int32_t eventCount) {
  if (eventCount < 0) eventCount = 0;
  EventTable.assign(static_cast<size_t>(eventCount) + 1, EventRecord{});
  EventHeader = EventTableHeader{};
  EventHeader.eventCount = eventCount;
  EventTrailer = EventFileTrailer{};
}

void FreeEventTable() {
  EventTable.clear();
  EventTable.shrink_to_fit();
  EventHeader = EventTableHeader{};
  EventTrailer = EventFileTrailer{};
}

EventRecord* FindEvent(int64_t index) {
  if (!IsEventIndex(index, EventCount())) return nullptr;
  return &EventTable[static_cast<size_t>(index)];
}

EventRecord* FindEventOrSpare(int64_t index) {
  // An empty table also has EventCount() 0, so index 0 would pass the range test alone.
  if (EventTable.empty() || index < 0 || index > EventCount()) return nullptr;
  return &EventTable[static_cast<size_t>(index)];
}

EventRecord* FindTarget(int64_t index, int32_t self) {
  if (!IsEventOrSelf(index, EventCount(), self) || EventTable.empty()) return nullptr;
  return &EventTable[static_cast<size_t>(index)];
}

EventRecord* FindParent(int32_t e) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self || self->cParent == 0) return nullptr;
  // The 64-bit sum cannot overflow; event 5 with cParent -2 gives event 3.
  return FindEvent(static_cast<int64_t>(e) + self->cParent);
}

// Needs an allocated table: back() on an empty vector is undefined.
EventRecord& SpareEvent() { return EventTable.back(); }
