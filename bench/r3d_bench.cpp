// The rasteriser's 64 x 64 textured quad in alpha mode side by side with the
// 2D alpha blender drawing the same pixels; ratio = rasteriser / 2D blender
// (ours_us the rasteriser, theirs_us the 2D blender).
// Run with --benchmark_repetitions and read the median.
#include <benchmark/benchmark.h>

#include "draw/blenders.h"
#include "platform/raster3d.h"
#include "platform/surface.h"
#include "side_by_side.h"

namespace {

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
  const uint32_t d = 0x7FFFFFFF;
  const Raster3DVertex v[4] = {{x, y + 64, 0, 0.99f, d, 0, u0, u1},
                               {x, y, 0, 0.99f, d, 0, u0, u0},
                               {x + 64, y + 64, 0, 0.99f, d, 0, u1, u1},
                               {x + 64, y, 0, 0.99f, d, 0, u1, u0}};
  const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
  Raster3DState st = Raster3DDefaultState();
  st.target = dst;
  st.viewport = clip;
  st.texture = tex;
  st.minFilter = st.magFilter = kRaster3DFilterPoint;
  st.blendEnable = 1;
  st.srcBlend = kBlendSrcAlpha;
  st.dstBlend = kBlendInvSrcAlpha;

  auto ours = [&] { Raster3DDrawIndexed(st, v, 4, indices, 6); };
  auto theirs = [&] {
    wide ? voDraw::AlphaBlend32(dst, clip, 288, 208, 0.5f, src, {0, 0, 64, 64})
         : voDraw::AlphaBlend16(dst, clip, 288, 208, 0.5f, src, {0, 0, 64, 64});
  };
  SideBySide(state, ours, theirs);
  ReleaseSurface(dst);
  ReleaseSurface(tex);
  ReleaseSurface(src);
}

// A 64 x 64 textured quad turned by 30 degrees and filtered (bilinear), alpha
// 0.5, in each texture format the device offers the depth (range(1): 0 the
// 16-bit format with one bit of alpha, 1 the one with four, 2 5-6-5, 3 the
// 32-bit one), on a back buffer of range(0) bits: the texel fetch and the
// blend of a turned sprite.
void BM_Quad3DFiltered(benchmark::State& state) {
  const SurfaceFormat screen = state.range(0) == 32 ? SurfaceFormat::Xrgb8888 : SurfaceFormat::Rgb565;
  const SurfaceFormat formats[] = {SurfaceFormat::Argb1555, SurfaceFormat::Argb4444, SurfaceFormat::Rgb565,
                                   SurfaceFormat::Argb8888};
  Surface* dst = CreateSurface(640, 480, screen);
  Surface* tex = Gradient(64, 64, formats[state.range(1)]);
  const PixelRect clip{0, 0, 640, 480};
  const float c = 0.8660254f, s = 0.5f, cx = 320, cy = 240;
  const float px[4] = {-32, -32, 32, 32}, py[4] = {32, -32, 32, -32};
  const float us[4] = {0, 0, 1, 1}, vs[4] = {1, 0, 1, 0};
  Raster3DVertex v[4];
  for (int32_t k = 0; k < 4; ++k)
    v[k] = {px[k] * c - py[k] * s + cx, px[k] * s + py[k] * c + cy, 0, 0.99f, 0x7FFFFFFF, 0, us[k], vs[k]};
  const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
  Raster3DState st = Raster3DDefaultState();
  st.target = dst;
  st.viewport = clip;
  st.texture = tex;
  st.minFilter = st.magFilter = kRaster3DFilterLinear;
  st.blendEnable = 1;
  st.srcBlend = kBlendSrcAlpha;
  st.dstBlend = kBlendInvSrcAlpha;
  for (auto _ : state) {
    Raster3DDrawIndexed(st, v, 4, indices, 6);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
  ReleaseSurface(dst);
  ReleaseSurface(tex);
}

}  // namespace

BENCHMARK(BM_Quad3DVsAlphaBlend)->Arg(16)->Arg(32);
BENCHMARK(BM_Quad3DFiltered)->ArgNames({"bits", "texture"})->ArgsProduct({{16, 32}, {0, 1, 2, 3}});
