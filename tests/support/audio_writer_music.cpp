/*
 * Builds small music files byte by byte, so that tests need no stored ones. The WAV and MIDI
 * builders return the bytes, while the disc builder writes its two files into a directory that
 * must already exist. WAV fields and CD samples go out low byte first, MIDI lengths high byte
 * first, hence the separate helpers.
 */
#include "support/audio_writer_music.h"

#include <cstdio>
#include <fstream>

namespace {
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutBe32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutText(std::vector<uint8_t>& b, const char* t) {
  while (*t) b.push_back(static_cast<uint8_t>(*t++));
}
}  // namespace

std::vector<uint8_t> MusicTestWav(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  PutText(b, "RIFF");
  // The size counts everything after this field: 4 bytes of WAVE, 24 of the format chunk, 8 of the
  // data header, then the samples. 100 samples make 200 data bytes and a size of 236.
  Put32(b, data + 36);
  PutText(b, "WAVEfmt ");
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * channels * 2);
  Put16(b, static_cast<uint16_t>(channels * 2));
  Put16(b, 16);
  PutText(b, "data");
  Put32(b, data);
  for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
  return b;
}

std::vector<uint8_t> MusicTestMidi(uint32_t quarters) {
  std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo 500000
                                0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100};
  uint32_t ticks = quarters * 480;
  // Delta time as a variable-length quantity.
  uint8_t vlq[4];
  int n = 0;
  // The groups are collected lowest first and appended in reverse, with the top bit set on all but
  // the last byte sent. One quarter is 480 ticks, stored as 0x60, 0x83 and written as 83 60.
  vlq[n++] = static_cast<uint8_t>(ticks & 0x7F);
  while (ticks >>= 7) vlq[n++] = static_cast<uint8_t>(0x80 | (ticks & 0x7F));
  while (n > 0) track.push_back(vlq[--n]);
  for (uint8_t v : {0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}) track.push_back(v);
  std::vector<uint8_t> b;
  PutText(b, "MThd");
  PutBe32(b, 6);
  // Format 0, one track, and 0x01E0 = 480 ticks a quarter, which must match the factor used for
  // the ticks above.
  for (uint8_t v : {0, 0, 0, 1, 0x01, 0xE0}) b.push_back(v);
  PutText(b, "MTrk");
  PutBe32(b, static_cast<uint32_t>(track.size()));
  b.insert(b.end(), track.begin(), track.end());
  return b;
}

std::string WriteMusicTestDisc(const std::string& dir, const std::vector<int32_t>& trackSectors) {
  std::ofstream bin(dir + "/disc.bin", std::ios::binary);
  std::string cue = "FILE \"disc.bin\" BINARY\n";
  int32_t at = 0;
  for (size_t t = 0; t < trackSectors.size(); ++t) {
    char line[96];
    // Positions count sectors, 75 a second and 4500 a minute, so sector 4650 is written as
    // 01:02:00.
    std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\n    INDEX 01 %02d:%02d:%02d\n", t + 1, at / 4500,
                  at / 75 % 60, at % 75);
    cue += line;
    std::vector<uint8_t> sector;
    // 588 stereo frames of two 16-bit samples make the 2352 bytes written per sector.
    for (int i = 0; i < 588 * 2; ++i) Put16(sector, static_cast<uint16_t>(1000 * (t + 1)));
    for (int32_t s = 0; s < trackSectors[t]; ++s) bin.write(reinterpret_cast<const char*>(sector.data()), 2352);
    at += trackSectors[t];
  }
  std::ofstream(dir + "/disc.cue") << cue;
  return dir + "/disc.cue";
}
