// Music test files: a 16-bit PCM WAV, a one-track MIDI file and a cue/bin CD image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A canonical WAV of 16-bit samples (interleaved when stereo).
std::vector<uint8_t> MusicTestWav(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples);
// A format-0 MIDI file: one note (program 0, key 60) held for `quarters`
// quarter notes at 480 ticks and 500000 us a quarter (120 beats a minute).
std::vector<uint8_t> MusicTestMidi(uint32_t quarters);
// Writes "<dir>/disc.bin" of audio tracks of the given sector counts (each
// sector of track t filled with the sample value 1000 x t) and
// "<dir>/disc.cue"; returns the cue's path.
std::string WriteMusicTestDisc(const std::string& dir, const std::vector<int32_t>& trackSectors);
