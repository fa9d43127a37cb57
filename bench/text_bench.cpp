// A full 640 x 480 page of Japanese text drawn in one call, font creation and
// release included (BM_JapanesePage), and the same page typed by the message
// window in one frame (BM_MessageWindowPage: a font per glyph, the layer and
// box copies of every step, one step per line); in milliseconds against the
// 16.7 ms of a 60 Hz frame. The first iterations fill the glyph cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench_screen.h"
#include "common/sjis.h"
#include "draw/draw_state.h"
#include "draw/fonts.h"
#include "draw/image_objects.h"
#include "events/event_table.h"
#include "gamedata/gamedata_state.h"
#include "script/vm/command_args.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"

namespace {

// 40 x 30 characters of 16 pixels: the page's every cell.
std::string JapanesePage() {
  const std::string line = Utf8ToCp932("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗い");
  std::string page;
  for (int32_t i = 0; i < 30; ++i) page += line;
  return page;
}

void BM_JapanesePage(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  const std::string page = JapanesePage();
  for (auto _ : state) {
    voDraw::CreateFont(1, 16, 0, 0, 0, 0);
    voDraw::SetTextColors(0xFFFFFF, 0, 1);
    voDraw::DrawTextAligned(0, 0, BenchScreen::kWidth, BenchScreen::kHeight, page.c_str(), 0);
    voDraw::ReleaseFont();
  }
  // Pixels inked by the page: 0 would mean the text drew nothing.
  int64_t ink = 0;
  for (int32_t y = 0; y < BenchScreen::kHeight; ++y)
    for (int32_t x = 0; x < BenchScreen::kWidth; ++x) ink += GetSurfacePixel(BackBuffer, x, y) != 0;
  state.counters["ink"] = static_cast<double>(ink);
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1200,
                                                 benchmark::Counter::kIsRate);
}

// The window event 0 shows scene image 0, a little larger than the screen so
// that its box (0, 0)-(641, 482) holds 30 lines of 40 glyphs of 16 pixels
// within the screen; its block is at i0.
constexpr int32_t kWindowWidth = 656, kWindowHeight = 496;
constexpr int32_t kBlock = kVarFirstI;

bool BuildWindowScene() {
  AllocateEventTable(1);
  EventRecord& r = Ev(0);
  r = EventRecord{};
  r.kind = kKindSprite;
  r.cNowSt = kStateRunning;
  r.dBMPID = 0;
  r.celWidth = r.dDrawX2 = kWindowWidth;
  r.celHeight = r.dDrawY2 = kWindowHeight;
  r.cHitX2 = 641;
  r.cHitY2 = 482;
  ImageInfoTable.assign(1, ImageInfo{0, 0, -1, 0});
  ImageSlotTable = {voDraw::CreateObject(kWindowWidth, kWindowHeight, 1),
                    voDraw::CreateObject(kWindowWidth, kWindowHeight, 1)};
  ImageCount = 1;
  WorkObject = voDraw::CreateObject(kWindowWidth, kWindowHeight, 1);
  TextTable = {JapanesePage()};
  const int32_t settings[][2] = {{4, 100000}, {5, -2}, {6, 1}, {7, 16}, {11, 255}, {12, 255}, {13, 255}};
  for (const auto& [k, v] : settings) SetVar(0, kBlock + k, static_cast<float>(v));
  return ImageSlotTable[0] != 0 && ImageSlotTable[1] != 0 && WorkObject != 0;
}

void BM_MessageWindowPage(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  if (!BuildWindowScene()) {
    state.SkipWithError("the window's images could not be made");
    return;
  }
  int64_t steps = 0;
  for (auto _ : state) {
    SetVar(0, kBlock, -1);  // restart: a fresh page
    for (int32_t call = 0; call < 64 && (call == 0 || IntVar(0, kBlock) == 0); ++call, ++steps)
      CommandTable[kOpRunMessageWindow](0, 0, 0, kBlock, 0);
  }
  state.counters["typed"] = static_cast<double>(IntVar(0, kBlock + 1)) / 2;  // characters of the last page
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  FreeEventTable();
}

}  // namespace

BENCHMARK(BM_MessageWindowPage)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JapanesePage)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
