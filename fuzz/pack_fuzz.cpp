// An image pack: a name length byte and the name looked for, then the pack
// file, swapped into an image slot on a 16 or 32-bit screen.
#include "draw/image_objects.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in{data, size};
  const uint8_t mode = in.U8();
  const std::string name = in.Str(in.U8() % 32);
  FuzzBegin();
  if (FuzzOpenScreen(mode & 1 ? 32 : 16, 64, 48))
    voDraw::ParsePack(in.data, in.size, name.c_str(), 10, 1 + (mode >> 1) % 3);
  FuzzEnd();
  return 0;
}
