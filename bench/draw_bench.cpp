// The drawing calls of the sprite draw types, one call per iteration onto the
// back buffer of a headless 640 x 480 screen, in 16 and 32 bits (the argument).
#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "draw/blits.h"
#include "draw/raster_effects.h"
#include "events/draw_type_support.h"
#include "events/event_record.h"
#include "system/system_state.h"

namespace {

// The blended cel sits wholly inside the screen, so every pixel is drawn.
constexpr int32_t kCelX = 288;
constexpr int32_t kCelY = 208;
constexpr int32_t kCel = 64;

HalfBlendFn Half(int64_t bits) { return bits == 16 ? BlendFunctions16::half : BlendFunctions32::half; }
HalfBlendFn Add(int64_t bits) { return bits == 16 ? BlendFunctions16::add : BlendFunctions32::add; }
LevelBlendFn Alpha(int64_t bits) { return bits == 16 ? BlendFunctions16::alpha : BlendFunctions32::alpha; }
LevelBlendFn AddScaled(int64_t bits) {
  return bits == 16 ? BlendFunctions16::addScaled : BlendFunctions32::addScaled;
}

void RunHalfLike(benchmark::State& state, HalfBlendFn (*pick)(int64_t)) {
  if (!BenchScreen::Prepare(state)) return;
  const HalfBlendFn blend = pick(state.range(0));
  const int32_t slot = BenchScreen::Objects().disc64b;
  BenchScreen::FillGrey();
  for (auto _ : state) benchmark::DoNotOptimize(blend(kCelX, kCelY, slot, 0, 0, kCel, kCel));
  BenchScreen::CountPixels(state, kCel * kCel);
}

void RunLevelLike(benchmark::State& state, LevelBlendFn (*pick)(int64_t), float level) {
  if (!BenchScreen::Prepare(state)) return;
  const LevelBlendFn blend = pick(state.range(0));
  const int32_t slot = BenchScreen::Objects().disc64b;
  BenchScreen::FillGrey();
  for (auto _ : state) benchmark::DoNotOptimize(blend(kCelX, kCelY, level, slot, 0, 0, kCel, kCel));
  BenchScreen::CountPixels(state, kCel * kCel);
}

void BM_HalfBlend(benchmark::State& state) { RunHalfLike(state, Half); }
void BM_AddBlend(benchmark::State& state) { RunHalfLike(state, Add); }
void BM_AlphaBlend(benchmark::State& state) { RunLevelLike(state, Alpha, 0.6f); }
void BM_AddBlendScaled(benchmark::State& state) { RunLevelLike(state, AddScaled, 0.6f); }

// A 64 x 64 box, the cel turned by 30 degrees at 80 percent.
void BM_RotateZoomBlit(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  const RotateZoomFn blit = state.range(0) == 16 ? BlendFunctions16::rotateZoom : BlendFunctions32::rotateZoom;
  const int32_t slot = BenchScreen::Objects().disc64b;
  BenchScreen::FillGrey();
  for (auto _ : state)
    benchmark::DoNotOptimize(blit(kCelX, kCelY, kCelX + kCel, kCelY + kCel, 30, 0.8f, slot, 0, 0, kCel, kCel));
  BenchScreen::CountPixels(state, kCel * kCel);
}

// The plain sprite draw: a 32 x 32 cel with the colour key.
void BM_BlitKeyed(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  const int32_t slot = BenchScreen::Objects().disc32;
  BenchScreen::FillGrey();
  for (auto _ : state) benchmark::DoNotOptimize(voDraw::BlitKeyed(kCelX, kCelY, slot, 0, 0, 32, 32));
  BenchScreen::CountPixels(state, 32 * 32);
}

// The horizontal wave of a 320 x 240 picture: 240 keyed one-row blits, the
// phase moving on by a 60th of a second each time.
void BM_DrawWaveRows(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  const int32_t slot = BenchScreen::Objects().picture;
  constexpr int32_t w = BenchScreen::kPictureWidth, h = BenchScreen::kPictureHeight;
  const float savedDelta = FrameDeltaSeconds;
  FrameDeltaSeconds = 1.0f / 60.0f;
  RasterPhases phases{};
  BenchScreen::FillGrey();
  for (auto _ : state) {
    DrawWaveRows(160, 120, 12, 2, 180.0f, slot, 0, 0, w, h, phases, FrameDeltaSeconds, 0);
    benchmark::ClobberMemory();
  }
  FrameDeltaSeconds = savedDelta;
  BenchScreen::CountPixels(state, w * h);
}

void Depths(benchmark::internal::Benchmark* b) { b->ArgName("bits")->Arg(16)->Arg(32); }

}  // namespace

BENCHMARK(BM_HalfBlend)->Apply(Depths);
BENCHMARK(BM_AlphaBlend)->Apply(Depths);
BENCHMARK(BM_AddBlend)->Apply(Depths);
BENCHMARK(BM_AddBlendScaled)->Apply(Depths);
BENCHMARK(BM_RotateZoomBlit)->Apply(Depths);
BENCHMARK(BM_BlitKeyed)->Apply(Depths);
BENCHMARK(BM_DrawWaveRows)->Apply(Depths);
