// Runs two drawings side by side in one benchmark: each iteration times
// both once, and the counters report each mean time and ratio = ours / theirs.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

// Runs ours and theirs once per iteration and reports both and the ratio.
template <typename Ours, typename Theirs>
inline void SideBySide(benchmark::State& state, const Ours& ours, const Theirs& theirs) {
  // Warm both up first, so that neither pays for the first touch of its memory.
  for (int32_t i = 0; i < 3; ++i) {
    ours();
    theirs();
  }
  double oursNs = 0, theirsNs = 0;
  bool oursFirst = true;  // the order alternates, so neither always finds the other's data in the cache
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    oursFirst ? ours() : theirs();
    const auto t1 = std::chrono::steady_clock::now();
    oursFirst ? theirs() : ours();
    const auto t2 = std::chrono::steady_clock::now();
    benchmark::ClobberMemory();
    const double first = std::chrono::duration<double, std::nano>(t1 - t0).count();
    const double second = std::chrono::duration<double, std::nano>(t2 - t1).count();
    oursNs += oursFirst ? first : second;
    theirsNs += oursFirst ? second : first;
    oursFirst = !oursFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = oursNs / n / 1000.0;
  state.counters["theirs_us"] = theirsNs / n / 1000.0;
  state.counters["ratio"] = theirsNs > 0 ? oursNs / theirsNs : 0.0;
}
