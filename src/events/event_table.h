// The scene's event table: eventCount records plus one spare record, with the
// header and trailer of the event data file.
#pragma once
#include <bit>
#include <cstdint>
#include <vector>

#include "events/event_record.h"
#include "events/events_state.h"

// The table, its header and trailer and CurrentEventIndex: events/events_state.h.

// Replaces the table by `eventCount` zeroed records plus the spare; header and
// trailer are cleared, eventCount set.
void AllocateEventTable(int32_t eventCount);
void FreeEventTable();
inline bool EventTableExists() { return !EventTable.empty(); }
inline int32_t EventCount() { return EventTable.empty() ? 0 : static_cast<int32_t>(EventTable.size() - 1); }

// The event named by an index from data: 0..eventCount-1, else nullptr.
EventRecord* FindEvent(int64_t index);
// As FindEvent, but also the spare record at eventCount: for the running event
// of a handler, which may be the spare record where particle scripts run.
EventRecord* FindEventOrSpare(int64_t index);
// A command target: an event of the table, or the running event `self` itself.
EventRecord* FindTarget(int64_t index, int32_t self);
// The parent of event e (e + cParent); nullptr when cParent is 0 or names no event.
EventRecord* FindParent(int32_t e);
EventRecord& SpareEvent();

// The record of the running event; the caller guarantees e is 0..eventCount.
inline EventRecord& Ev(int32_t e) { return EventTable[static_cast<size_t>(e)]; }
