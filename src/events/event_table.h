// The scene's event table: eventCount records plus one spare record, with the
// header and trailer of the event data file.
#pragma once
#include <bit>
#include <cstdint>
#include <vector>

#include "events/event_record.h"

static_assert(std::endian::native == std::endian::little, "records are stored in host order");

struct EventTableHeader {
  int32_t eventCount;
  int32_t passCount;   // events 0..passCount-1 form the main pass
  int32_t keptWord1;   // kept and written back by saves
  int32_t keptWord2;
  int32_t layerFirst;  // layer range, handled before the main pass
  int32_t layerCount;
};
static_assert(sizeof(EventTableHeader) == 24);

struct EventFileTrailer {
  int32_t viewClip[4];   // left, top, right, bottom (right and bottom exclusive)
  int32_t colorKeyWord;  // low byte: colour-key mode; bytes 1-3: a colour
};
static_assert(sizeof(EventFileTrailer) == 20);

// The table itself: EventTable.size() is eventCount + 1 while a scene is
// loaded (the last record is the spare), empty otherwise.
extern std::vector<EventRecord> EventTable;
extern EventTableHeader EventHeader;
extern EventFileTrailer EventTrailer;
// The event whose handler or script runs now (script variable cEvtID); the
// loop index of every phase of the event pass.
extern int32_t CurrentEventIndex;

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
