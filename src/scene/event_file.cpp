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

const uint8_t* RecordAt(const std::vector<uint8_t>& body, int64_t index) {
  return body.data() + kEventHeaderSize + static_cast<size_t>(index) * kEventRecordSize;
}

}  // namespace

bool ReadEventFileBody(std::string_view name, std::vector<uint8_t>& body) {
  body.clear();
  FileReadResult file = ReadGameFile(name);
  if (!file.ok || file.bytes.size() < 4) return false;
  int32_t declared = LoadI32(file.bytes.data());
  // The decoded body is held twice while it becomes the table: a size beyond
  // any real game (a few bytes of zero runs can claim gigabytes) is a broken file.
  if (declared < 0 || declared > kMaxEventFileBody) return false;
  body = DecodeZeroRuns(file.bytes.data() + 4, file.bytes.size() - 4, static_cast<size_t>(declared));
  return true;
}

bool CheckEventBody(const std::vector<uint8_t>& body, EventTableHeader& header) {
  return CheckEventBody(body.data(), body.size(), header);
}

bool CheckEventBody(const uint8_t* body, size_t size, EventTableHeader& header) {
  if (size < kEventHeaderSize) return false;
  std::memcpy(&header, body, sizeof header);
  int64_t n = header.eventCount;
  if (n < 0 || EventBodySize(n) > static_cast<int64_t>(size)) return false;
  if (header.passCount < 0 || header.passCount > n) return false;
  if (header.layerCount < 0) return false;
  if (header.layerCount > 0) {
    int64_t end = static_cast<int64_t>(header.layerFirst) + header.layerCount;
    if (header.layerFirst < 0 || end > n) return false;
  }
  return true;
}

void LoadEventFile(std::string_view name) {
  FreeEventTable();
  std::vector<uint8_t> body;
  EventTableHeader header{};
  if (!ReadEventFileBody(name, body) || !CheckEventBody(body, header)) {
    ShowEngineWarning(kEventFileMessage);
    QuitRequest = 1;
    return;
  }
  AllocateEventTable(header.eventCount);
  EventHeader = header;
  if (header.eventCount > 0)
    std::memcpy(EventTable.data(), RecordAt(body, 0), static_cast<size_t>(header.eventCount) * kEventRecordSize);
  ResetSpareEvent();
  std::memcpy(&EventTrailer, RecordAt(body, header.eventCount), sizeof EventTrailer);
}

void ResolveIncludeEvents() {
  std::vector<uint8_t> source;
  for (int32_t i = 0; i < EventCount(); ++i) {
    const IncludeEvent& include = AsInclude(Ev(i));
    if (include.kind != kKindInclude) continue;
    int64_t first = include.includeFirst;
    int64_t count = include.includeCount;
    std::string name(include.includeFile, strnlen(include.includeFile, kIncludeFileSize));

    if (!ReadEventFileBody(name, source)) {
      ShowEngineWarning(kIncludeFileMessage);
      QuitRequest = 1;
      return;
    }
    int64_t sourceCount = source.size() >= 4 ? LoadI32(source.data()) : -1;
    int64_t end = first + count;
    bool fits = sourceCount >= 0 && first >= 0 && count >= 0 && end <= sourceCount && i + count <= EventCount() &&
                static_cast<int64_t>(kEventHeaderSize) + end * static_cast<int64_t>(kEventRecordSize) <=
                    static_cast<int64_t>(source.size());
    if (!fits) {
      ShowEngineWarningCp932(name);
      ShowEngineWarning(kIncludeFileMessage);
      QuitRequest = 1;
      return;
    }
    if (count > 0)
      std::memcpy(&Ev(i), RecordAt(source, first), static_cast<size_t>(count) * kEventRecordSize);
  }
}
