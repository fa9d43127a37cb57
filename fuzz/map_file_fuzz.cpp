// A map file.
#include "fuzz_support.h"
#include "gamedata/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBegin();
  // The record is dropped; only parsing and destroying it are exercised.
  MapRecord map = ParseMapFile(data, size);
  (void)map;
  FuzzEnd();
  return 0;
}
