// 2,000 alpha blended 32 x 32 sprites through the event pass, drawn by the 3D
// sprite type (35) side by side with the same sprites drawn by the 2D types:
// the alpha type (4) for upright ones, the alpha rotozoom (29) for rotated
// ones, at 60 percent, in 16 and 32 bits. The texture holds the same disc as
// the 2D cel (alpha 0 outside it) in the device's texture format; screen-space
// sprites are point sampled. Each iteration times one pass of each kind, in alternating order,
// with the back buffer cleared untimed before each; ratio = 3D / 2D (ours_ms
// the 3D pass, theirs_ms the 2D one). Run with --benchmark_repetitions and
// read the median.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_screen.h"
#include "draw/draw_state.h"
#include "draw/image_objects.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "events/angles.h"
#include "events/draw_types.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "events/events_state.h"
#include "gamedata/gamedata_state.h"
#include "render3d/device3d.h"
#include "render3d/flats.h"
#include "support/game_data_writer.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kSprites = 2000;
constexpr int32_t kSide = 32;
constexpr int32_t kType3D = 35, kAlphaType = 4, kRotoZoomAlphaType = 29;

// A 32 x 32 texture of the disc of the bench's 2D cel: its colours where the
// cel has a pixel, alpha 0 where it is transparent.
int32_t DiscTexture(int32_t cel) {
  TextureSurfaceRules.useTextureFormat = 1;
  const int32_t slot = voDraw::CreateObject(kSide, kSide, kMemoryTexture);
  Surface* tex = voDraw::ObjectSurface(slot);
  const Surface* from = voDraw::ObjectSurface(cel);
  if (!tex || !from) return 0;
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      const uint32_t p = GetSurfacePixel(from, x, y);
      const uint32_t rgb = ConvertSurfacePixel(p, from->format, SurfaceFormat::Xrgb8888) & 0xFFFFFF;
      PutSurfacePixel(tex, x, y, ConvertSurfacePixel(p != 0 ? 0xFF000000u | rgb : 0, SurfaceFormat::Argb8888,
                                                     tex->format));
    }
  ImageWidthTable[slot] = kSide;
  ImageHeightTable[slot] = kSide;
  return slot;
}

// A running screen-space sprite that stays where it stands, spread over the
// screen on a grid that wraps so that the sprites overlap.
EventRecord Sprite(int32_t i, bool rotated) {
  EventRecord r = NewEvent(kKindSprite);
  r.dLayer = -1;
  r.moveType = 0;
  r.cScrCnt = 1;
  r.cXnpos = r.cXpos = static_cast<float>(i * 37 % (640 - kSide));
  r.cYnpos = r.cYpos = static_cast<float>(i * 53 % (480 - kSide));
  r.dBMPID = 0;
  r.dDrawX1 = r.dDrawY1 = 0;
  r.dDrawX2 = r.dDrawY2 = kSide;
  r.celWidth = r.celHeight = kSide;
  r.celsPerRow = 1;
  r.dZoom = 100.0f;
  r.dBlend = 60;
  r.dAngle = rotated ? 1 + i % 255 : 0;
  return r;
}

void SetDrawType(int32_t type) {
  for (int32_t i = 0; i < kSprites; ++i) Ev(i).dDrawFn = type;
}

// One pass, the back buffer cleared before it; the pass's time in ns.
double TimedPass(int32_t type) {
  SetDrawType(type);
  voDraw::ClearScreen();
  const auto t0 = std::chrono::steady_clock::now();
  UpdateEvents();
  const auto t1 = std::chrono::steady_clock::now();
  benchmark::ClobberMemory();
  return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

// range(0): bits; range(1): rotated.
void BM_Sprites3DVs2D(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  const int32_t bits = static_cast<int32_t>(state.range(0));
  const bool rotated = state.range(1) != 0;
  if (vo4D::Init() != 1) {
    state.SkipWithError("the 3D device could not be set up");
    return;
  }
  Draw3DOn = true;
  if (vo4D::BeginScene() != 1) {
    state.SkipWithError("no scene");
    return;
  }
  vo4D::SetViewport(0, 0, BenchScreen::kWidth, BenchScreen::kHeight);
  const BenchScreen::Images& img = BenchScreen::Objects();
  ImageSlotTable = {img.disc32, img.disc32b};
  const int32_t flat = vo4D::Flat::Load(DiscTexture(img.disc32b));
  if (flat == 0) {
    state.SkipWithError("no flat");
    return;
  }
  AllocateEventTable(kSprites);
  EventFlatTable.assign(kSprites, flat);
  for (int32_t i = 0; i < kSprites; ++i) Ev(i) = Sprite(i, rotated);
  EventHeader.passCount = kSprites;
  SetDrawTypeTable(bits);
  SetAngleUnits(256);
  BuildAllAngleTables();
  FrameSkipOn = 0;
  CurrentEventIndex = 0;

  const int32_t type2D = rotated ? kRotoZoomAlphaType : kAlphaType;
  for (int32_t i = 0; i < 3; ++i) {
    TimedPass(kType3D);
    TimedPass(type2D);
  }
  double oursNs = 0, theirsNs = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    if (oursFirst) {
      oursNs += TimedPass(kType3D);
      theirsNs += TimedPass(type2D);
    } else {
      theirsNs += TimedPass(type2D);
      oursNs += TimedPass(kType3D);
    }
    oursFirst = !oursFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = oursNs / n / 1e6;
  state.counters["theirs_ms"] = theirsNs / n / 1e6;
  state.counters["ratio"] = theirsNs > 0 ? oursNs / theirsNs : 0.0;

  vo4D::EndScene();
  vo4D::Flat::Release(flat);
  vo4D::Uninit();
  Draw3DOn = false;
  FreeEventTable();
  EventFlatTable.clear();
  ImageSlotTable.clear();
  SetDrawTypeTable(16);
}

void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"bits", "rotated"});
  for (int64_t bits : {16, 32})
    for (int64_t rotated : {0, 1}) b->Args({bits, rotated});
}

}  // namespace

BENCHMARK(BM_Sprites3DVs2D)->Apply(Cases)->Unit(benchmark::kMillisecond);
