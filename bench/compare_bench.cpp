// Our blits, blenders and rotozoom side by side with what one would pick
// instead (memcpy, SDL_BlitSurface, pixman) on the same surfaces and pixels.
// Each side has its own source and destination, of the same sizes and pixels
// and laid out alike in memory (where a destination lies against its source
// changes the cost of a row copy by half, and a side that streams its stores
// past the cache would otherwise evict the other's destination). After a
// warm-up each iteration runs ours and theirs once, in alternating order; the
// counters are the mean time of each and ratio = ours / theirs. Run with
// --benchmark_repetitions and read the median.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <pixman.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "draw/blenders.h"
#include "draw/blits.h"
#include "draw/rotozoom.h"
#include "draw/sine_table.h"
#include "events/angles.h"
#include "side_by_side.h"

namespace {


// A surface of ours painted with a disc (0 outside it, the transparent pixel)
// or, for the screen-sized ones, a gradient with diagonal bands of 0.
Surface* Painted(int32_t w, int32_t h, SurfaceFormat f, bool disc) {
  Surface* s = CreateSurface(w, h, f);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
      const bool clear = disc ? dx * dx + dy * dy > w * w : (x + y) % 64 < 8;
      const uint32_t rgb = (40 + 200 * x / w) << 16 | (40 + 200 * y / h) << 8 | 160;
      const uint32_t p = f == SurfaceFormat::Rgb565 ? ((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x1F)
                                                    : rgb;
      PutSurfacePixel(s, x, y, clear ? 0 : p);
    }
  return s;
}

SDL_Surface* SdlView(Surface* s) {
  const SurfaceMasks m = FormatMasks(s->format);
  return SDL_CreateRGBSurfaceFrom(s->pixels.data(), s->width, s->height, s->bytesPerPixel * 8, s->pitch, m.red,
                                  m.green, m.blue, 0);
}

// `withAlpha` reads a 32-bit surface as a8r8g8b8 (its top byte, 0, as alpha).
pixman_image_t* PixmanView(Surface* s, bool withAlpha = false) {
  const pixman_format_code_t f = s->format == SurfaceFormat::Rgb565 ? PIXMAN_r5g6b5
                                 : withAlpha                        ? PIXMAN_a8r8g8b8
                                                                    : PIXMAN_x8r8g8b8;
  return pixman_image_create_bits(f, s->width, s->height, reinterpret_cast<uint32_t*>(s->pixels.data()), s->pitch);
}

// A solid mask of the given alpha (0..1).
pixman_image_t* Mask(double alpha) {
  const pixman_color_t c{0, 0, 0, static_cast<uint16_t>(alpha * 65535.0)};
  return pixman_image_create_solid_fill(&c);
}

SurfaceFormat FormatOf(int64_t bits) { return bits == 16 ? SurfaceFormat::Rgb565 : SurfaceFormat::Xrgb8888; }


// The surfaces of one comparison: a source and a destination for each side
// (0 ours, 1 theirs), allocated in the order source, destination, source,
// destination so that both pairs lie alike.
struct Scene {
  Surface* src[2];
  Surface* dst[2];
  Scene(int32_t w, int32_t h, SurfaceFormat f, bool disc) {
    for (int32_t k = 0; k < 2; ++k) {
      src[k] = Painted(w, h, f, disc);
      dst[k] = CreateSurface(640, 480, f);
      FillSurface(dst[k], nullptr, f == SurfaceFormat::Rgb565 ? 0x8410 : 0x808080);
    }
  }
  ~Scene() {
    for (int32_t k = 0; k < 2; ++k) {
      ReleaseSurface(src[k]);
      ReleaseSurface(dst[k]);
    }
  }
  PixelRect Whole() const { return {0, 0, src[0]->width, src[0]->height}; }
  PixelRect Clip() const { return {0, 0, dst[0]->width, dst[0]->height}; }
};

// range(0): bits; range(1): side of the source (64 for 64 x 64, else 640 x 480).
int32_t Width(benchmark::State& s) { return s.range(1) == 64 ? 64 : 640; }
int32_t Height(benchmark::State& s) { return s.range(1) == 64 ? 64 : 480; }

void BM_OpaqueVsMemcpy(benchmark::State& state) {
  Scene sc(640, 480, FormatOf(state.range(0)), false);
  const Surface* from = sc.src[1];
  Surface* to = sc.dst[1];
  const size_t rowBytes = static_cast<size_t>(from->width) * from->bytesPerPixel;
  SideBySide(
      state, [&] { voDraw::BlitClipped(sc.dst[0], sc.Clip(), 0, 0, sc.src[0], sc.Whole(), false); },
      [&] {
        for (int32_t y = 0; y < from->height; ++y)
          std::memcpy(to->pixels.data() + static_cast<size_t>(y) * to->pitch,
                      from->pixels.data() + static_cast<size_t>(y) * from->pitch, rowBytes);
      });
}

void Blit(benchmark::State& state, bool keyed) {
  Scene sc(Width(state), Height(state), FormatOf(state.range(0)), Width(state) == 64);
  if (keyed) SetSurfaceColorKey(sc.src[0], 0);
  SDL_Surface* from = SdlView(sc.src[1]);
  SDL_Surface* to = SdlView(sc.dst[1]);
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  if (keyed) SDL_SetColorKey(from, SDL_TRUE, 0);
  const int32_t x = Width(state) == 64 ? 288 : 0, y = Width(state) == 64 ? 208 : 0;
  SideBySide(
      state, [&] { voDraw::BlitClipped(sc.dst[0], sc.Clip(), x, y, sc.src[0], sc.Whole(), keyed); },
      [&] {
        SDL_Rect at{x, y, 0, 0};
        SDL_BlitSurface(from, nullptr, to, &at);
      });
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
}
void BM_OpaqueVsSdl(benchmark::State& state) { Blit(state, false); }
void BM_KeyedVsSdl(benchmark::State& state) { Blit(state, true); }

// Ours against pixman_image_composite32 with `op` and an optional constant mask.
template <typename Ours>
void Pixman(benchmark::State& state, pixman_op_t op, double maskAlpha, const Ours& ours) {
  Scene sc(Width(state), Height(state), FormatOf(state.range(0)), Width(state) == 64);
  // ADD saturates every byte alike, so an a8r8g8b8 source gives the same
  // colours as the x8r8g8b8 view and takes pixman's fastest additive row.
  pixman_image_t* from = PixmanView(sc.src[1], op == PIXMAN_OP_ADD);
  pixman_image_t* to = PixmanView(sc.dst[1]);
  pixman_image_t* mask = maskAlpha < 1.0 ? Mask(maskAlpha) : nullptr;
  const int32_t x = Width(state) == 64 ? 288 : 0, y = Width(state) == 64 ? 208 : 0;
  SideBySide(
      state, [&] { ours(sc.dst[0], sc.src[0], sc.Clip(), sc.Whole(), x, y); },
      [&] { pixman_image_composite32(op, from, mask, to, 0, 0, 0, 0, x, y, Width(state), Height(state)); });
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(from);
  pixman_image_unref(to);
}

void BM_HalfVsPixmanOver50(benchmark::State& state) {
  Pixman(state, PIXMAN_OP_OVER, 0.5, [&](Surface* dst, Surface* src, const PixelRect& clip, const PixelRect& r, int32_t x, int32_t y) {
    state.range(0) == 16 ? voDraw::HalfBlend16(dst, clip, x, y, src, r) : voDraw::HalfBlend32(dst, clip, x, y, src, r);
  });
}

void BM_AddVsPixmanAdd(benchmark::State& state) {
  Pixman(state, PIXMAN_OP_ADD, 1.0, [&](Surface* dst, Surface* src, const PixelRect& clip, const PixelRect& r, int32_t x, int32_t y) {
    state.range(0) == 16 ? voDraw::AddBlend16(dst, clip, x, y, src, r) : voDraw::AddBlend32(dst, clip, x, y, src, r);
  });
}

void BM_AlphaVsPixmanOver60(benchmark::State& state) {
  Pixman(state, PIXMAN_OP_OVER, 0.6, [&](Surface* dst, Surface* src, const PixelRect& clip, const PixelRect& r, int32_t x, int32_t y) {
    state.range(0) == 16 ? voDraw::AlphaBlend16(dst, clip, x, y, 0.6f, src, r)
                         : voDraw::AlphaBlend32(dst, clip, x, y, 0.6f, src, r);
  });
}

// A 64 x 64 box, the cel turned by 30 degrees at 80 percent; pixman gets the
// same turn and scale about the box's centre, nearest filter.
void BM_RotozoomVsPixman(benchmark::State& state) {
  Scene sc(64, 64, FormatOf(state.range(0)), true);
  pixman_image_t* from = PixmanView(sc.src[1]);
  pixman_image_t* to = PixmanView(sc.dst[1]);
  const double a = 30.0 * std::numbers::pi / 180.0, z = 0.8;
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(-32), pixman_int_to_fixed(-32));
  pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(std::cos(a)), pixman_double_to_fixed(std::sin(a)));
  pixman_transform_scale(&t, nullptr, pixman_double_to_fixed(1.0 / z), pixman_double_to_fixed(1.0 / z));
  pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(32), pixman_int_to_fixed(32));
  pixman_image_set_transform(from, &t);
  pixman_image_set_filter(from, PIXMAN_FILTER_NEAREST, nullptr, 0);
  const PixelRect box{288, 208, 352, 272};
  SideBySide(
      state,
      [&] {
        state.range(0) == 16 ? voDraw::RotateZoomBlit16(sc.dst[0], sc.Clip(), box, 30, 0.8f, sc.src[0], sc.Whole())
                             : voDraw::RotateZoomBlit32(sc.dst[0], sc.Clip(), box, 30, 0.8f, sc.src[0], sc.Whole());
      },
      [&] { pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, to, 0, 0, 0, 0, 288, 208, 64, 64); });
  pixman_image_unref(from);
  pixman_image_unref(to);
}

