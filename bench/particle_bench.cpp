// Drawing 10,000 live particles on the 640 x 480 screen in 16 and 32 bits
// (the argument): ten emitters of 1,000 particles with trails of four past
// positions, two each of the common styles 1 (dot), 2 (dotted trail),
// 3 (lined trail), 7 (age-coloured dot) and 20 (additive dot), drawn with the
// screen locked as an emitter's frame does. `frame` is the time of one pass
// over one frame's 16.7 ms.
#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "draw/primitives.h"
#include "draw/screen.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "particles/emitter_buffers.h"
#include "particles/emitter_record.h"
#include "particles/particle_renderers.h"
#include "particles/particle_tables.h"

namespace {

constexpr int32_t kEmitters = 10;
constexpr int32_t kSlots = 1000;
constexpr int32_t kTrailLength = 4;
constexpr int32_t kStyles[kEmitters] = {1, 2, 3, 7, 20, 1, 2, 3, 7, 20};
constexpr double kFrameSeconds = 1.0 / 60.0;

void BuildEmitters(int32_t bits) {
  AllocateEventTable(kEmitters);
  for (int32_t e = 0; e < kEmitters; ++e) {
    EventRecord& r = Ev(e);
    r.kind = kKindEmitter;
    r.cNowSt = kStateRunning;
    EmitterRecord& em = AsEmitter(r);
    em.ringSize = kSlots;
    em.trailLength = kTrailLength;
    em.particleLife = 100;
    em.particleRenderer = kStyles[e];
    em.startRed = 250, em.startGreen = 200, em.startBlue = 90;
    em.endRed = 40, em.endGreen = 20, em.endBlue = 160;
    em.pointRedStep = 42, em.pointGreenStep = 36, em.pointBlueStep = -14;
    em.ageRedStep = 2.1f, em.ageGreenStep = 1.8f, em.ageBlueStep = -0.7f;
  }
  AllocEmitterBuffers();
  for (int32_t e = 0; e < kEmitters; ++e) {
    const ParticleRing ring = EmitterRing(e);
    for (int32_t s = 0; s < ring.size; ++s) {
      const int32_t i = e * kSlots + s;
      ParticleSlot& p = ring.slots[s];
      SetParticleAge(ring, s, 1 + i % 90);
      p.x = static_cast<float>(i * 37 % 620) + 10.25f;
      p.y = static_cast<float>(i * 53 % 460) + 10.75f;
      p.sizeX = p.sizeY = 1.0f;
      float* t = ring.trails[s];
      for (int32_t k = 0; k < ring.trailPoints; ++k) t[2 * k] = p.x - 2.0f * k, t[2 * k + 1] = p.y - 1.5f * k;
    }
  }
  voDraw::SelectPixelPrimitives(bits);
  if (bits == 32) SetParticleRenderers32();
  else SetParticleRenderers16();
}

void BM_DrawParticles(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  BuildEmitters(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    BenchScreen::FillGrey();
    state.ResumeTiming();
    if (!PixelPrimitives.lockScreen()) {
      state.SkipWithError("no lock");
      break;
    }
    for (int32_t e = 0; e < kEmitters; ++e)
      for (int32_t s = 0; s < kSlots; ++s) DrawParticle(kStyles[e], e, s, e);
    voDraw::UnlockScreen();
    benchmark::ClobberMemory();
  }
  FreeEmitterBuffers();
  FreeEventTable();
  state.counters["particles/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEmitters * kSlots,
                                                     benchmark::Counter::kIsRate);
  state.counters["frame"] =
      benchmark::Counter(kFrameSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_DrawParticles)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
