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

// The largest decoded event data accepted: 256 MiB, about 260,000 events.
inline constexpr int32_t kMaxEventFileBody = 1 << 28;

// Decodes the body of the `size` bytes of an event data file at `data`: its
// declared size, then the zero-run encoded body. False when the file is
// shorter than the size field or declares a negative or too large size.
bool DecodeEventFileBody(const uint8_t* data, size_t size, std::vector<uint8_t>& body);

// Checks a decoded body against its header: a non-negative event count whose
// records and trailer are all present. A main-pass count or a layer range
// reaching beyond the records is kept as it stands (the event pass clips
// both to the table); a negative one is refused.
bool CheckEventBody(const std::vector<uint8_t>& body, EventTableHeader& header);
// The same over `size` bytes at `body` (save files hold such a body too).
bool CheckEventBody(const uint8_t* body, size_t size, EventTableHeader& header);

// Reads the file `name` (a name from game data) and parses it; a file that
// cannot be read fails as ParseEventFile does.
void LoadEventFile(std::string_view name);
// Fills EventHeader, EventTable (with the spare record) and EventTrailer from
// the `size` bytes of an event data file at `data`, then resets the spare
// record. A broken file shows the event-file message, raises QuitRequest,
// leaves no table and gives false.
bool ParseEventFile(const uint8_t* data, size_t size);

// Replaces every include event (kind 5) by the range of records it names in
// another event data file; records copied behind the walk are resolved in
// turn. A missing file or a bad range shows its message, raises QuitRequest
// and stops resolving.
void ResolveIncludeEvents();
// Resolves the include event `i` from the `size` bytes of its file at `data`
// (`name` is its file name, shown with a bad range). False, with the messages
// and QuitRequest of ResolveIncludeEvents, when the file cannot be decoded or
// the range does not fit the file or the table.
bool ParseIncludeFile(int32_t i, std::string_view name, const uint8_t* data, size_t size);
