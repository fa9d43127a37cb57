#include "gamedata/zero_run.h"

std::vector<uint8_t> DecodeZeroRuns(const uint8_t* body, size_t size, size_t decodedSize) {
  std::vector<uint8_t> out;
  // A byte decodes to at most 255 / 2 bytes on average; reserve no more than
  // the body can give, so a huge declared size costs nothing.
  size_t bound = size <= SIZE_MAX / 128 ? size * 128 : SIZE_MAX;
  out.reserve(decodedSize < bound ? decodedSize : bound);
  for (size_t k = 0; k < size && out.size() < decodedSize; ++k) {
    if (body[k] != 0) {
      out.push_back(body[k]);
      continue;
    }
    if (++k >= size) break;
    size_t room = decodedSize - out.size();
    size_t n = body[k] < room ? body[k] : room;
    out.insert(out.end(), n, uint8_t{0});
  }
  return out;
}