// The start-up angle tables against one 255 x 255 grid of atan2.
void BM_AngleTablesVsOneAtan2Grid(benchmark::State& state) {
  static uint8_t grid[255 * 255];
  const double step = std::numbers::pi / 64.0;
  SideBySide(
      state, [] { BuildAllAngleTables(); },
      [&] {
        size_t n = 0;
        for (int32_t i = 127; i >= -127; --i)
          for (int32_t k = -127; k <= 127; ++k) {
            const double r = std::atan2(static_cast<double>(k), static_cast<double>(i)) / step;
            const int32_t v = static_cast<int32_t>(r >= 0 ? r + 0.5 : r - 0.5);
            grid[n++] = static_cast<uint8_t>(v < 0 ? v + 128 : v);
          }
        benchmark::DoNotOptimize(grid);
      });
}

void Depths(benchmark::internal::Benchmark* b) { b->ArgNames({"bits", "side"})->Args({16, 640})->Args({32, 640}); }
void SmallAndLarge(benchmark::internal::Benchmark* b) {
  b->ArgNames({"bits", "side"});
  for (int64_t bits : {16, 32})
    for (int64_t side : {64, 640}) b->Args({bits, side});
}

}  // namespace

BENCHMARK(BM_OpaqueVsMemcpy)->Apply(Depths);
BENCHMARK(BM_OpaqueVsSdl)->Apply(Depths);
BENCHMARK(BM_KeyedVsSdl)->Apply(SmallAndLarge);
BENCHMARK(BM_HalfVsPixmanOver50)->Apply(SmallAndLarge);
BENCHMARK(BM_AddVsPixmanAdd)->Apply(SmallAndLarge);
BENCHMARK(BM_AlphaVsPixmanOver60)->Apply(SmallAndLarge);
BENCHMARK(BM_RotozoomVsPixman)->ArgNames({"bits"})->Arg(16)->Arg(32);
BENCHMARK(BM_AngleTablesVsOneAtan2Grid)->Unit(benchmark::kMillisecond);
