// The rasteriser's 64 x 64 textured quad in alpha mode side by side with the
// 2D alpha blender drawing the same pixels; ratio = rasteriser / 2D blender.
// Run with --benchmark_repetitions and read the median.
#include <benchmark/benchmark.h>

#include <chrono>

#include "draw/blenders.h"
#include "platform/raster3d.h"
#include "platform/surface.h"

namespace {

using Clock = std::chrono::steady_clock;

// Builds each pixel as opaque 8888 and converts it to f, so the texture and the blender's source
// start from the same colours. Sides may reach 72: 40 + 3 * 71 = 253 still fits a byte, but the
// next step, 256, would spill into the neighbouring channel. The caller releases the surface.
Surface* Gradient(int32_t w, int32_t h, SurfaceFormat f) {
  Surface* s = CreateSurface(w, h, f);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      PutSurfacePixel(s, x, y,
                      ConvertSurfacePixel(0xFF000000u | uint32_t(40 + 3 * x) << 16 | uint32_t(40 + 3 * y) << 8 | 160,
                                          SurfaceFormat::Argb8888, f));
  return s;
}

// range(0): the back buffer's bits.
void BM_Quad3DVsAlphaBlend(benchmark::State& state) {
  const bool wide = state.range(0) == 32;
  const SurfaceFormat screen = wide ? SurfaceFormat::Xrgb8888 : SurfaceFormat::Rgb565;
  const SurfaceFormat texFormat = wide ? SurfaceFormat::Argb8888 : SurfaceFormat::Argb1555;
  Surface* dst = CreateSurface(640, 480, screen);
  Surface* tex = Gradient(64, 64, texFormat);
  Surface* src = Gradient(64, 64, screen);
  const PixelRect clip{0, 0, 640, 480};

  // A flat as the engine places it: alpha 0.5, half-texel coordinates, point filter.
  const float x = 288, y = 208, u0 = 0.5f / 64.5f, u1 = 64.5f / 64.5f;
  // Alpha 0x7F is 127 / 255, about 0.498, to match the 0.5f given to the 2D blender.
  const uint32_t d = 0x7FFFFFFF;
  const Raster3DVertex v[4] = {{x, y + 64, 0, 0.99f, d, 0, u0, u1},
                               {x, y, 0, 0.99f, d, 0, u0, u0},
                               {x + 64, y + 64, 0, 0.99f, d, 0, u1, u1},
                               {x + 64, y, 0, 0.99f, d, 0, u1, u0}};
  // The vertices run bottom left, top left, bottom right, top right; the two triangles share the
  // edge 1-2 and both wind clockwise on the screen.
  const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
  Raster3DState st = Raster3DDefaultState();
  st.target = dst;
  st.viewport = clip;
  st.texture = tex;
  st.minFilter = st.magFilter = kRaster3DFilterPoint;
  st.blendEnable = 1;
  st.srcBlend = kBlendSrcAlpha;
  st.dstBlend = kBlendInvSrcAlpha;

  // Both sides draw to the same 64 x 64 pixels of dst, each blending over what the other left.
  auto ours = [&] { Raster3DDrawIndexed(st, v, 4, indices, 6); };
  auto theirs = [&] {
    wide ? voDraw::AlphaBlend32(dst, clip, 288, 208, 0.5f, src, {0, 0, 64, 64})
         : voDraw::AlphaBlend16(dst, clip, 288, 208, 0.5f, src, {0, 0, 64, 64});
  };
  double oursNs = 0, theirsNs = 0;
  // Flips after each iteration, so the first interval belongs to ours in one pass and to theirs in
  // the next; the sums in the loop sort them back. Neither side then always finds the dst pixels
  // already cached by the other.
  bool oursFirst = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    oursFirst ? ours() : theirs();
    const auto t1 = Clock::now();
    oursFirst ? theirs() : ours();
    const auto t2 = Clock::now();
    benchmark::ClobberMemory();
    const double first = std::chrono::duration<double, std::nano>(t1 - t0).count();
    const double second = std::chrono::duration<double, std::nano>(t2 - t1).count();
    oursNs += oursFirst ? first : second;
    theirsNs += oursFirst ? second : first;
    oursFirst = !oursFirst;
  }
  const double n = static_cast<double>(state.iterations());
  // Total nanoseconds become mean microseconds: 2,000,000 ns over 1000 iterations read as 2.
  state.counters["quad3d_us"] = oursNs / n / 1000.0;
  state.counters["blend2d_us"] = theirsNs / n / 1000.0;
  state.counters["ratio"] = theirsNs > 0 ? oursNs / theirsNs : 0.0;
  ReleaseSurface(dst);
  ReleaseSurface(tex);
  ReleaseSurface(src);
}

}  // namespace

BENCHMARK(BM_Quad3DVsAlphaBlend)->Arg(16)->Arg(32);
