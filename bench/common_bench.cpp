/*
 * Times single calls of DrawRandom and FormatRestricted; the fixed seed restarts the same sequence
 * for each run, and the counter varies the formatted number.
 */
#include <benchmark/benchmark.h>

#include "common/format.h"
#include "common/random.h"

static void BM_DrawRandom(benchmark::State& state) {
  SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(DrawRandom());
}
BENCHMARK(BM_DrawRandom);

static void BM_FormatRestricted(benchmark::State& state) {
  char buf[256];
  int32_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FormatRestricted(buf, sizeof buf, "SCORE %08d", n++));
}
BENCHMARK(BM_FormatRestricted);
