/*
 * Builds small sound files byte by byte in memory and returns them as vectors; only the CD image
 * goes straight to disk. Little-endian helpers serve the RIFF and PCM data, while big-endian and
 * variable-length ones serve MIDI. Vorbis audio runs through libvorbis into packets, and libogg
 * gathers those into pages that are appended to the result. The multi-track MIDI builder splices
 * together the output of the single-track one. The functions share no state, and a failed Vorbis
 * setup aborts the process.
 */
#include "support/sound_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Copies exactly four bytes without a terminator, so `id` must have at least four characters.
void Tag(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

void U32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void U16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void U32Be(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A MIDI variable-length quantity: seven bits a byte, most significant first.
void VarLength(std::vector<uint8_t>& out, uint32_t v) {
  // Five groups of seven bits are enough for 32 bits. They are collected lowest first and written
  // out in reverse, with the high bit set on all but the last byte written: 480 becomes 83 60.
  uint8_t bytes[5];
  int n = 0;
  bytes[n++] = static_cast<uint8_t>(v & 0x7F);
  while (v >>= 7) bytes[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n > 0) out.push_back(bytes[--n]);
}

// The page points into memory owned by the stream, which later libogg calls may reuse, so its
// bytes are copied out at once.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> WaveFileBytes(const WaveSpec& spec, const std::vector<uint8_t>& data) {
  const bool extra = spec.formatTag != 1;
  const uint32_t fmtSize = extra ? 18 : 16;
  // Bytes in one frame across all channels: 2 channels of 16 bits give 4.
  const uint16_t align = static_cast<uint16_t>(spec.channels * spec.bits / 8);
  std::vector<uint8_t> out;
  Tag(out, "RIFF");
  U32(out, static_cast<uint32_t>(4 + 8 + fmtSize + 8 + data.size()));
  Tag(out, spec.form.c_str());
  Tag(out, "fmt ");
  U32(out, fmtSize);
  U16(out, spec.formatTag);
  U16(out, spec.channels);
  U32(out, spec.rate);
  U32(out, spec.rate * align);
  U16(out, align);
  U16(out, spec.bits);
  if (extra) U16(out, 0);
  Tag(out, "data");
  U32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  return out;
}

std::vector<uint8_t> Pcm16Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  for (int16_t s : samples) U16(out, static_cast<uint16_t>(s));
  return out;
}

// Values stay between -10000 and 9999. On channel 0, frame 540 gives 9980 and frame 541 wraps
// round to -9983.
std::vector<int16_t> RampSamples(int32_t frames, int32_t channels) {
  std::vector<int16_t> out;
  for (int32_t i = 0; i < frames; ++i)
    for (int32_t c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>((i * 37 + c * 1000) % 20000 - 10000));
  return out;
}

void SetLastOggGranule(std::vector<uint8_t>& ogg, int64_t granule) {
  // 27 bytes is the smallest page header, so the backward search for the last page starts there.
  size_t at = ogg.size() < 27 ? 0 : ogg.size() - 27;
  while (at > 0 && std::memcmp(ogg.data() + at, "OggS", 4) != 0) --at;
  if (ogg.size() < at + 27 || std::memcmp(ogg.data() + at, "OggS", 4) != 0) std::abort();
  // The granule position is stored little-endian in bytes 6 to 13 of the page header.
  for (int32_t i = 0; i < 8; ++i) ogg[at + 6 + static_cast<size_t>(i)] = static_cast<uint8_t>(uint64_t(granule) >> (8 * i));
  ogg_page page;
  page.header = ogg.data() + at;
  // Byte 26 counts the entries of the segment table, one byte each, that follows the fixed header.
  page.header_len = 27 + ogg[at + 26];
  page.body = ogg.data() + at + static_cast<size_t>(page.header_len);
  page.body_len = static_cast<long>(ogg.size() - at - static_cast<size_t>(page.header_len));
  // The checksum covers header and body, so it has to be computed after the granule is patched.
  ogg_page_checksum_set(&page);
}

