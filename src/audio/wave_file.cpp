// RIFF sound files: the "WAVE" and "KAVE" forms, and the canonical header.
#include <algorithm>
#include <cstring>

#include "audio/sound_objects.h"
#include "common/byte_io.h"

namespace {

// LoadI32 checks no bounds, so a caller must first know that at + 4 bytes fit in the buffer.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint32_t>(LoadI32(b.data() + at)); }
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(LoadI16(b.data() + at)); }

// The first chunk `id` among the chunks between `start` and `end`: its data
// offset and its size, cut at `end`.
bool FindChunk(const std::vector<uint8_t>& b, size_t start, size_t end, const char* id, size_t* offset,
               size_t* size) {
  // A 64-bit position keeps a chunk size near 4 GB from wrapping the sum where size_t has 32 bits.
  uint64_t pos = start;
  while (pos + 8 <= end) {
    const uint32_t chunkSize = U32At(b, static_cast<size_t>(pos) + 4);
    if (std::memcmp(b.data() + pos, id, 4) == 0) {
      *offset = static_cast<size_t>(pos) + 8;
      *size = std::min<size_t>(chunkSize, end - *offset);
      return true;
    }
    // An odd chunk has one pad byte: a 5-byte chunk at 12 puts the next header at 12 + 8 + 5 + 1 =
    // 26.
    pos += 8 + uint64_t{chunkSize} + (chunkSize & 1u);
  }
  return false;
}

}  // namespace

int32_t voSound::FindWaveData(const std::vector<uint8_t>& file, AudioFormat* format, size_t* offset, size_t* size) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0) return 1;
  if (std::memcmp(file.data() + 8, "WAVE", 4) != 0 && std::memcmp(file.data() + 8, "KAVE", 4) != 0) return 1;
  const size_t end = static_cast<size_t>(std::min<uint64_t>(8 + uint64_t{U32At(file, 4)}, file.size()));
  size_t at = 0, chunk = 0;
  if (!FindChunk(file, 12, end, "fmt ", &at, &chunk) || chunk < 16) return 1;
  AudioFormat f{};
  f.formatTag = U16At(file, at);
  f.channels = U16At(file, at + 2);
  f.samplesPerSec = U32At(file, at + 4);
  f.avgBytesPerSec = U32At(file, at + 8);
  f.blockAlign = U16At(file, at + 12);
  f.bitsPerSample = U16At(file, at + 14);
  if (f.formatTag != kAudioFormatPcm) {
    // The extra format bytes must all be there; the mixer takes PCM only, so
    // they are checked and dropped.
    if (at + 18 > file.size() || at + 18 + U16At(file, at + 16) > file.size()) return 1;
  }
  if (!FindChunk(file, 12, end, "data", &at, &chunk)) return 1;
  *format = f;
  *offset = at;
  *size = chunk;
  return 0;
}

void voSound::BuildWaveHeader(uint8_t header[44], int32_t channels, int32_t sampleRate, uint32_t dataBytes) {
  // Samples are 16-bit: 2 channels at 22050 Hz give a block of 4 bytes and 88200 bytes per second.
  const int32_t blockAlign = channels * 2;
  std::memcpy(header, "RIFF", 4);
  // The 44 header bytes less the 8 that the RIFF size does not count.
  StoreI32(header + 4, static_cast<int32_t>(dataBytes + 36));
  std::memcpy(header + 8, "WAVEfmt ", 8);
  StoreI32(header + 16, 16);
  StoreI16(header + 20, static_cast<int16_t>(kAudioFormatPcm));
  StoreI16(header + 22, static_cast<int16_t>(channels));
  StoreI32(header + 24, sampleRate);
  StoreI32(header + 28, sampleRate * blockAlign);
  StoreI16(header + 32, static_cast<int16_t>(blockAlign));
  StoreI16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  StoreI32(header + 40, static_cast<int32_t>(dataBytes));
}
