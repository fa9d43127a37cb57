// A sound load of a whole Ogg file like the sample game's music (four seconds
// of mono at 22050 Hz, about 12 KB): as encoded (0), and with its last page
// stating 2^30 frames (1). Counters: the buffer made and the account's peak
// over the load, which should be the same for both.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/sound_objects.h"
#include "platform/audio_mixer.h"
#include "shell/engine_state.h"
#include "support/current_dir.h"
#include "support/sound_writer.h"
#include "support/temp_dir.h"
#include "system/memory_account.h"

namespace {

std::vector<uint8_t> Tune(int64_t granule) {
  std::vector<int16_t> samples(22050 * 4);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(6000.0 * std::sin(6.2831853 * (220.0 + 110.0 * double(i / 5512 % 4)) * double(i) / 22050.0));
  std::vector<uint8_t> ogg = OggFileBytes(1, 22050, samples);
  if (granule >= 0) SetLastOggGranule(ogg, granule);
  return ogg;
}

void BM_OggWholeLoad(benchmark::State& state) {
  TempDir dir;
  ScopedCurrentDirectory cd(dir.path());
  const std::vector<uint8_t> ogg = Tune(state.range(0) ? int64_t{1} << 30 : -1);
  dir.Write("music.ogg", ogg);
  ResetEngineState();
  AudioMixerOpen(kAudioOutputNullSink, kAudioDefaultOutputRate);
  voSound::SoundReady = 1;
  int64_t buffer = 0;
  for (auto _ : state) {
    const int32_t slot = voSound::LoadObject("music.ogg", 1);
    if (slot < 0) {
      state.SkipWithError("the load failed");
      break;
    }
    buffer = AudioGetSize(voSound::SoundSlotTable[slot].buffer[0]);
    voSound::FreeObject(slot);
  }
  state.counters["file_KB"] = static_cast<double>(ogg.size()) / 1024.0;
  state.counters["buffer_KB"] = static_cast<double>(buffer) / 1024.0;
  state.counters["peak_KB"] = static_cast<double>(MemoryPeakTotal()) / 1024.0;
  ResetEngineState();
}
BENCHMARK(BM_OggWholeLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
