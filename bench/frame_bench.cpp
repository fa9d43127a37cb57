// One event pass of a crowded 640 x 480 scene: 10,000 running screen-space
// sprites, per 25 of them 19 keyed 32 x 32, 2 half and 2 additive blended
// 64 x 64, 1 alpha blended 64 x 64 and 1 rotated and zoomed 64 x 64, in 16
// and 32 bits (the argument). To read against the 16.7 ms of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_screen.h"
#include "draw/screen.h"
#include "events/angles.h"
#include "events/draw_types.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "scene/scene_loader.h"
#include "system/system_state.h"
#include "support/game_data_writer.h"

namespace {

// Draw types of one group of 25 sprites: keyed, half, additive, alpha, rotozoom.
constexpr int32_t kKeyedType = 0, kHalfType = 5, kAddType = 21, kAlphaType = 4, kRotateType = 7;
constexpr int32_t kGroup = 25;
constexpr int32_t kSprites = 10000;
// The pixels the draw types visit in one pass: every cel's box.
constexpr int64_t kPassPixels = static_cast<int64_t>(kSprites / kGroup) * (19 * 32 * 32 + 6 * 64 * 64);

// Scene images: 0 the 32 x 32 cel, 1 the 64 x 64 cel.
constexpr int32_t kSmallImage = 0;
constexpr int32_t kLargeImage = 1;

// A running screen-space sprite whose move type (0, without a path) leaves it
// where it stands: the pass costs the handler dispatch and the drawing.
EventRecord Sprite(int32_t drawType, int32_t image, int32_t side, float x, float y) {
  EventRecord r = NewEvent(kKindSprite);
  r.dLayer = -1;
  r.moveType = 0;
  r.cScrCnt = 1;  // past its first frame: no reset
  r.cXnpos = r.cXpos = x;
  r.cYnpos = r.cYpos = y;
  r.dDrawFn = drawType;
  r.dBMPID = image;
  r.dDrawX1 = r.dDrawY1 = 0;
  r.dDrawX2 = r.dDrawY2 = side;
  r.celWidth = r.celHeight = side;
  r.celsPerRow = 1;
  r.dZoom = 100.0f;
  r.dBlend = 100;
  return r;
}

// The scene's event table, laid out over the whole screen.
void BuildScene(int32_t bits) {
  const BenchScreen::Images& img = BenchScreen::Objects();
  ImageSlotTable = {img.disc32, img.disc64, img.disc32b, img.disc64b};

  std::vector<EventRecord> events;
  for (int32_t i = 0; i < kSprites; ++i) {
    // Spread over the screen on a grid that wraps, so the cels overlap.
    const float x = static_cast<float>(i * 37 % 576), y = static_cast<float>(i * 53 % 416);
    const int32_t k = i % kGroup;
    if (k < 19) {
      events.push_back(Sprite(kKeyedType, kSmallImage, 32, x, y));
    } else if (k < 21) {
      events.push_back(Sprite(kHalfType, kLargeImage, 64, x, y));
    } else if (k < 23) {
      events.push_back(Sprite(kAddType, kLargeImage, 64, x, y));
    } else if (k < 24) {
      EventRecord r = Sprite(kAlphaType, kLargeImage, 64, x, y);
      r.dBlend = 60;
      events.push_back(r);
    } else {
      EventRecord r = Sprite(kRotateType, kLargeImage, 64, x, y);
      r.dAngle = i % 256;
      r.dZoom = 80.0f;
      events.push_back(r);
    }
  }

  AllocateEventTable(kSprites);
  for (int32_t i = 0; i < kSprites; ++i) Ev(i) = events[static_cast<size_t>(i)];
  EventHeader.passCount = kSprites;

  SetDrawTypeTable(bits);
  SetAngleUnits(256);
  BuildAllAngleTables();
  FrameSkipOn = 0;
  Draw3DOn = false;
  CurrentEventIndex = 0;
}

void TearDownScene() {
  FreeEventTable();
  ImageSlotTable.clear();
  SetDrawTypeTable(16);
}

// UpdateEvents only; the back buffer is cleared between passes, untimed, as
// the game frame does before each pass.
void BM_EventPass(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  BuildScene(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    voDraw::ClearScreen();
    state.ResumeTiming();
    UpdateEvents();
    benchmark::ClobberMemory();
  }
  TearDownScene();
  BenchScreen::CountPixels(state, kPassPixels);
  state.counters["sprites/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSprites, benchmark::Counter::kIsRate);
}

}  // namespace

// In milliseconds, to read against the 16.7 ms of a 60 Hz frame.
BENCHMARK(BM_EventPass)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
