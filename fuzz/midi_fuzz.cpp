// A MIDI file opened on the synthesizer (it reads files, so the input goes
// to a file first), rendered, moved to its middle and rendered again.
#include <unistd.h>

#include <cstdio>

#include "fuzz_support.h"
#include "platform/midi_synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/korvel-fuzz-midi-" + std::to_string(getpid()) + ".mid";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  MidiSong* song = MidiSongOpen(path);
  if (song) {
    static int16_t frames[2 * 1024];
    for (int i = 0; i < 4; ++i) MidiSongRender(song, frames, 1024);
    MidiSongSeekFrames(song, MidiSongLengthFrames(song) / 2);
    MidiSongSetLoop(song, true);
    for (int i = 0; i < 4; ++i) MidiSongRender(song, frames, 1024);
    MidiSongRewind(song);
    MidiSongRender(song, frames, 1024);
    MidiSongClose(song);
  }
  std::remove(path.c_str());
  return 0;
}
