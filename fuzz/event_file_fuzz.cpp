// An event data file as the scene's events, every include event in it then
// resolved from the same file (the file includes itself), and the rings of
// its emitters allocated as a scene load does.
#include "events/event_record.h"
#include "events/event_table.h"
#include "fuzz_support.h"
#include "particles/emitter_buffers.h"
#include "scene/event_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBegin();
  std::vector<uint8_t> body;
  if (DecodeEventFileBody(data, size, body)) {
    EventTableHeader header;
    CheckEventBody(body, header);
  }
  if (ParseEventFile(data, size)) {
    for (int32_t i = 0, resolved = 0; i < EventCount() && resolved < 64; ++i) {
      if (EventTable[static_cast<size_t>(i)].kind != kKindInclude) continue;
      ++resolved;
      if (!ParseIncludeFile(i, "fuzz.evt", data, size)) break;
    }
    AllocEmitterBuffers();
    FreeEmitterBuffers();
  }
  FuzzEnd();
  return 0;
}
