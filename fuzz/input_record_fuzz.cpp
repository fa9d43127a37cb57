// An input record file, then played back to its end.
#include "fuzz_support.h"
#include "script/commands/input_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBegin();
  if (ParseInputRecordFile(data, size))
    for (int32_t frame = 0; frame < 100000 && PlayBackInputFrame(); ++frame) {
    }
  FuzzEnd();
  return 0;
}
