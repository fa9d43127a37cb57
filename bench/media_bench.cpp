// The game thread's cost of a 60 Hz frame while a 640 x 480, 30 fps MPEG-1
// clip with sound plays (argument 1) and without it (0): the media players'
// feed and the present of a 640 x 480 picture, with the video composited over
// it. Frames are paced in real time so that the decoder's worker runs as it
// would; only the game thread's part is timed (manual time). The mixer's
// render stands in for the audio device between frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/audio_mixer.h"
#include "platform/display.h"
#include "platform/media_player.h"
#include "platform/surface.h"
#include "support/fake_display.h"
#include "support/media_writer.h"

namespace {

void BM_GameFrameWithClip(benchmark::State& state) {
  const bool clip = state.range(0) != 0;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::filesystem::path file = std::filesystem::temp_directory_path() / "korvel_bench_clip.mpg";
  MediaClipSpec spec;
  spec.audioCodec = "mp2";
  spec.videoCodec = "mpeg1video";
  spec.width = 640;
  spec.height = 480;
  spec.fps = 30;
  spec.seconds = 4.0;
  spec.movingSquare = true;
  if (clip && !WriteMediaClip(file.string(), spec)) {
    state.SkipWithError("cannot encode the clip");
    return;
  }
  if (!FakeDisplay::OpenWindow(640, 480) || !DisplayOpen() || !DisplayCreateFrontBuffer(640, 480)) {
    state.SkipWithError("no display");
    return;
  }
  AudioMixerOpen(kAudioOutputNullSink, 44100);
  Surface* picture = CreateSurface(640, 480, SurfaceFormat::Xrgb8888);
  FillSurface(picture, nullptr, 0xFF204080u);
  int32_t player = clip ? MediaPlayerOpen(file.string()) : -1;
  if (clip && player < 0) {
    state.SkipWithError("cannot open the clip");
    return;
  }
  if (clip) MediaPlayerRun(player);
  const PixelRect rect{0, 0, 640, 480};
  int16_t mix[735 * 2];
  auto next = std::chrono::steady_clock::now();
  for (auto _ : state) {
    AudioMixerRender(mix, 735);
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
    auto start = std::chrono::steady_clock::now();
    MediaPlayerPump();
    if (clip && MediaPlayerTakeEvent(player) == kMediaEventComplete) {
      MediaPlayerSetPosition(player, 0);
      MediaPlayerRun(player);
    }
    DisplayPresent(picture, rect, rect);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  MediaPlayerCloseAll();
  ReleaseSurface(picture);
  AudioMixerClose();
  DisplayClose();
  FakeDisplay::Close();
  if (clip) std::filesystem::remove(file);
}

BENCHMARK(BM_GameFrameWithClip)
    ->ArgName("clip")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(360)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
