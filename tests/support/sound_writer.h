// Sound files for tests: RIFF WAV files of any format and Ogg Vorbis files
// encoded from 16-bit samples.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct WaveSpec {
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  std::string form = "WAVE";  // the RIFF form type
};

// A RIFF file: "fmt " (16 bytes, plus a zero extra-byte count when the tag is
// not PCM), then "data" holding `data`.
std::vector<uint8_t> WaveFileBytes(const WaveSpec& spec, const std::vector<uint8_t>& data);
// 16-bit samples as little-endian bytes.
std::vector<uint8_t> Pcm16Bytes(const std::vector<int16_t>& samples);
// `frames` frames of a ramp: sample i of channel c is (i x 37 + c x 1000) mod 20000 - 10000.
std::vector<int16_t> RampSamples(int32_t frames, int32_t channels);
// An Ogg Vorbis file of the interleaved samples (quality 0.4).
std::vector<uint8_t> OggFileBytes(int32_t channels, int32_t rate, const std::vector<int16_t>& samples);
