// Sound files for tests and the sample game: RIFF WAV files of any format,
// Ogg Vorbis files encoded from 16-bit samples, Standard MIDI files of a
// melody and cue/bin CD images.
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

// Sets the granule position of the file's last page, the length in frames
// that readers take from it, and recomputes that page's checksum.
void SetLastOggGranule(std::vector<uint8_t>& ogg, int64_t granule);

// One note of a melody: `key` held for `ticks` (at 480 ticks a quarter note);
// key 0 is a rest. A tempo of 0 or more is set (microseconds a quarter note)
// where the note starts; the note is struck `strikes` times at once.
struct MidiNote {
  uint8_t key;
  uint32_t ticks;
  int64_t tempo = -1;
  uint32_t strikes = 1;
};
// A format-0 MIDI file of one track on channel 0: the tempo in microseconds a
// quarter note, a program change, then the notes one after another at
// velocity 100.
std::vector<uint8_t> MidiFileBytes(uint8_t program, uint32_t microsPerQuarter, const std::vector<MidiNote>& notes);
// A format-1 file of one such track per melody (each its own tempo event,
// program change and notes).
std::vector<uint8_t> MidiTracksFileBytes(uint8_t program, uint32_t microsPerQuarter,
                                         const std::vector<std::vector<MidiNote>>& melodies);
// Writes "<dir>/disc.bin" of audio tracks of the given sector counts (each
// sector of track t filled with the sample value 1000 x t) and
// "<dir>/disc.cue"; returns the cue's path.
std::string WriteCdImage(const std::string& dir, const std::vector<int32_t>& trackSectors);
