// A 3D map layer over the whole 640 x 480 screen: a 256 x 256 map of
// 16-pixel tiles from a 128 x 128 tile texture, drawn with alpha at zoom
// 100, 12.5, 10, 6.25 and 1 percent (tiles of 16, 2, 1.6, 1 and 0.16
// pixels), in 16 and 32 bits; beside it a 2D map layer of 1-pixel tiles over
// the same screen, for the ratio. Milliseconds, to read against the 16.7 ms
// of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_screen.h"
#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "events/event_table.h"
#include "events/map_draw_table.h"
#include "gamedata/gamedata_state.h"
#include "gamedata/scene_resources.h"
#include "render3d/device3d.h"
#include "render3d/flats.h"
#include "render3d/render3d_state.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kTile = 16;
constexpr int32_t kMapSide = 256;

// The tile texture: 8 x 8 tiles, each its own shade, keyed corners.
int32_t TileTexture() {
  TextureSurfaceRules.useTextureFormat = 1;
  const int32_t slot = voDraw::CreateObject(128, 128, kMemoryTexture);
  Surface* s = voDraw::ObjectSurface(slot);
  if (!s) return 0;
  for (int32_t y = 0; y < 128; ++y)
    for (int32_t x = 0; x < 128; ++x) {
      const uint32_t tile = static_cast<uint32_t>(x / kTile + y / kTile * 8);
      const bool keyed = x % kTile < 2 && y % kTile < 2;
      const uint32_t argb = keyed ? 0 : 0xFF000000u | (tile * 4) << 16 | static_cast<uint32_t>(x * 2) << 8 |
                                            static_cast<uint32_t>(y * 2);
      PutSurfacePixel(s, x, y, ConvertSurfacePixel(argb, SurfaceFormat::Argb8888, s->format));
    }
  ImageWidthTable[slot] = ImageHeightTable[slot] = 128;
  return slot;
}

// A 256 x 256 map of random cells 0..63 (0 empty) over border cell 1.
MapRecord RandomMap(int32_t tile) {
  MapRecord map;
  map.width = map.height = kMapSide;
  map.tileSize = tile;
  map.tileImage = 0;
  map.tilesPerRow = 8;
  map.borderCell = 1;
  std::mt19937 random(7);
  map.cells.resize(static_cast<size_t>(kMapSide) * kMapSide);
  for (uint8_t& c : map.cells) c = static_cast<uint8_t>(random() % 64);
  return map;
}

// range(0): bits; range(1): zoom in hundredths of a percent.
void BM_MapLayer3D(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  Draw3DOn = true;
  if (vo4D::Init() != 1 || vo4D::BeginScene() != 1) {
    state.SkipWithError("no 3D device");
    return;
  }
  vo4D::SetViewport(0, 0, BenchScreen::kWidth, BenchScreen::kHeight);
  const int32_t texture = TileTexture();
  const int32_t flat = vo4D::Flat::Load(texture);
  ImageInfoTable = {ImageInfo{texture, 0, 0, 0}};
  EventFlatTable = {flat};
  MapTable = {RandomMap(kTile)};
  AllocateEventTable(1);
  EventRecord& layer = Ev(0);
  layer.kind = kKindMapLayer;
  layer.cNowSt = kStateRunning;
  layer.dDrawFn = 4;
  layer.dZoom = static_cast<float>(state.range(1)) * 0.01f;
  layer.dBlend = 80;
  layer.cCentX = BenchScreen::kWidth / 2;
  layer.cCentY = BenchScreen::kHeight / 2;
  for (auto _ : state) {
    DrawMap3D(0, 3, 5, 10, 10, 0, 0, BenchScreen::kWidth, BenchScreen::kHeight);
    benchmark::ClobberMemory();
  }
  FreeEventTable();
  MapTable.clear();
  EventFlatTable.clear();
  ImageInfoTable.clear();
  vo4D::Flat::Release(flat);
  voDraw::ReleaseObject(texture);
  vo4D::EndScene();
  Draw3DOn = false;
  BenchScreen::CountPixels(state, int64_t{BenchScreen::kWidth} * BenchScreen::kHeight);
}

// The 2D map layer (draw type 0, keyed blits) of 1-pixel tiles from an 8 x 8
// tile image; range(0): bits.
void BM_MapLayer2DPixelTiles(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  const int32_t image = voDraw::CreateObject(8, 8, 2);
  Surface* s = voDraw::ObjectSurface(image);
  if (!s) {
    state.SkipWithError("no tile image");
    return;
  }
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      PutSurfacePixel(s, x, y, x + y == 0 ? 0 : ConvertSurfacePixel(0xFF000000u | static_cast<uint32_t>(x * 32) << 16 |
                                                                        static_cast<uint32_t>(y * 32) << 8 | 0x80,
                                                                    SurfaceFormat::Argb8888, s->format));
  ImageSlotTable = {image, image};
  MapTable = {RandomMap(1)};
  AllocateEventTable(1);
  EventRecord& layer = Ev(0);
  layer.kind = kKindMapLayer;
  layer.cNowSt = kStateRunning;
  layer.dDrawFn = 0;
  voDraw::SetClipRect(0, 0, BenchScreen::kWidth, BenchScreen::kHeight);
  for (auto _ : state) {
    DrawMapLayer(0, 0, 0, 10, 10, 0, 0, BenchScreen::kWidth, BenchScreen::kHeight);
    benchmark::ClobberMemory();
  }
  FreeEventTable();
  MapTable.clear();
  ImageSlotTable.clear();
  voDraw::ReleaseObject(image);
  BenchScreen::CountPixels(state, int64_t{BenchScreen::kWidth} * BenchScreen::kHeight);
}

}  // namespace

BENCHMARK(BM_MapLayer3D)
    ->ArgNames({"bits", "zoom_x100"})
    ->ArgsProduct({{16, 32}, {10000, 1250, 1000, 625, 100}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLayer2DPixelTiles)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
