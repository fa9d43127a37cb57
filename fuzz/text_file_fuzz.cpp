// A text file, then every text looked up.
#include "fuzz_support.h"
#include "gamedata/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBegin();
  ParseTextFile(data, size);
  for (int32_t n = -1; n <= TextCount(); ++n) FindText(n);
  FuzzEnd();
  return 0;
}