std::vector<uint8_t> OggFileBytes(int32_t channels, int32_t rate, const std::vector<int16_t>& samples) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) std::abort();
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  std::vector<uint8_t> out;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing here closes the header pages, so the first audio packet starts on a new page as
  // Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  // A trailing incomplete frame is dropped; `channels` must not be 0.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  size_t done = 0;
  bool ended = false;
  while (!ended) {
    // 2500 frames are fed as 1024, 1024, 452 and then 0. The zero-length write tells the encoder
    // that the input has ended, so it releases its last blocks and marks the final packet.
    const size_t n = std::min<size_t>(1024, frames - done);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < channels; ++c)
          buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    // If no end-of-stream page came out after the end was signalled, the remaining pages are
    // flushed and the loop is stopped.
    if (n == 0 && !ended) {
      while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
      ended = true;
    }
  }
  // The encoder state refers to `info`, so `info` is cleared last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<uint8_t> MidiFileBytes(uint8_t program, uint32_t microsPerQuarter, const std::vector<MidiNote>& notes) {
  // Each event begins with its delta time, here 0. The tempo takes three bytes, so only the low 24
  // bits count: 500000 is written as 07 A1 20.
  std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, static_cast<uint8_t>(microsPerQuarter >> 16),
                                static_cast<uint8_t>(microsPerQuarter >> 8), static_cast<uint8_t>(microsPerQuarter),
                                0x00, 0xC0, static_cast<uint8_t>(program & 0x7F)};
  uint32_t rest = 0;  // ticks of rests before the next note
  for (const MidiNote& note : notes) {
    // The tempo event uses up the pending rest as its own delta, so the note after it follows at
    // the same tick. On a rest entry the tempo changes where the rest begins.
    if (note.tempo >= 0) {
      const uint32_t t = static_cast<uint32_t>(note.tempo);
      VarLength(track, rest);
      for (uint8_t v : {uint8_t{0xFF}, uint8_t{0x51}, uint8_t{0x03}, uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t)})
        track.push_back(v);
      rest = 0;
    }
    if (note.key == 0) {
      rest += note.ticks;
      continue;
    }
    const uint8_t key = static_cast<uint8_t>(note.key & 0x7F);
    // Only the first note-on carries the rest and only the first note-off carries the length; the
    // others have delta 0 and so coincide. A rest of 240 ticks, then a note of 480 struck twice,
    // gives deltas 240, 0, 480, 0.
    for (uint32_t i = 0; i < note.strikes; ++i) {
      VarLength(track, i == 0 ? rest : 0);
      for (uint8_t v : {uint8_t{0x90}, key, uint8_t{100}}) track.push_back(v);
    }
    for (uint32_t i = 0; i < note.strikes; ++i) {
      VarLength(track, i == 0 ? note.ticks : 0);
      for (uint8_t v : {uint8_t{0x80}, key, uint8_t{0}}) track.push_back(v);
    }
    rest = 0;
  }
  // Rests at the end of the melody become the delta of the end-of-track event, so they still count
  // towards the track's length.
  VarLength(track, rest);
  for (uint8_t v : {0xFF, 0x2F, 0x00}) track.push_back(v);
  std::vector<uint8_t> out;
  Tag(out, "MThd");
  U32Be(out, 6);
  for (uint8_t v : {0, 0, 0, 1, 0x01, 0xE0}) out.push_back(v);  // format 0, one track, 480 ticks a quarter
  Tag(out, "MTrk");
  U32Be(out, static_cast<uint32_t>(track.size()));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

std::vector<uint8_t> MidiTracksFileBytes(uint8_t program, uint32_t microsPerQuarter,
                                         const std::vector<std::vector<MidiNote>>& melodies) {
  std::vector<uint8_t> out;
  for (const std::vector<MidiNote>& melody : melodies) {
    const std::vector<uint8_t> one = MidiFileBytes(program, microsPerQuarter, melody);
    // The header chunk is 14 bytes: tag, length and six data bytes. It is taken once, from the
    // first melody.
    if (out.empty()) out.assign(one.begin(), one.begin() + 14);
    out.insert(out.end(), one.begin() + 14, one.end());  // its track chunk
  }
  // With no melodies the result is an empty vector, without even a header.
  if (out.empty()) return out;
  out[9] = 1;  // format 1
  out[10] = static_cast<uint8_t>(melodies.size() >> 8);
  out[11] = static_cast<uint8_t>(melodies.size());
  return out;
}

std::string WriteCdImage(const std::string& dir, const std::vector<int32_t>& trackSectors) {
  std::ofstream bin(dir + "/disc.bin", std::ios::binary);
  std::string cue = "FILE \"disc.bin\" BINARY\n";
  int32_t at = 0;
  for (size_t t = 0; t < trackSectors.size(); ++t) {
    char line[96];
    // Positions are minutes, seconds and sectors, at 75 sectors a second: sector 5000 is written
    // as 01:06:50.
    std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\n    INDEX 01 %02d:%02d:%02d\n", t + 1, at / 4500,
                  at / 75 % 60, at % 75);
    cue += line;
    // A sector holds 588 stereo frames of 16-bit samples.
    const std::vector<uint8_t> sector = Pcm16Bytes(std::vector<int16_t>(588 * 2, static_cast<int16_t>(1000 * (t + 1))));
    // 588 frames of two 2-byte samples make the 2352 bytes of a sector.
    for (int32_t s = 0; s < trackSectors[t]; ++s) bin.write(reinterpret_cast<const char*>(sector.data()), 2352);
    at += trackSectors[t];
  }
  std::ofstream(dir + "/disc.cue") << cue;
  return dir + "/disc.cue";
}
