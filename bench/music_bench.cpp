// The game thread's share of MIDI in one frame: a frame that starts a song
// (the PlayMidiFile command's work: the performance stops its song and opens
// the next, looping) against a plain frame while a song plays (the voices'
// feeds and the end poll). The argument: 1 with the synthesizer on its worker
// (the player), 0 on the game's thread (as before the worker). Tunes: 0 a
// melody of 48 notes like the sample game's, 1 the same in chords of 16.
// To read against each other and against the 16.7 ms of a 60 Hz frame.
// Last, the mixer's output while buffers are made beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "audio/music.h"
#include "audio/sound_objects.h"
#include "platform/audio_mixer.h"
#include "platform/mci.h"
#include "platform/media_player.h"
#include "platform/midi_synth.h"
#include "shell/engine_state.h"
#include "support/current_dir.h"
#include "support/sound_writer.h"
#include "support/temp_dir.h"

namespace {

// 735 frames: one 60 Hz frame of the 44.1 kHz output.
constexpr int32_t kFrameOutput = 735;

std::vector<MidiNote> Melody(uint32_t strikes) {
  std::vector<MidiNote> notes;
  const uint8_t keys[] = {60, 64, 67, 72, 71, 67, 64, 62};
  for (int32_t i = 0; i < 48; ++i) notes.push_back({keys[i % 8], 240, -1, strikes});
  return notes;
}

struct MusicRoom {
  TempDir dir;
  ScopedCurrentDirectory cd{dir.path()};
  MusicRoom() {
    dir.Write("music1.mid", MidiFileBytes(11, 500000, Melody(1)));
    dir.Write("music2.mid", MidiFileBytes(11, 500000, Melody(16)));
  }
};

void Open(bool worker) {
  ResetEngineState();
  MidiSynthStopWorker();
  if (worker) MidiSynthStartWorker();
  AudioMixerOpen(kAudioOutputNullSink, kAudioDefaultOutputRate);
  voSound::SoundReady = 1;
  voMusic::Init();
}

void Close() {
  ResetEngineState();
  MidiSynthStopWorker();
}

// The audio callback's share, outside the timing: one frame of output.
void PlayOutput(benchmark::State& state) {
  static int16_t out[2 * kFrameOutput];
  state.PauseTiming();
  AudioMixerRender(out, kFrameOutput);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the worker's turn
  state.ResumeTiming();
}

void Feeds() {
  MidiSynthPump();
  MciPump();
  MediaPlayerPump();
  voMusic::PollTuneEnd();
}

const char* TuneName(int64_t tune) { return tune == 0 ? "music1.mid" : "music2.mid"; }

void BM_MidiPlainFrame(benchmark::State& state) {
  MusicRoom room;
  Open(state.range(0) != 0);
  voMusic::PlayMidi(TuneName(state.range(1)), true);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (auto _ : state) {
    PlayOutput(state);
    Feeds();
  }
  Close();
}
BENCHMARK(BM_MidiPlainFrame)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_PlayMidiFileFrame(benchmark::State& state) {
  MusicRoom room;
  Open(state.range(0) != 0);
  for (auto _ : state) {
    PlayOutput(state);
    voMusic::PlayMidi(TuneName(state.range(1)), true);
    Feeds();
  }
  Close();
}
BENCHMARK(BM_PlayMidiFileFrame)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(100)->Unit(benchmark::kMicrosecond);

// The output's render (the device callback's work) while another thread
// makes and frees buffers of a minute of 16-bit stereo (10 MB, as a whole
// decoded Ogg tune), as the game's thread does: the longest render is the
// time the output can be held up by the mixer's lock (and by the machine).
void BM_MixerRenderWhileBuffersAreMade(benchmark::State& state) {
  AudioMixerOpen(kAudioOutputNullSink, kAudioDefaultOutputRate);
  std::atomic<bool> stop{false};
  std::thread maker([&stop] {
    const AudioFormat f = AudioPcm16Format(2, 44100);
    while (!stop.load()) {
      int32_t b = kAudioNoBuffer;
      if (AudioCreateBuffer(f, 60 * f.avgBytesPerSec, 0, &b) == kAudioOk) AudioReleaseBuffer(b);
    }
  });
  static int16_t out[2 * 512];
  double longest = 0;
  int64_t overOneMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    AudioMixerRender(out, 512);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    longest = std::max(longest, us);
    overOneMs += us > 1000.0 ? 1 : 0;
  }
  stop = true;
  maker.join();
  AudioMixerClose();
  state.counters["longest_us"] = longest;
  state.counters["over_1ms"] = static_cast<double>(overOneMs);
}
BENCHMARK(BM_MixerRenderWhileBuffersAreMade)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
