// The zero-run decoder: a decoded size (first four bytes, up to 1 MiB), then the body.
#include <cstdlib>

#include "fuzz_support.h"
#include "gamedata/zero_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in{data, size};
  const size_t decodedSize = in.U32() % (size_t(1) << 20);
  const std::vector<uint8_t> out = DecodeZeroRuns(in.data, in.size, decodedSize);
  if (out.size() > decodedSize) std::abort();
  return 0;
}
