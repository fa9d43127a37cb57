// A full 640 x 480 page of Japanese text drawn in one call, font creation and
// release included, as a message window draws a page typed in one frame; in
// milliseconds against the 16.7 ms of a 60 Hz frame. The first iterations
// fill the glyph cache.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_screen.h"
#include "common/sjis.h"
#include "draw/draw_state.h"
#include "draw/fonts.h"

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

}  // namespace

BENCHMARK(BM_JapanesePage)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
