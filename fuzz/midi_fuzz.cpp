// A MIDI file opened on the synthesizer (it reads files, so the input goes
// to a file first), rendered, moved to its middle and rendered again. A block
// that takes far longer to render than it lasts is a fault: the synthesizer
// could not keep up with the mixer.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/midi_synth.h"

namespace {

constexpr int32_t kBlockFrames = 1024;
// 1024 frames last 23 ms; the sanitizers slow rendering several times over.
constexpr auto kRenderLimit = std::chrono::milliseconds(250);

template <typename F>
void Timed(const char* what, F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  const auto spent = std::chrono::steady_clock::now() - start;
  if (spent > kRenderLimit) {
    std::fprintf(stderr, "midi_fuzz: %s took %lld ms\n", what,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count()));
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FuzzWriteFile("f.mid", data, size)) return 0;
  FuzzMemoryBegin();
  MidiSong* song = nullptr;
  Timed("opening the song", [&] { song = MidiSongOpen(FuzzFolder() + "f.mid"); });
  if (!song) {
    FuzzMemoryEnd();
    return 0;
  }
  static int16_t frames[2 * kBlockFrames];
  auto render = [&] { Timed("a block", [&] { MidiSongRender(song, frames, kBlockFrames); }); };
  for (int i = 0; i < 4; ++i) render();
  Timed("a seek to the middle", [&] { MidiSongSeekFrames(song, MidiSongLengthFrames(song) / 2); });
  MidiSongSetLoop(song, true);
  for (int i = 0; i < 4; ++i) render();
  Timed("a rewind", [&] { MidiSongRewind(song); });
  render();
  MidiSongClose(song);
  FuzzMemoryEnd();
  return 0;
}
