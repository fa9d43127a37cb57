// One frame of 10,000 live particles on a 640 x 480 screen, in 16 and 32 bits
// (the argument): ten emitters of 1,000 particles each, in the common styles
// (dots, tail and head trails of five points) and motions (straight,
// accelerated, jittered with wind), every one updated and drawn. To read
// against the 16.7 ms of a 60 Hz frame. Bursts into a full ring of 65,536
// slots, alone and as the child burst of every particle of a burst of 65,536.
#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "draw/screen.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "particles/emission.h"
#include "particles/emitter_buffers.h"
#include "particles/particle_handlers.h"
#include "particles/particle_tables.h"
#include "system/script_work.h"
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

constexpr int32_t kFullRing = kMaxRingSlots;

// Event 0 bursts kFullRing particles into its empty ring, each firing child 1
// (ring kFullRing, filled by the first of those bursts) with kFullRing more.
void BuildChain() {
  AllocateEventTable(2);
  for (int32_t e = 0; e < 2; ++e) {
    EventRecord& r = Ev(e);
    r.kind = kKindEmitter;
    r.cNowSt = kStateRunning;
    EmitterRecord& em = AsEmitter(r);
    em.ringSize = kFullRing;
    em.particleLife = 100;
    em.burstCount = kFullRing;
    em.timeStepPercent = 100;
    em.emitSpeed = 100;
  }
  AsEmitter(Ev(0)).childEmitter = 1;
  AsEmitter(Ev(0)).childCount = kFullRing;
  SetAngleUnits(256);
  BuildAllAngleTables();
  AllocEmitterBuffers();
  EmitParticleBurst(1);  // full
}

// Frees every slot of emitter e.
void EmptyRing(int32_t e) {
  const ParticleRing ring = EmitterRing(e);
  for (int32_t k = 0; k < ring.size; ++k) SetParticleAge(ring, k, 0);
  AsEmitter(Ev(e)).liveCount = 0;
}

void BM_BurstIntoFullRing(benchmark::State& state) {
  BuildChain();
  for (auto _ : state) {
    EmitParticleBurst(1);
    benchmark::ClobberMemory();
  }
  if (AsEmitter(Ev(1)).liveCount != kFullRing) state.SkipWithError("ring not full");
  FreeEmitterBuffers();
  FreeEventTable();
}

// `s/slot` is the time per unit of slot work the bursts charge (a search of
// the free map or a spawn), the calibration of kWorkPerSlotVisited.
void BM_BurstWithChildBurstsIntoAFullRing(benchmark::State& state) {
  BuildChain();
  double charged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EmptyRing(0);
    BeginScriptFrame();
    state.ResumeTiming();
    EmitParticleBurst(0);
    benchmark::ClobberMemory();
    state.PauseTiming();
    charged += static_cast<double>(kScriptWorkPerFrame - ScriptWorkLeft) / kWorkPerSlotVisited;
    state.ResumeTiming();
  }
  if (AsEmitter(Ev(0)).liveCount != kFullRing) state.SkipWithError("parent burst short");
  state.counters["slots"] = charged / static_cast<double>(state.iterations());
  state.counters["s/slot"] = benchmark::Counter(charged, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  FreeEmitterBuffers();
  FreeEventTable();
}

}  // namespace

// In milliseconds, to read against the 16.7 ms of a 60 Hz frame.
BENCHMARK(BM_ParticleFrame)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BurstIntoFullRing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BurstWithChildBurstsIntoAFullRing)->Unit(benchmark::kMillisecond);
