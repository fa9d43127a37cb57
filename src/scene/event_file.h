// The scene's event data file and its include events.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "events/event_table.h"

// Header, records and trailer of a decoded event data body.
constexpr size_t kEventHeaderSize = 24;
constexpr size_t kEventTrailerSize = 20;
// Bytes a body of `eventCount` records needs, header and trailer included.
constexpr int64_t EventBodySize(int64_t eventCount) {
  return static_cast<int64_t>(kEventHeaderSize + kEventTrailerSize) + static_cast<int64_t>(kEventRecordSize) * eventCount;
}

// Reads the file `name` (a name from game data) and decodes its body. False
// when the file cannot be read or its declared size is negative.
// The largest decoded event data accepted: 256 MiB, about 260,000 events.
inline constexpr int32_t kMaxEventFileBody = 1 << 28;

bool ReadEventFileBody(std::string_view name, std::vector<uint8_t>& body);

// Checks a decoded body against its header: a non-negative event count whose
// records and trailer are all present, a main-pass count within the table and
// a layer range within the table (an empty range may start anywhere).
bool CheckEventBody(const std::vector<uint8_t>& body, EventTableHeader& header);
// The same over `size` bytes at `body` (save files hold such a body too).
bool CheckEventBody(const uint8_t* body, size_t size, EventTableHeader& header);

// Fills EventHeader, EventTable (with the spare record) and EventTrailer from
// the file, then resets the spare record. A missing or broken file shows the
// event-file message, raises QuitRequest and leaves no table.
void LoadEventFile(std::string_view name);

// Replaces every include event (kind 5) by the range of records it names in
// another event data file; records copied behind the walk are resolved in
// turn. A missing file or a bad range shows its message, raises QuitRequest
// and stops resolving.
void ResolveIncludeEvents();
