// An include file resolved into a fixed scene of three events whose middle
// one includes records 0..2 of it.
#include "fuzz_support.h"
#include "scene/event_file.h"
#include "support/game_data_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> scene = [] {
    EventFileWriter events;
    events.Add(NewEvent(kKindSprite));
    events.Add(IncludeRecord("inc.evt", 0, 2));
    events.Add(NewEvent(kKindSprite));
    return events.Bytes();
  }();
  FuzzBegin();
  if (ParseEventFile(scene.data(), scene.size())) ParseIncludeFile(1, "inc.evt", data, size);
  FuzzEnd();
  return 0;
}
