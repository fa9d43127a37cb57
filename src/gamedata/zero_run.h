// The zero-run encoding of event data bodies: a byte other than 0 stands for
// itself; a 0 followed by a count byte n stands for n zero bytes (n = 0 for
// nothing); a 0 that is the last byte stands for nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes `body`; output beyond `decodedSize` bytes is dropped, so the result
// holds at most that many bytes (fewer when the body decodes to less).
std::vector<uint8_t> DecodeZeroRuns(const uint8_t* body, size_t size, size_t decodedSize);
