// Sorted layers: one depth-sorted and one y-sorted layer of 5,000 members
// with random keys (a tenth of them tied), members drawn by a draw type that
// does nothing, so the figure is the linking and the walk. Microseconds.
#include <benchmark/benchmark.h>

#include <random>

#include "events/events_state.h"
#include "support/game_data_writer.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "events/layers.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kMembers = 5000;
constexpr int32_t kSilentType = 0;

void DrawNothing(int32_t) {}

// range(0): the layer kind (13 depth, 14 foot).
void BM_SortedLayerMembers(benchmark::State& state) {
  const int32_t kind = static_cast<int32_t>(state.range(0));
  AllocateEventTable(kMembers + 1);
  SetEventKindTable();
  SetMoveTypeTable();
  const DrawTypeHandler saved = DrawTypeTable[kSilentType];
  DrawTypeTable[kSilentType] = DrawNothing;
  EventHeader.layerFirst = 0;
  EventHeader.layerCount = kMembers + 1;
  std::mt19937 random(5);
  for (int32_t i = 1; i <= kMembers; ++i) {
    EventRecord r = NewEvent(kKindSprite);
    r.cNowSt = kStateRunning;
    r.cScrCnt = 1;
    r.moveType = 11;
    r.dLayer = 1;
    r.dDrawFn = kSilentType;
    r.cZnpos = i % 10 == 0 ? 5.0f : std::uniform_real_distribution<float>(-1000, 1000)(random);
    r.cYnpos = r.cZnpos * 0.5f;
    r.cHitY2 = static_cast<int32_t>(random() % 32);
    Ev(i) = r;
  }
  EventRecord layer = NewEvent(kind);
  layer.cNowSt = kStateRunning;
  layer.cScrCnt = 1;
  layer.moveType = 11;
  layer.dLayer = 1;
  Ev(0) = layer;
  skipDraw = 0;
  Draw3DOn = false;
  for (auto _ : state) {
    kind == kKindDepthSortedLayer ? UpdateDepthSortedLayer(0) : UpdateYSortedLayer(0);
    benchmark::ClobberMemory();
  }
  DrawTypeTable[kSilentType] = saved;
  FreeEventTable();
  state.counters["members/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kMembers, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SortedLayerMembers)->ArgName("kind")->Arg(13)->Arg(14)->Unit(benchmark::kMicrosecond);
