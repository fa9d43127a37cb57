// A BMP picture (plain or behind the marker "K").
#include "fuzz_support.h"
#include "picture_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Picture picture;
  if (DecodeBmp(data, size, &picture)) ConvertEveryLayout(picture);
  return 0;
}
