// A headless 640 x 480 screen for the drawing benchmarks: the dummy-driver
// window of the tests' fake display, the back buffer in 16 or 32 bits, and a
// few image objects painted in memory.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

namespace BenchScreen {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kPictureWidth = 320;
constexpr int32_t kPictureHeight = 240;

// The image objects made for the open screen, each in its own slot.
struct Images {
  int32_t disc32;   // 32 x 32 sprite cel: a shaded disc, transparent (0) outside it
  int32_t disc64;   // 64 x 64 sprite cel, as disc32
  int32_t disc32b;  // second copies of the two cels, as a scene loads them
  int32_t disc64b;
  int32_t picture;  // 320 x 240 picture, a gradient with a diagonal band of 0 pixels
};

// Opens the screen at `bits` (16 or 32), or keeps it when it is open at that
// depth, and makes the images. False (after a message on stderr) when the
// screen or an image cannot be made; a benchmark then skips with an error.
bool Use(int32_t bits);
const Images& Objects();

// The back buffer filled with one mid-grey pixel.
void FillGrey();

// The depth argument of a benchmark (state.range(0)), with the screen set up for
// it; false after marking the benchmark skipped.
bool Prepare(benchmark::State& state);

// Pixels processed per iteration: items and, at the depth's bytes per pixel,
// bytes, so that the results read as pixel throughput.
void CountPixels(benchmark::State& state, int64_t pixelsPerIteration);

}  // namespace BenchScreen
