/*
 * Fills the global event table from an event file and then replaces include events with records
 * from other files. A file is a 4-byte decoded size followed by zero-run data; the decoded body is
 * a header, fixed-size records and a trailer. LoadEventFile passes the bytes to ParseEventFile,
 * which decodes, checks and copies them. ResolveIncludeEvents works on the filled table, so it has
 * to come afterwards. Failures show a warning and set QuitRequest, then return to the caller.
 */
#include "scene/event_file.h"

#include <cstring>
#include <string>

#include "common/byte_io.h"
#include "events/event_pass.h"
#include "gamedata/zero_run.h"
#include "platform/files.h"
#include "system/error_report.h"
#include "system/requests.h"

namespace {

constexpr char kEventFileMessage[] = "イベントデータファイルが開けませんでした。\nアプリケーションを終了します。";
constexpr char kIncludeFileMessage[] =
    "イベントデータファイルが開けませんでした。(インクルードイベント)\nアプリケーションを終了します。";

// An index equal to the record count is allowed: it gives the address of the trailer.
const uint8_t* RecordAt(const std::vector<uint8_t>& body, int64_t index) {
  return body.data() + kEventHeaderSize + static_cast<size_t>(index) * kEventRecordSize;
}

bool FailEventFile() {
  FreeEventTable();
  ShowEngineWarning(kEventFileMessage);
  QuitRequest = 1;
  return false;
}

// Unlike FailEventFile this keeps the table, including any includes already resolved.
bool FailInclude() {
  ShowEngineWarning(kIncludeFileMessage);
  QuitRequest = 1;
  return false;
}

}  // namespace

bool DecodeEventFileBody(const uint8_t* data, size_t size, std::vector<uint8_t>& body) {
  body.clear();
  // Also keeps size - 4 below from wrapping round, as size is unsigned.
  if (size < 4) return false;
  int32_t declared = LoadI32(data);
  // The decoded body is held twice while it becomes the table: a size beyond
  // any real game (a few bytes of zero runs can claim gigabytes) is a broken file.
  if (declared < 0 || declared > kMaxEventFileBody) return false;
  body = DecodeZeroRuns(data + 4, size - 4, static_cast<size_t>(declared));
  return true;
}

bool CheckEventBody(const std::vector<uint8_t>& body, EventTableHeader& header) {
  return CheckEventBody(body.data(), body.size(), header);
}

bool CheckEventBody(const uint8_t* body, size_t size, EventTableHeader& header) {
  if (size < kEventHeaderSize) return false;
  std::memcpy(&header, body, sizeof header);
  int64_t n = header.eventCount;
  // ParseEventFile copies the records and the trailer without further tests, so it depends on this
  // bound.
  if (n < 0 || EventBodySize(n) > static_cast<int64_t>(size)) return false;
  // Ranges reaching past the records are clipped where they are used.
  if (header.passCount < 0 || header.layerCount < 0) return false;
  if (header.layerCount > 0 && header.layerFirst < 0) return false;
  return true;
}

void LoadEventFile(std::string_view name) {
  FileReadResult file = ReadGameFile(name);
  if (!file.ok) {
    FailEventFile();
    return;
  }
  ParseEventFile(file.bytes.data(), file.bytes.size());
}

bool ParseEventFile(const uint8_t* data, size_t size) {
  // The old table goes first, so a broken file never leaves earlier events behind.
  FreeEventTable();
  std::vector<uint8_t> body;
  EventTableHeader header{};
  if (!DecodeEventFileBody(data, size, body) || !CheckEventBody(body, header)) return FailEventFile();
  AllocateEventTable(header.eventCount);
  EventHeader = header;
  if (header.eventCount > 0)
    std::memcpy(EventTable.data(), RecordAt(body, 0), static_cast<size_t>(header.eventCount) * kEventRecordSize);
  ResetSpareEvent();
  std::memcpy(&EventTrailer, RecordAt(body, header.eventCount), sizeof EventTrailer);
  return true;
}

// Slot i is not looked at again after its replacement, so an include event copied into it stays as
// it is. One copied into a later slot is resolved when the loop gets there.
void ResolveIncludeEvents() {
  for (int32_t i = 0; i < EventCount(); ++i) {
    const IncludeEvent& include = AsInclude(Ev(i));
    if (include.kind != kKindInclude) continue;
    // The name may fill the whole field without a terminator, so its length is bounded.
    std::string name(include.includeFile, strnlen(include.includeFile, kIncludeFileSize));
    FileReadResult file = ReadGameFile(name);
    if (!file.ok) {
      FailInclude();
      return;
    }
    if (!ParseIncludeFile(i, name, file.bytes.data(), file.bytes.size())) return;
  }
}

bool ParseIncludeFile(int32_t i, std::string_view name, const uint8_t* data, size_t size) {
  if (i < 0 || i >= EventCount()) return false;
  const IncludeEvent& include = AsInclude(Ev(i));
  // Both values are copied out now because the include event is itself overwritten below.
  const int64_t first = include.includeFirst;
  const int64_t count = include.includeCount;
  std::vector<uint8_t> source;
  if (!DecodeEventFileBody(data, size, source)) return FailInclude();
  int64_t sourceCount = source.size() >= 4 ? LoadI32(source.data()) : -1;
  int64_t end = first + count;
  // The 64-bit sums cannot overflow. Both ends are checked: the range must lie within the source's
  // records and bytes, and within the existing table, which is not enlarged.
  bool fits = sourceCount >= 0 && first >= 0 && count >= 0 && end <= sourceCount && i + count <= EventCount() &&
              static_cast<int64_t>(kEventHeaderSize) + end * static_cast<int64_t>(kEventRecordSize) <=
                  static_cast<int64_t>(source.size());
  if (!fits) {
    ShowEngineWarningCp932(name);
    return FailInclude();
  }
  // The records replace the include event and the slots after it: i 10 with count 3 overwrites 10,
  // 11 and 12. A count of 0 leaves the include event in place.
  if (count > 0) std::memcpy(&Ev(i), RecordAt(source, first), static_cast<size_t>(count) * kEventRecordSize);
  return true;
}
