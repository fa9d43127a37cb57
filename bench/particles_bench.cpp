// One frame of 10,000 live particles on a 640 x 480 screen, in 16 and 32 bits
// (the argument): ten emitters of 1,000 particles each, in the common styles
// (dots, tail and head trails of five points) and motions (straight,
// accelerated, jittered with wind), every one updated and drawn. To read
// against the 16.7 ms of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "draw/screen.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "particles/emission.h"
#include "particles/emitter_buffers.h"
#include "particles/particle_handlers.h"
#include "particles/particle_tables.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kEmitters = 10;
constexpr int32_t kPerEmitter = 1000;
constexpr int32_t kRenderers[] = {1, 2, 3};
constexpr int32_t kMotions[] = {1, 2, 5};

void BuildScene(int32_t bits) {
  AllocateEventTable(kEmitters);
  EventTrailer.viewClip[2] = BenchScreen::kWidth;
  EventTrailer.viewClip[3] = BenchScreen::kHeight;
  for (int32_t e = 0; e < kEmitters; ++e) {
    EventRecord& r = Ev(e);
    r.kind = kKindEmitter;
    r.cNowSt = kStateStopped;  // no timed bursts: the particles live on
    EmitterRecord& em = AsEmitter(r);
    em.ringSize = kPerEmitter;
    em.trailLength = 4;
    em.particleLife = 1 << 30;
    em.burstCount = kPerEmitter;
    em.timeStepPercent = 100;
    em.emitX = 64 + e * 50;
    em.emitY = 240;
    em.spreadXRange = 40;
    em.spreadYRange = 40;
    em.angleRange = 256;
    em.emitSpeed = 1;
    em.speedRange = 4;
    em.accelY = 0;
    em.windXRange = 2;
    em.windXOffset = 1;
    em.jitterXRange = 2;
    em.jitterXOffset = 1;
    em.startRed = 255;
    em.startGreen = 200;
    em.endBlue = 255;
    em.particleRenderer = kRenderers[e % 3];
    em.particleMotion = kMotions[e % 3];
  }
  SetAngleUnits(256);
  BuildAllAngleTables();
  ColorMode = bits == 32 ? 1 : 0;
  Draw3DOn = false;
  SetParticleMoveTable();
  AllocEmitterBuffers();
  for (int32_t e = 0; e < kEmitters; ++e) EmitParticleBurst(e);
}

void TearDownScene() {
  FreeEmitterBuffers();
  FreeEventTable();
  ColorMode = 0;
}

void BM_ParticleFrame(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  BuildScene(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    voDraw::ClearScreen();
    state.ResumeTiming();
    for (int32_t e = 0; e < kEmitters; ++e) UpdateEmitter(e);
    benchmark::ClobberMemory();
  }
  TearDownScene();
  state.counters["particles/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEmitters * kPerEmitter,
                                                     benchmark::Counter::kIsRate);
}

}  // namespace

// In milliseconds, to read against the 16.7 ms of a 60 Hz frame.
BENCHMARK(BM_ParticleFrame)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
