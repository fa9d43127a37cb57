// The software rasteriser: triangles are set up once (planes of rhw, u, v
// and the diffuse channels), walked row by row between their edges, and each
// row's span is drawn in two passes over chunks of pixels: the texels, then
// the modulation with the diffuse, the blend and the write (a vector of pixels
// at a time where the diffuse is one colour). Spans that take one texel per
// pixel along a texture row under one diffuse are blended straight from the
// row. The two triangles of a quad whose planes agree are walked together,
// one span a row, and an upright rectangle's span is found once. A quad that
// blends straight from its texture has its rows planned a batch at a time
// (both triangles' edges and steps in one vector each), then drawn, the runs
// blended a batch at a time.
#include "platform/raster3d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The AVX2 spans pass wide vectors between always-inlined helpers, which
// clang refuses across target attributes: clang builds (the fuzz targets)
// take the SSE2 spans.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#include <immintrin.h>
#define RASTER3D_AVX2 1
#endif

#include "platform/cpu_features.h"
#include "platform/raster3d_spans.h"

// The vector steps of the span loops are always inlined: no wide vector
// crosses a call, so the note on how one would be passed does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// ---- the device ------------------------------------------------------------

constexpr Raster3DPixelFormat kZBuffer16{kRaster3DPfZBuffer, 16, 0, 0, 0, 0, 0};
constexpr Raster3DPixelFormat kTextureFormats[] = {
    {kRaster3DPfRgb | kRaster3DPfAlphaPixels, 16, 0, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {kRaster3DPfRgb | kRaster3DPfAlphaPixels, 16, 0, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {kRaster3DPfRgb, 16, 0, 0xF800, 0x07E0, 0x001F, 0},
    {kRaster3DPfRgb | kRaster3DPfAlphaPixels, 32, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
};
constexpr uint32_t kEveryFactor = 0x7FEu;  // factors 1..10

}  // namespace

int32_t Raster3DListDevices(Raster3DDeviceDesc* out, int32_t max) {
  if (!out || max < 1) return 0;
  Raster3DDeviceDesc d{};
  std::snprintf(d.name, sizeof d.name, "%s", "software rasteriser");
  d.id = 1;
  d.deviceCaps = kRaster3DHardwareRasterization;
  d.srcBlendCaps = d.dstBlendCaps = kEveryFactor;
  d.minTextureWidth = d.minTextureHeight = 1;
  d.maxTextureWidth = d.maxTextureHeight = kMaxSurfaceSide;
  out[0] = d;
  return 1;
}

int32_t Raster3DListZBufferFormats(int32_t deviceId, Raster3DPixelFormat* out, int32_t max) {
  if (deviceId != 1 || !out || max < 1) return 0;
  out[0] = kZBuffer16;
  return 1;
}

int32_t Raster3DListTextureFormats(int32_t deviceId, Raster3DPixelFormat* out, int32_t max) {
  if (deviceId != 1 || !out) return 0;
  int32_t n = 0;
  for (const Raster3DPixelFormat& f : kTextureFormats)
    if (n < max) out[n++] = f;
  return n;
}

SurfaceFormat Raster3DSurfaceFormatOf(const Raster3DPixelFormat& f) {
  for (SurfaceFormat s : {SurfaceFormat::Rgb565, SurfaceFormat::Xrgb8888, SurfaceFormat::Argb1555,
                          SurfaceFormat::Argb4444, SurfaceFormat::Argb8888}) {
    const SurfaceMasks m = FormatMasks(s);
    const uint32_t alpha = (f.flags & kRaster3DPfAlphaPixels) ? f.alphaMask : 0;
    if (FormatBytesPerPixel(s) * 8 == f.bitsPerPixel && m.red == f.redMask && m.green == f.greenMask &&
        m.blue == f.blueMask && m.alpha == alpha)
      return s;
  }
  return SurfaceFormat::None;
}

Raster3DState Raster3DDefaultState() {
  Raster3DState s{};
  s.viewport = {0, 0, 0, 0};
  s.minFilter = s.magFilter = kRaster3DFilterLinear;
  s.srcBlend = kBlendOne;
  s.dstBlend = kBlendZero;
  s.cullMode = kRaster3DCullCounterClockwise;
  return s;
}

namespace {

// ---- pixels ----------------------------------------------------------------

// round(a x b / 255) for a, b in 0..255.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

// A texel of each format as 0xAARRGGBB.
template <SurfaceFormat F>
inline uint32_t Texel(const uint8_t* row, int32_t x) {
  if constexpr (F == SurfaceFormat::Argb8888) {
    uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p;
  } else if constexpr (F == SurfaceFormat::Xrgb8888) {
    uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p | 0xFF000000u;
  } else {
    uint16_t p;
    std::memcpy(&p, row + x * 2, 2);
    if constexpr (F == SurfaceFormat::Rgb565) {
      return 0xFF000000u | Expand5(p >> 11) << 16 | Expand6((p >> 5) & 63) << 8 | Expand5(p & 31);
    } else if constexpr (F == SurfaceFormat::Argb1555) {
      return ((p & 0x8000) ? 0xFF000000u : 0) | Expand5((p >> 10) & 31) << 16 | Expand5((p >> 5) & 31) << 8 |
             Expand5(p & 31);
    } else {
      return ((p >> 12) * 17u) << 24 | (((p >> 8) & 15) * 17u) << 16 | (((p >> 4) & 15) * 17u) << 8 | (p & 15) * 17u;
    }
  }
}

// The channels of 16-bit texels (a vector of them) widened to 8 bits as Texel
// widens them, one per 16-bit lane.
using Lanes8 = uint16_t __attribute__((vector_size(16)));
using Lanes16 = uint16_t __attribute__((vector_size(32)));

// The steps of the span blends over a vector of 16-bit lanes (one channel of
// a pixel in each, 0..255), written once for the SSE2 and AVX2 loops. Always
// inlined, so the AVX2 loop compiles them for AVX2.
// The high half of each lane times m: one unsigned high multiply. The AVX2
// builtin is expanded only where the caller is compiled for AVX2.
// Lanes of 32 bits hold values below 2^16 (their high halves give 0).
template <typename V>
__attribute__((always_inline)) inline V MulHigh(V t, uint16_t m) {
#if defined(__SSE2__)
  if constexpr (sizeof(V) == 16)
    return reinterpret_cast<V>(_mm_mulhi_epu16(reinterpret_cast<__m128i>(t), _mm_set1_epi16(static_cast<short>(m))));
  else
#endif
#if defined(RASTER3D_AVX2)
  if constexpr (sizeof(V) == 32) {
    using Signed16 = short __attribute__((vector_size(32)));
    return reinterpret_cast<V>(
        __builtin_ia32_pmulhuw256(reinterpret_cast<Signed16>(t), reinterpret_cast<Signed16>(V{} + m)));
  } else
#endif
  {
    using Lane = std::remove_cv_t<std::remove_reference_t<decltype(t[0])>>;
    using Wide = uint32_t __attribute__((vector_size(sizeof(V) / sizeof(Lane) * 4)));
    return __builtin_convertvector((__builtin_convertvector(t, Wide) * m) >> 16, V);
  }
}

// Mul255 in each lane (a x b + 128 stays below 2^16). For t below 2^16,
// (t + (t >> 8)) >> 8 is the high half of t x 257.
template <typename V>
__attribute__((always_inline)) inline V MulLanes255(V a, V b) {
  return MulHigh<V>(a * b + 128, 257);
}

// Lanes of at most 510 limited to 255.
template <typename V>
__attribute__((always_inline)) inline V Min255(V v) {
  return (v | (V{} - (v >> 8))) & 255;
}

// Channels widened to 8 bits by one high multiply, the two parts not
// overlapping: a five-bit field c at the top of a lane (c << 11, the bits
// below it clear) times 264 gives (c << 3) | (c >> 2); a six-bit one at bit 5
// (c << 5) times 8320 gives (c << 2) | (c >> 4).
template <typename V>
__attribute__((always_inline)) inline V WidenTop5(V t) {
  return MulHigh<V>(t, 264);
}

// 5-6-5 pixels widened to 8 bits a side (as ReadTarget), and back (as WriteTarget).
template <typename V>
__attribute__((always_inline)) inline void Widen565(V p, V* r, V* g, V* b) {
  *r = WidenTop5(p & 0xF800);
  *g = MulHigh<V>(p & 0x07E0, 8320);
  *b = WidenTop5(p << 11);
}

template <typename V>
__attribute__((always_inline)) inline V Narrow565(V r, V g, V b) {
  return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

template <SurfaceFormat F, typename V>
__attribute__((always_inline)) inline void TexelChannels(V p, V* a, V* r, V* g, V* b) {
  if constexpr (F == SurfaceFormat::Rgb565) {
    *a = V{} + 255;
    Widen565(p, r, g, b);
  } else if constexpr (F == SurfaceFormat::Argb1555) {
    *a = (V{} - (p >> 15)) & 255;
    *r = WidenTop5((p << 1) & 0xF800);
    *g = WidenTop5((p << 6) & 0xF800);
    *b = WidenTop5(p << 11);
  } else {
    *a = p >> 12;
    *r = (p >> 8) & 15;
    *g = (p >> 4) & 15;
    *b = p & 15;
    *a = (*a << 4) | *a;
    *r = (*r << 4) | *r;
    *g = (*g << 4) | *g;
    *b = (*b << 4) | *b;
  }
}

#if defined(RASTER3D_AVX2)
// Sixteen 16-bit texels at `at` as 0xAARRGGBB into o, as Texel gives them.
template <SurfaceFormat F>
__attribute__((target("avx2"))) void ConvertTexels16(const uint8_t* at, uint32_t* o) {
  Lanes16 p, a, r, g, b;
  std::memcpy(&p, at, sizeof p);
  TexelChannels<F>(p, &a, &r, &g, &b);
  const __m256i bg = reinterpret_cast<__m256i>(b | (g << 8)), ar = reinterpret_cast<__m256i>(r | (a << 8));
  // Unpacking works within the halves: texels 0-3 and 8-11, then 4-7 and 12-15.
  const __m256i lo = _mm256_unpacklo_epi16(bg, ar), hi = _mm256_unpackhi_epi16(bg, ar);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_permute2x128_si256(lo, hi, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
}
#endif

// n texels of a row from x, as Texel gives them; the 16-bit formats sixteen
// at a time with AVX2, eight with SSE2.
template <SurfaceFormat F>
inline void TexelRun(const uint8_t* row, int32_t x, int32_t n, uint32_t* out) {
  int32_t i = 0;
#if defined(__SSE2__)
  if constexpr (F == SurfaceFormat::Rgb565 || F == SurfaceFormat::Argb1555 || F == SurfaceFormat::Argb4444) {
    // Eight texels at `at` into o.
    auto convert8 = [&](const uint8_t* at, uint32_t* o) {
      Lanes8 p, a, r, g, b;
      std::memcpy(&p, at, sizeof p);
      TexelChannels<F>(p, &a, &r, &g, &b);
      const __m128i bg = reinterpret_cast<__m128i>(b | (g << 8)), ar = reinterpret_cast<__m128i>(r | (a << 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(bg, ar));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4), _mm_unpackhi_epi16(bg, ar));
    };
#if defined(RASTER3D_AVX2)
    if (n >= 16 && CpuHasAvx2()) {
      for (; i + 16 <= n; i += 16) ConvertTexels16<F>(row + (x + i) * 2, out + i);
      if (i < n) ConvertTexels16<F>(row + (x + n - 16) * 2, out + n - 16);
      return;
    }
#endif
    if (n >= 8) {
      // The last eight overlap the blocks before them with the same texels.
      for (; i + 8 <= n; i += 8) convert8(row + (x + i) * 2, out + i);
      if (i < n) convert8(row + (x + n - 8) * 2, out + n - 8);
    } else {
      // A short run through a copy eight texels long.
      uint16_t last[8] = {};
      uint32_t wide[8];
      std::memcpy(last, row + x * 2, static_cast<size_t>(n) * 2);
      convert8(reinterpret_cast<const uint8_t*>(last), wide);
      std::memcpy(out, wide, static_cast<size_t>(n) * 4);
    }
    return;
  }
#endif
  for (; i < n; ++i) out[i] = Texel<F>(row, x + i);
}

// The four channels of c00, c10, c01, c11 mixed with weights in 1/256 steps.
inline uint32_t Bilerp(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fu, uint32_t fv) {
  uint32_t out = 0;
  for (int32_t s = 0; s < 32; s += 8) {
    const uint32_t top = ((c00 >> s) & 255) * (256 - fu) + ((c10 >> s) & 255) * fu;
    const uint32_t bottom = ((c01 >> s) & 255) * (256 - fu) + ((c11 >> s) & 255) * fu;
    out |= ((top * (256 - fv) + bottom * fv + 32768) >> 16) << s;
  }
  return out;
}

// The nearest integer of a value known to fit (halves away from zero).
inline int32_t RoundToInt(double v) { return static_cast<int32_t>(v >= 0.0 ? v + 0.5 : v - 0.5); }

inline int32_t Wrap(int32_t i, int32_t n) {
  i %= n;
  return i < 0 ? i + n : i;
}

// A whole texel coordinate f (finite) wrapped into 0..n-1: the remainder of
// std::fmod, made positive; inside the texture it is f itself.
inline int32_t WrapWhole(double f, int32_t n) {
  if (f >= 0.0 && f < n) return static_cast<int32_t>(f);
  return Wrap(static_cast<int32_t>(std::fmod(f, static_cast<double>(n))), n);
}

// ---- triangle set-up --------------------------------------------------------

constexpr int32_t kChunk = 128;

// Planes and what the spans read: platform/raster3d_spans.h.
using raster3d_spans::MakePlane;
using raster3d_spans::Plane;
using raster3d_spans::Setup;

// The texel coordinates of an affine span of n pixels from (x, y): where it
// starts and its steps, and in 16.16 fixed point where the span keeps clear
// of the texture's edges (the return value; else the wrapping path).
struct AffineSpan {
  double tu0, tv0, du, dv;
  int32_t fu, fv, su, sv;
};

template <bool Linear>
inline bool AffineSteps(const Setup& s, int32_t x, int32_t y, int32_t n, AffineSpan* a) {
  const double px = x, py = y;
  const int32_t w = s.texW, h = s.texH;
  const double off = Linear ? 0.5 : 0.0;
  a->tu0 = s.uq.At(px, py) * w - off, a->tv0 = s.vq.At(px, py) * h - off;
  a->du = s.uq.dx * w, a->dv = s.vq.dx * h;
  const double tu1 = a->tu0 + a->du * (n - 1), tv1 = a->tv0 + a->dv * (n - 1);
  // The fixed-point steps may drift by a step per pixel: spans that come
  // closer than that to the texture's edges take the wrapping path.
  const double margin = (n + 2) / 65536.0;
  const double lo = margin, hiU = (Linear ? w - 1 : w) - margin, hiV = (Linear ? h - 1 : h) - margin;
  if (!(std::min(a->tu0, tu1) >= lo && std::max(a->tu0, tu1) < hiU && std::min(a->tv0, tv1) >= lo &&
        std::max(a->tv0, tv1) < hiV))
    return false;
  // Rounded to the nearest step, so that a coordinate a hair below a texel
  // boundary does not fall to the texel before it.
  a->fu = RoundToInt(a->tu0 * 65536.0), a->fv = RoundToInt(a->tv0 * 65536.0);
  a->su = n > 1 ? RoundToInt(a->du * 65536.0) : 0;
  a->sv = n > 1 ? RoundToInt(a->dv * 65536.0) : 0;
  return true;
}

// True when the point-sampled steps of a pick the texels of one texture row
// one after the other, from a.fu >> 16 in row a.fv >> 16.
inline bool StraightRun(const AffineSpan& a, int32_t n) {
  const int64_t lastU = (int64_t(a.fu) + int64_t(a.su) * (n - 1)) >> 16;
  return a.sv == 0 && a.su > 0 && a.su <= 65536 && lastU - (a.fu >> 16) == n - 1;
}

// ---- pass 1: texels --------------------------------------------------------

#if defined(RASTER3D_AVX2)
#define RASTER3D_TARGET_AVX2 __attribute__((target("avx2"), always_inline)) inline

using Lanes32x8 = uint32_t __attribute__((vector_size(32)));

// Eight texels of a 16-bit format (one in the low half of each 32-bit lane)
// as 0xAARRGGBB, as Texel gives them.
template <SurfaceFormat F>
RASTER3D_TARGET_AVX2 Lanes32x8 TexelsOf16(Lanes32x8 p) {
  Lanes32x8 a, r, g, b;
  TexelChannels<F>(p, &a, &r, &g, &b);
  return a << 24 | r << 16 | g << 8 | b;
}

// Channel pairs of two 0xAARRGGBB vectors: for each channel, the first
// vector's value in the low 16 bits of a lane and the second's in the high.
struct ChannelPairs {
  __m256i a, r, g, b;
};

RASTER3D_TARGET_AVX2 ChannelPairs PairArgb(__m256i c0, __m256i c1) {
  const __m256i m = _mm256_set1_epi32(0x00FF00FF);
  const __m256i rb0 = _mm256_and_si256(c0, m), rb1 = _mm256_and_si256(c1, m);
  const __m256i ag0 = _mm256_and_si256(_mm256_srli_epi32(c0, 8), m), ag1 = _mm256_and_si256(_mm256_srli_epi32(c1, 8), m);
  return {_mm256_blend_epi16(_mm256_srli_epi32(ag0, 16), ag1, 0xAA),
          _mm256_blend_epi16(_mm256_srli_epi32(rb0, 16), rb1, 0xAA),
          _mm256_blend_epi16(ag0, _mm256_slli_epi32(ag1, 16), 0xAA),
          _mm256_blend_epi16(rb0, _mm256_slli_epi32(rb1, 16), 0xAA)};
}

// The same for 16-bit texels of F, two to a lane as they lie in the row.
template <SurfaceFormat F>
RASTER3D_TARGET_AVX2 ChannelPairs PairTexels16(__m256i p) {
  Lanes16 a, r, g, b;
  TexelChannels<F>(reinterpret_cast<Lanes16>(p), &a, &r, &g, &b);
  return {reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(r), reinterpret_cast<__m256i>(g),
          reinterpret_cast<__m256i>(b)};
}

// Bilerp of one channel: the pairs of the two rows, the horizontal weights
// as (256 - fu, fu) pairs and the vertical weight fv.
RASTER3D_TARGET_AVX2 __m256i BilerpLanes(__m256i top, __m256i bottom, __m256i wu, __m256i fv) {
  const __m256i t = _mm256_madd_epi16(top, wu), b = _mm256_madd_epi16(bottom, wu);
  // t (256 - fv) + b fv = 256 t + (b - t) fv
  const __m256i v = _mm256_add_epi32(_mm256_slli_epi32(t, 8), _mm256_mullo_epi32(_mm256_sub_epi32(b, t), fv));
  return _mm256_srli_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(32768)), 16);
}

// The four bytes at each byte offset off from base, as a gather of scale 1
// takes them, by eight plain loads: a gather's latency, paid at every block of
// a short span, is several times theirs.
RASTER3D_TARGET_AVX2 __m256i LoadLanes(const int* base, __m256i off) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(base);
  alignas(32) uint32_t k[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(k), off);
  int32_t v[8];
  for (int32_t j = 0; j < 8; ++j) std::memcpy(&v[j], b + static_cast<int32_t>(k[j]), 4);
  __m128i lo = _mm_cvtsi32_si128(v[0]), hi = _mm_cvtsi32_si128(v[4]);
  lo = _mm_insert_epi32(lo, v[1], 1), hi = _mm_insert_epi32(hi, v[5], 1);
  lo = _mm_insert_epi32(lo, v[2], 2), hi = _mm_insert_epi32(hi, v[6], 2);
  lo = _mm_insert_epi32(lo, v[3], 3), hi = _mm_insert_epi32(hi, v[7], 3);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// 16-bit texels at byte offsets off (of column iu in their rows), one in the
// low half of each lane: the four bytes that end with the texel where one
// lies before it in its row (so that the last texel of the buffer is read
// within it), else the four that start with it (a row holds two texels at
// least).
RASTER3D_TARGET_AVX2 __m256i Gather16(const int* base, __m256i off, __m256i iu) {
  const __m256i first = _mm256_cmpeq_epi32(iu, _mm256_setzero_si256());
  const __m256i at = _mm256_add_epi32(off, _mm256_andnot_si256(first, _mm256_set1_epi32(-2)));
  const __m256i shift = _mm256_andnot_si256(first, _mm256_set1_epi32(16));
  return _mm256_and_si256(_mm256_srlv_epi32(LoadLanes(base, at), shift), _mm256_set1_epi32(0xFFFF));
}

// Bilerp of the pairs of the two rows with the weights fu, fv (0..255) of
// each lane, as 0xAARRGGBB.
RASTER3D_TARGET_AVX2 __m256i Filtered(const ChannelPairs& top, const ChannelPairs& bottom, __m256i fu, __m256i fv) {
  const __m256i wu = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fu), _mm256_slli_epi32(fu, 16));
  const __m256i A = BilerpLanes(top.a, bottom.a, wu, fv), R = BilerpLanes(top.r, bottom.r, wu, fv);
  const __m256i G = BilerpLanes(top.g, bottom.g, wu, fv), B = BilerpLanes(top.b, bottom.b, wu, fv);
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(A, 24), _mm256_slli_epi32(R, 16)),
                         _mm256_or_si256(_mm256_slli_epi32(G, 8), B));
}

// Eight texels from pixel i of the affine steps of a (clear of the texture's
// edges): the ones the scalar steps pick, filtered alike, with gathers. fu0
// and fv0 hold the steps' positions at pixels 0 to 7.
// Eight texels at the byte offsets `off` (columns iu) as 0xAARRGGBB, as
// Texel gives them.
template <SurfaceFormat F>
RASTER3D_TARGET_AVX2 __m256i GatherTexels8(const int* base, __m256i off, __m256i iu) {
  if constexpr (F == SurfaceFormat::Argb8888) {
    return LoadLanes(base, off);
  } else if constexpr (F == SurfaceFormat::Xrgb8888) {
    return _mm256_or_si256(LoadLanes(base, off), _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
  } else {
    return reinterpret_cast<__m256i>(TexelsOf16<F>(reinterpret_cast<Lanes32x8>(Gather16(base, off, iu))));
  }
}

// The channel pairs of the 32-bit texels at the offsets o0 and o1 of each lane.
template <SurfaceFormat F>
RASTER3D_TARGET_AVX2 ChannelPairs GatherPairs32(const int* base, __m256i o0, __m256i o1) {
  return PairArgb(GatherTexels8<F>(base, o0, o0), GatherTexels8<F>(base, o1, o1));
}

template <SurfaceFormat F, bool Linear>
RASTER3D_TARGET_AVX2 void FetchBlock8(const Setup& s, const AffineSpan& a, __m256i fu0, __m256i fv0, int32_t i,
                                      uint32_t* out) {
  constexpr bool k32 = F == SurfaceFormat::Argb8888 || F == SurfaceFormat::Xrgb8888;
  const int* base = reinterpret_cast<const int*>(s.texels);
  const __m256i pitch = _mm256_set1_epi32(s.texPitch);
  const __m256i step = _mm256_set1_epi32(i);
  const __m256i fu = _mm256_add_epi32(fu0, _mm256_mullo_epi32(step, _mm256_set1_epi32(a.su)));
  const __m256i fv = _mm256_add_epi32(fv0, _mm256_mullo_epi32(step, _mm256_set1_epi32(a.sv)));
  const __m256i iu = _mm256_srai_epi32(fu, 16), iv = _mm256_srai_epi32(fv, 16);
  const __m256i off = _mm256_add_epi32(_mm256_mullo_epi32(iv, pitch), _mm256_slli_epi32(iu, k32 ? 2 : 1));
  __m256i texels;
  if constexpr (!Linear) {
    texels = GatherTexels8<F>(base, off, iu);
  } else {
    const __m256i off1 = _mm256_add_epi32(off, pitch);
    ChannelPairs top, bottom;
    if constexpr (k32) {
      const __m256i four = _mm256_set1_epi32(4);
      top = GatherPairs32<F>(base, off, _mm256_add_epi32(off, four));
      bottom = GatherPairs32<F>(base, off1, _mm256_add_epi32(off1, four));
    } else {
      // A texel and the one after it in each lane.
      top = PairTexels16<F>(LoadLanes(base, off));
      bottom = PairTexels16<F>(LoadLanes(base, off1));
    }
    texels = Filtered(top, bottom, _mm256_and_si256(_mm256_srli_epi32(fu, 8), _mm256_set1_epi32(255)),
                      _mm256_and_si256(_mm256_srli_epi32(fv, 8), _mm256_set1_epi32(255)));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), texels);
}

// Texel columns (or rows) of four pixels of the wrapping path: floor(t)
// wrapped into 0..size-1, and for the filter the weight of the next one
// (the fraction in 1/256 steps). t stays below 2^30 in magnitude, so the
// quotient's floor is exact and so is the remainder; Near: t lies in
// -size..2 size, where one size added or taken away wraps it.
struct Wrapped4 {
  __m128i index, weight;
};

template <bool Near>
RASTER3D_TARGET_AVX2 Wrapped4 WrapLanes(__m256d t, __m256d size) {
  const __m256d f = _mm256_floor_pd(t);
  __m256d r;
  if constexpr (Near) {
    const __m256d below = _mm256_and_pd(_mm256_cmp_pd(f, _mm256_setzero_pd(), _CMP_LT_OQ), size);
    const __m256d above = _mm256_and_pd(_mm256_cmp_pd(f, size, _CMP_GE_OQ), size);
    r = _mm256_sub_pd(_mm256_add_pd(f, below), above);
  } else {
    r = _mm256_sub_pd(f, _mm256_mul_pd(size, _mm256_floor_pd(_mm256_div_pd(f, size))));
  }
  return {_mm256_cvttpd_epi32(r), _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_sub_pd(t, f), _mm256_set1_pd(256.0)))};
}

// Eight texels from pixel i of the wrapping path: the texel coordinates of
// each pixel in double precision as the scalar samples take them.
template <SurfaceFormat F, bool Linear, bool Near>
RASTER3D_TARGET_AVX2 void WrapBlock8(const Setup& s, const AffineSpan& a, int32_t i, uint32_t* out) {
  constexpr bool k32 = F == SurfaceFormat::Argb8888 || F == SurfaceFormat::Xrgb8888;
  const double off = Linear ? 0.5 : 0.0;
  const __m256d width = _mm256_set1_pd(s.texW), height = _mm256_set1_pd(s.texH);
  Wrapped4 u[2], v[2];
  for (int32_t k = 0; k < 2; ++k) {
    const __m256d at = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(i + 4 * k), _mm_setr_epi32(0, 1, 2, 3)));
    __m256d tu = _mm256_add_pd(_mm256_set1_pd(a.tu0 + off), _mm256_mul_pd(_mm256_set1_pd(a.du), at));
    __m256d tv = _mm256_add_pd(_mm256_set1_pd(a.tv0 + off), _mm256_mul_pd(_mm256_set1_pd(a.dv), at));
    if constexpr (Linear) {
      tu = _mm256_sub_pd(tu, _mm256_set1_pd(0.5));
      tv = _mm256_sub_pd(tv, _mm256_set1_pd(0.5));
    }
    u[k] = WrapLanes<Near>(tu, width);
    v[k] = WrapLanes<Near>(tv, height);
  }
  const __m256i iu = _mm256_set_m128i(u[1].index, u[0].index), iv = _mm256_set_m128i(v[1].index, v[0].index);
  const int* base = reinterpret_cast<const int*>(s.texels);
  const __m256i pitch = _mm256_set1_epi32(s.texPitch);
  constexpr int32_t kShift = k32 ? 2 : 1;
  const __m256i row = _mm256_mullo_epi32(iv, pitch);
  __m256i texels;
  if constexpr (!Linear) {
    texels = GatherTexels8<F>(base, _mm256_add_epi32(row, _mm256_slli_epi32(iu, kShift)), iu);
  } else {
    // The next column and row, wrapped.
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i u1 = _mm256_add_epi32(iu, one), v1 = _mm256_add_epi32(iv, one);
    const __m256i iu1 = _mm256_andnot_si256(_mm256_cmpeq_epi32(u1, _mm256_set1_epi32(s.texW)), u1);
    const __m256i row1 = _mm256_mullo_epi32(_mm256_andnot_si256(_mm256_cmpeq_epi32(v1, _mm256_set1_epi32(s.texH)), v1),
                                            pitch);
    const __m256i c0 = _mm256_slli_epi32(iu, kShift), c1 = _mm256_slli_epi32(iu1, kShift);
    const __m256i o00 = _mm256_add_epi32(row, c0), o10 = _mm256_add_epi32(row, c1);
    const __m256i o01 = _mm256_add_epi32(row1, c0), o11 = _mm256_add_epi32(row1, c1);
    ChannelPairs top, bottom;
    if constexpr (k32) {
      top = GatherPairs32<F>(base, o00, o10);
      bottom = GatherPairs32<F>(base, o01, o11);
    } else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(iu1, u1)) == -1) {
      // No column wraps to the row's start: each texel and the next lie side
      // by side, four bytes inside the row.
      top = PairTexels16<F>(LoadLanes(base, o00));
      bottom = PairTexels16<F>(LoadLanes(base, o01));
    } else {
      top = PairTexels16<F>(
          _mm256_or_si256(Gather16(base, o00, iu), _mm256_slli_epi32(Gather16(base, o10, iu1), 16)));
      bottom = PairTexels16<F>(
          _mm256_or_si256(Gather16(base, o01, iu), _mm256_slli_epi32(Gather16(base, o11, iu1), 16)));
    }
    texels = Filtered(top, bottom, _mm256_set_m128i(u[1].weight, u[0].weight),
                      _mm256_set_m128i(v[1].weight, v[0].weight));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), texels);
}

// The wrapping path over n >= 8 pixels, as FetchAffine8; false (nothing
// done) where a texel coordinate of the span is not finite or not below 2^30.
template <SurfaceFormat F, bool Linear>
__attribute__((target("avx2"))) bool FetchWrapped8(const Setup& s, const AffineSpan& a, int32_t n, uint32_t* out) {
  const double off = Linear ? 0.5 : 0.0;
  // The coordinates of the first and the last pixel as the lanes form them
  // (the ones between lie between them).
  auto sampled = [&](double start, double step, int32_t i) {
    const double v = start + off + step * i;
    return Linear ? v - 0.5 : v;
  };
  const double u0 = sampled(a.tu0, a.du, 0), u1 = sampled(a.tu0, a.du, n - 1);
  const double v0 = sampled(a.tv0, a.dv, 0), v1 = sampled(a.tv0, a.dv, n - 1);
  for (double e : {u0, u1, v0, v1})
    if (!(std::fabs(e) < 1073741824.0)) return false;
  const double w = s.texW, h = s.texH;
  const bool near = std::min(u0, u1) >= -w && std::max(u0, u1) < 2 * w && std::min(v0, v1) >= -h &&
                    std::max(v0, v1) < 2 * h;
  for (int32_t k = 0; k < n; k += 8) {
    const int32_t i = k + 8 <= n ? k : n - 8;
    if (near) WrapBlock8<F, Linear, true>(s, a, i, out);
    else WrapBlock8<F, Linear, false>(s, a, i, out);
  }
  return true;
}

// The texels of `Bytes` bytes at the 16.16 positions fu, fv of eight pixels
// (clear of the texture's edges), as the texture holds them, into out.
template <int32_t Bytes>
RASTER3D_TARGET_AVX2 void GatherBlock(const int* base, __m256i pitch, __m256i fu, __m256i fv, uint8_t* out) {
  const __m256i iu = _mm256_srai_epi32(fu, 16), iv = _mm256_srai_epi32(fv, 16);
  const __m256i off = _mm256_add_epi32(_mm256_mullo_epi32(iv, pitch), _mm256_slli_epi32(iu, Bytes == 4 ? 2 : 1));
  // Eight plain loads: a gather's latency is paid at every short span.
  (void)iu;
  alignas(32) uint32_t k[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(k), off);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(base);
  for (int32_t j = 0; j < 8; ++j) std::memcpy(out + Bytes * j, b + k[j], Bytes);
}

// The texels of `Bytes` bytes that the point-sampled affine steps of a
// (clear of the texture's edges) pick for n >= 8 pixels, as the texture
// holds them, into out; the last eight from n - 8 as in FetchAffine8.
template <int32_t Bytes>
__attribute__((target("avx2"))) void GatherTexels(const Setup& s, const AffineSpan& a, int32_t n, uint8_t* out) {
  const int* base = reinterpret_cast<const int*>(s.texels);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i su = _mm256_set1_epi32(a.su), sv = _mm256_set1_epi32(a.sv), pitch = _mm256_set1_epi32(s.texPitch);
  const __m256i fu0 = _mm256_add_epi32(_mm256_set1_epi32(a.fu), _mm256_mullo_epi32(lane, su));
  const __m256i fv0 = _mm256_add_epi32(_mm256_set1_epi32(a.fv), _mm256_mullo_epi32(lane, sv));
  // Block by block the positions move on by eight steps: the same sums, in
  // the same wrapping 32-bit arithmetic, as fu0 + i x su.
  const __m256i su8 = _mm256_slli_epi32(su, 3), sv8 = _mm256_slli_epi32(sv, 3);
  __m256i fu = fu0, fv = fv0;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8, fu = _mm256_add_epi32(fu, su8), fv = _mm256_add_epi32(fv, sv8))
    GatherBlock<Bytes>(base, pitch, fu, fv, out + i * Bytes);
  if (i < n) {
    const __m256i step = _mm256_set1_epi32(n - 8);
    GatherBlock<Bytes>(base, pitch, _mm256_add_epi32(fu0, _mm256_mullo_epi32(step, su)),
                       _mm256_add_epi32(fv0, _mm256_mullo_epi32(step, sv)), out + (n - 8) * Bytes);
  }
}

// The affine steps over n >= 8 pixels, eight at a time; the last eight are
// done from n - 8, over the blocks before them.
template <SurfaceFormat F, bool Linear>
__attribute__((target("avx2"))) void FetchAffine8(const Setup& s, const AffineSpan& a, int32_t n, uint32_t* out) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i fu0 = _mm256_add_epi32(_mm256_set1_epi32(a.fu), _mm256_mullo_epi32(lane, _mm256_set1_epi32(a.su)));
  const __m256i fv0 = _mm256_add_epi32(_mm256_set1_epi32(a.fv), _mm256_mullo_epi32(lane, _mm256_set1_epi32(a.sv)));
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) FetchBlock8<F, Linear>(s, a, fu0, fv0, i, out);
  if (i < n) FetchBlock8<F, Linear>(s, a, fu0, fv0, n - 8, out);
}
#endif

// Texels of n pixels of row y from x: out, filled, or the texture's own row
// where it holds them as they are. `Wide` spans (eight pixels or more) may
// take the eight-pixel forms; narrow ones are compiled without them, so that
// the short spans of small tiles keep a lean fetch.
template <SurfaceFormat F, bool Linear, bool Wide>
const uint32_t* FetchTexelsOf(const Setup& s, int32_t x, int32_t y, int32_t n, uint32_t* out) {
  const double px = x, py = y;
  const int32_t w = s.texW, h = s.texH;
  auto sample = [&](double tu, double tv) -> uint32_t {
    // Texel space: u x width; the bilinear footprint is centred on the pixel.
    if constexpr (Linear) {
      tu -= 0.5;
      tv -= 0.5;
    }
    if (!std::isfinite(tu)) tu = 0.0;
    if (!std::isfinite(tv)) tv = 0.0;
    const double fu = raster3d_spans::Floor(tu), fv = raster3d_spans::Floor(tv);
    const int32_t iu = WrapWhole(fu, w), iv = WrapWhole(fv, h);
    const uint8_t* row = s.texels + static_cast<ptrdiff_t>(iv) * s.texPitch;
    if constexpr (!Linear) {
      return Texel<F>(row, iu);
    } else {
      const int32_t iu1 = iu + 1 == w ? 0 : iu + 1;
      const uint8_t* row1 = s.texels + static_cast<ptrdiff_t>(iv + 1 == h ? 0 : iv + 1) * s.texPitch;
      const uint32_t wu = static_cast<uint32_t>((tu - fu) * 256.0), wv = static_cast<uint32_t>((tv - fv) * 256.0);
      return Bilerp(Texel<F>(row, iu), Texel<F>(row, iu1), Texel<F>(row1, iu), Texel<F>(row1, iu1), wu, wv);
    }
  };
  if (s.perspective) {
    for (int32_t i = 0; i < n; ++i) {
      const double xi = px + i;
      const double q = s.q.At(xi, py);
      const double inv = q != 0.0 ? 1.0 / q : 0.0;
      out[i] = sample(s.uq.At(xi, py) * inv * w, s.vq.At(xi, py) * inv * h);
    }
    return out;
  }
  AffineSpan a;
  if (!AffineSteps<Linear>(s, x, y, n, &a)) {
    const double off = Linear ? 0.5 : 0.0;
#if defined(RASTER3D_AVX2)
    if constexpr (Wide)
      if (n >= 8 && w >= 2 && CpuHasAvx2() && FetchWrapped8<F, Linear>(s, a, n, out)) return out;
#endif
    for (int32_t i = 0; i < n; ++i) out[i] = sample(a.tu0 + off + a.du * i, a.tv0 + off + a.dv * i);
    return out;
  }
  int32_t fu = a.fu, fv = a.fv;
  const int32_t su = a.su, sv = a.sv;
  if constexpr (!Linear) {
    // One texel per pixel along a texel row (a sprite at its own size): a
    // straight run of texels, the same ones the steps would pick.
    if (StraightRun(a, n)) {
      const uint8_t* row = s.texels + static_cast<ptrdiff_t>(fv >> 16) * s.texPitch;
      if constexpr (F == SurfaceFormat::Argb8888) {
        return reinterpret_cast<const uint32_t*>(row) + (fu >> 16);
      } else {
        TexelRun<F>(row, fu >> 16, n, out);
        return out;
      }
    }
  }
#if defined(RASTER3D_AVX2)
  if constexpr (Wide) {
    if (n >= 8 && w >= 2 && CpuHasAvx2()) {
      FetchAffine8<F, Linear>(s, a, n, out);
      return out;
    }
  }
#endif
  for (int32_t i = 0; i < n; ++i, fu += su, fv += sv) {
    const int32_t iu = fu >> 16, iv = fv >> 16;
    const uint8_t* row = s.texels + static_cast<ptrdiff_t>(iv) * s.texPitch;
    if constexpr (!Linear) {
      out[i] = Texel<F>(row, iu);
    } else {
      const uint8_t* row1 = row + s.texPitch;
      out[i] = Bilerp(Texel<F>(row, iu), Texel<F>(row, iu + 1), Texel<F>(row1, iu), Texel<F>(row1, iu + 1),
                      (fu >> 8) & 255, (fv >> 8) & 255);
    }
  }
  return out;
}

template <SurfaceFormat F, bool Linear>
const uint32_t* FetchTexels(const Setup& s, int32_t x, int32_t y, int32_t n, uint32_t* out) {
  return n >= 8 ? FetchTexelsOf<F, Linear, true>(s, x, y, n, out) : FetchTexelsOf<F, Linear, false>(s, x, y, n, out);
}

using FetchFn = const uint32_t* (*)(const Setup&, int32_t, int32_t, int32_t, uint32_t*);

template <bool Linear>
FetchFn FetchFor(SurfaceFormat f) {
  switch (f) {
    case SurfaceFormat::Argb8888: return FetchTexels<SurfaceFormat::Argb8888, Linear>;
    case SurfaceFormat::Xrgb8888: return FetchTexels<SurfaceFormat::Xrgb8888, Linear>;
    case SurfaceFormat::Rgb565: return FetchTexels<SurfaceFormat::Rgb565, Linear>;
    case SurfaceFormat::Argb1555: return FetchTexels<SurfaceFormat::Argb1555, Linear>;
    case SurfaceFormat::Argb4444: return FetchTexels<SurfaceFormat::Argb4444, Linear>;
    default: return nullptr;
  }
}

// ---- pass 2: colour, blend, write -----------------------------------------

// The blend pairs of the engine's modes get their own loops; others take the
// general factors.
enum BlendOp : int32_t { kOpOpaque, kOpAlpha, kOpAdd, kOpSubtract, kOpInvert, kOpMultiply, kOpGeneral };

inline uint32_t Factor(int32_t f, uint32_t cs, uint32_t as, uint32_t cd) {
  switch (f) {
    case kBlendZero: return 0;
    case kBlendOne: return 255;
    case kBlendSrcColor: return cs;
    case kBlendInvSrcColor: return 255 - cs;
    case kBlendSrcAlpha: return as;
    case kBlendInvSrcAlpha: return 255 - as;
    case kBlendDestAlpha: return 255;  // the back buffer has no alpha: it reads as opaque
    case kBlendInvDestAlpha: return 0;
    case kBlendDestColor: return cd;
    case kBlendInvDestColor: return 255 - cd;
    default: return 0;
  }
}

template <BlendOp Op>
inline uint32_t BlendChannel(uint32_t cs, uint32_t as, uint32_t cd, int32_t fs, int32_t fd) {
  if constexpr (Op == kOpOpaque) return cs;
  if constexpr (Op == kOpAlpha) return Mul255(cs, as) + Mul255(cd, 255 - as);
  if constexpr (Op == kOpAdd) return std::min<uint32_t>(255, Mul255(cs, as) + cd);
  if constexpr (Op == kOpSubtract) return Mul255(cd, 255 - as);
  if constexpr (Op == kOpInvert) return Mul255(cs, 255 - cd);
  if constexpr (Op == kOpMultiply) return std::min<uint32_t>(255, Mul255(cs, cd) + Mul255(cd, as));
  if constexpr (Op == kOpGeneral)
    return std::min<uint32_t>(255, Mul255(cs, Factor(fs, cs, as, cd)) + Mul255(cd, Factor(fd, cs, as, cd)));
  return cs;
}

// Two 8-bit lanes (0x00XX00YY) each times a / 255, rounded: Mul255 per lane.
inline uint32_t MulLanes(uint32_t lanes, uint32_t a) {
  const uint32_t t = lanes * a + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Two lanes of at most 510 each limited to 255.
inline uint32_t SaturateLanes(uint32_t lanes) {
  const uint32_t over = lanes & 0x01000100u;
  return (lanes | (over - (over >> 8))) & 0x00FF00FFu;
}

// BlendChannel in each lane.
template <BlendOp Op, typename V>
__attribute__((always_inline)) inline V BlendLanes(V cs, V as, V cd) {
  if constexpr (Op == kOpAlpha) return MulLanes255(cs, as) + MulLanes255(cd, 255 - as);
  if constexpr (Op == kOpAdd) return Min255(MulLanes255(cs, as) + cd);
  if constexpr (Op == kOpSubtract) return MulLanes255(cd, 255 - as);
  if constexpr (Op == kOpInvert) return MulLanes255(cs, 255 - cd);
  if constexpr (Op == kOpMultiply) return Min255(MulLanes255(cs, cd) + MulLanes255(cd, as));
  return cs;
}


#if defined(__SSE2__)
// Eight pixels, one channel per vector.
struct Planar8 {
  Lanes8 r, g, b;
};

inline __m128i Low8x4(__m128i v) { return _mm_and_si128(v, _mm_set1_epi32(255)); }

// Eight 0xAARRGGBB values split into their channels; a gets the alphas.
inline Planar8 SplitArgb8(const uint32_t* p, Lanes8* a) {
  const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
  *a = reinterpret_cast<Lanes8>(_mm_packs_epi32(_mm_srli_epi32(t0, 24), _mm_srli_epi32(t1, 24)));
  return {reinterpret_cast<Lanes8>(_mm_packs_epi32(Low8x4(_mm_srli_epi32(t0, 16)), Low8x4(_mm_srli_epi32(t1, 16)))),
          reinterpret_cast<Lanes8>(_mm_packs_epi32(Low8x4(_mm_srli_epi32(t0, 8)), Low8x4(_mm_srli_epi32(t1, 8)))),
          reinterpret_cast<Lanes8>(_mm_packs_epi32(Low8x4(t0), Low8x4(t1)))};
}

// Eight pixels of the target widened to 8 bits a side (as ReadTarget).
template <bool Wide>
inline Planar8 LoadTarget8(const uint8_t* row, int32_t x) {
  Planar8 c;
  if constexpr (Wide) {
    Lanes8 unused;
    c = SplitArgb8(reinterpret_cast<const uint32_t*>(row) + x, &unused);
  } else {
    Lanes8 p;
    std::memcpy(&p, row + x * 2, sizeof p);
    Widen565(p, &c.r, &c.g, &c.b);
  }
  return c;
}

// Eight pixels written to the target (as WriteTarget).
template <bool Wide>
inline void StoreTarget8(uint8_t* row, int32_t x, const Planar8& c) {
  if constexpr (Wide) {
    const __m128i bg = reinterpret_cast<__m128i>(c.b | (c.g << 8)), r = reinterpret_cast<__m128i>(c.r);
    __m128i* out = reinterpret_cast<__m128i*>(row + x * 4);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(bg, r));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bg, r));
  } else {
    const Lanes8 p = Narrow565(c.r, c.g, c.b);
    std::memcpy(row + x * 2, &p, sizeof p);
  }
}
#endif

#if defined(RASTER3D_AVX2)
// The same over sixteen pixels with AVX2. Channels split from 0xAARRGGBB
// values come in the order of the pack: pixels 0-3, 8-11, 4-7, 12-15; the
// 5-6-5 pixels are put in that order on loading and back on storing.
struct Planar16 {
  Lanes16 r, g, b;
};

RASTER3D_TARGET_AVX2 Planar16 SplitArgb16(const uint32_t* p, Lanes16* a) {
  const __m256i t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8));
  // Within each half of a vector (four pixels): the blues widened to 16 bits,
  // then the greens; the reds, then the alphas. The halves of the two vectors
  // are then paired in the order of the pack.
  const __m256i bg = _mm256_setr_epi8(0, -1, 4, -1, 8, -1, 12, -1, 1, -1, 5, -1, 9, -1, 13, -1, 0, -1, 4, -1, 8, -1,
                                      12, -1, 1, -1, 5, -1, 9, -1, 13, -1);
  const __m256i ra = _mm256_add_epi8(bg, _mm256_set1_epi16(2));
  const __m256i bg0 = _mm256_shuffle_epi8(t0, bg), bg1 = _mm256_shuffle_epi8(t1, bg);
  const __m256i ra0 = _mm256_shuffle_epi8(t0, ra), ra1 = _mm256_shuffle_epi8(t1, ra);
  *a = reinterpret_cast<Lanes16>(_mm256_unpackhi_epi64(ra0, ra1));
  return {reinterpret_cast<Lanes16>(_mm256_unpacklo_epi64(ra0, ra1)),
          reinterpret_cast<Lanes16>(_mm256_unpackhi_epi64(bg0, bg1)),
          reinterpret_cast<Lanes16>(_mm256_unpacklo_epi64(bg0, bg1))};
}

template <bool Wide>
RASTER3D_TARGET_AVX2 Planar16 LoadTarget16(const uint8_t* row, int32_t x) {
  Planar16 c;
  if constexpr (Wide) {
    Lanes16 unused;
    c = SplitArgb16(reinterpret_cast<const uint32_t*>(row) + x, &unused);
  } else {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x * 2));
    Widen565(reinterpret_cast<Lanes16>(_mm256_permute4x64_epi64(p, 0xD8)), &c.r, &c.g, &c.b);
  }
  return c;
}

template <bool Wide>
RASTER3D_TARGET_AVX2 void StoreTarget16(uint8_t* row, int32_t x, const Planar16& c) {
  if constexpr (Wide) {
    // Unpacking within the halves puts the pack order back: pixels 0-7, 8-15.
    const __m256i bg = reinterpret_cast<__m256i>(c.b | (c.g << 8)), r = reinterpret_cast<__m256i>(c.r);
    __m256i* out = reinterpret_cast<__m256i*>(row + x * 4);
    _mm256_storeu_si256(out, _mm256_unpacklo_epi16(bg, r));
    _mm256_storeu_si256(out + 1, _mm256_unpackhi_epi16(bg, r));
  } else {
    const __m256i p = reinterpret_cast<__m256i>(Narrow565(c.r, c.g, c.b));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x * 2), _mm256_permute4x64_epi64(p, 0xD8));
  }
}

// The diffuse in every lane, and what the source alpha is without a texture.
struct Diffuse16 {
  Lanes16 a, r, g, b, plainAs;
  bool white, alphaOnly;
};

// Sixteen pixels from x blended (not yet stored). The texels at tex (nullptr:
// white) are 0xAARRGGBB values when F is Argb8888, else texels of F as the
// texture holds them.
// Sixteen texels at tex split into their channels in the order 0xAARRGGBB
// values are split in; ta gets the alphas.
template <SurfaceFormat F>
RASTER3D_TARGET_AVX2 Planar16 TexelLanes16(const uint8_t* tex, Lanes16* ta) {
  if constexpr (F == SurfaceFormat::Argb8888) {
    return SplitArgb16(reinterpret_cast<const uint32_t*>(tex), ta);
  } else {
    Planar16 c;
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tex));
    TexelChannels<F>(reinterpret_cast<Lanes16>(_mm256_permute4x64_epi64(p, 0xD8)), ta, &c.r, &c.g, &c.b);
    return c;
  }
}

template <bool Wide, BlendOp Op, SurfaceFormat F, bool Plain = false>
RASTER3D_TARGET_AVX2 Planar16 Blend16(const uint8_t* row, int32_t x, const uint8_t* tex, const Diffuse16& d) {
  if constexpr (Plain) {
    // Texels under a white diffuse, the alpha scaled by the diffuse's.
    Lanes16 ta;
    const Planar16 src = TexelLanes16<F>(tex, &ta);
    // A 1-5-5-5 texel's alpha is 0 or 255: times the diffuse's, 0 or the diffuse's.
    const Lanes16 as = F == SurfaceFormat::Argb1555 ? (ta & d.a) : MulLanes255(ta, d.a);
    Planar16 dst{};
    if constexpr (Op != kOpOpaque) dst = LoadTarget16<Wide>(row, x);
    return {BlendLanes<Op>(src.r, as, dst.r), BlendLanes<Op>(src.g, as, dst.g), BlendLanes<Op>(src.b, as, dst.b)};
  }
  Planar16 src{d.r, d.g, d.b};
  Lanes16 as = d.plainAs;
  if (tex) {
    Lanes16 ta;
    src = TexelLanes16<F>(tex, &ta);
    if (!d.white) src = {MulLanes255(src.r, d.r), MulLanes255(src.g, d.g), MulLanes255(src.b, d.b)};
    as = d.alphaOnly ? ta : MulLanes255(ta, d.a);
  }
  Planar16 dst{};
  if constexpr (Op != kOpOpaque) dst = LoadTarget16<Wide>(row, x);
  return {BlendLanes<Op>(src.r, as, dst.r), BlendLanes<Op>(src.g, as, dst.g), BlendLanes<Op>(src.b, as, dst.b)};
}

// The diffuse of a span in every lane.
RASTER3D_TARGET_AVX2 Diffuse16 DiffuseLanes(uint32_t diffuse, bool alphaOnly) {
  Diffuse16 d;
  d.a = Lanes16{} + static_cast<uint16_t>(diffuse >> 24);
  d.r = Lanes16{} + static_cast<uint16_t>((diffuse >> 16) & 255);
  d.g = Lanes16{} + static_cast<uint16_t>((diffuse >> 8) & 255);
  d.b = Lanes16{} + static_cast<uint16_t>(diffuse & 255);
  d.plainAs = alphaOnly ? Lanes16{} + 255 : d.a;
  d.white = (diffuse & 0xFFFFFFu) == 0xFFFFFFu;
  d.alphaOnly = alphaOnly;
  return d;
}

// BlendConstant8 sixteen pixels at a time, for n >= 16, with texels as
// Blend16 takes them. When n is no multiple of sixteen, the last sixteen are
// blended first and stored last: where they overlap the blocks before them
// they hold the same values, both made from the pixels as they were.
template <bool Wide, BlendOp Op, SurfaceFormat F>
RASTER3D_TARGET_AVX2 void BlendSpan16(uint8_t* row, int32_t x, int32_t n, const uint8_t* tex, const Diffuse16& d) {
  constexpr int32_t kTexelBytes = F == SurfaceFormat::Argb8888 ? 4 : 2;
  auto at = [&](int32_t i) { return tex ? tex + static_cast<ptrdiff_t>(i) * kTexelBytes : nullptr; };
  const bool tail = n % 16 != 0;
  Planar16 last{};
  if (tex && d.white && !d.alphaOnly) {
    // The common case, with no choice left inside the loop.
    if (tail) last = Blend16<Wide, Op, F, true>(row, x + n - 16, at(n - 16), d);
    for (int32_t i = 0; i + 16 <= n; i += 16)
      StoreTarget16<Wide>(row, x + i, Blend16<Wide, Op, F, true>(row, x + i, at(i), d));
  } else {
    if (tail) last = Blend16<Wide, Op, F>(row, x + n - 16, at(n - 16), d);
    for (int32_t i = 0; i + 16 <= n; i += 16)
      StoreTarget16<Wide>(row, x + i, Blend16<Wide, Op, F>(row, x + i, at(i), d));
  }
  if (tail) StoreTarget16<Wide>(row, x + n - 16, last);
}

template <bool Wide, BlendOp Op, SurfaceFormat F>
__attribute__((target("avx2"))) void BlendConstant16(uint8_t* row, int32_t x, int32_t n, const uint8_t* tex,
                                                     uint32_t diffuse, bool alphaOnly) {
  BlendSpan16<Wide, Op, F>(row, x, n, tex, DiffuseLanes(diffuse, alphaOnly));
}

// BlendConstant16 over `rows` rows from `row` (pitch bytes apart), each from
// its own texels (textured: tex[r], nullptr: white), the diffuse set up once.
template <bool Wide, BlendOp Op, SurfaceFormat F>
__attribute__((target("avx2"))) void BlendRows16(uint8_t* row, ptrdiff_t pitch, int32_t x, int32_t n,
                                                 const uint8_t* const* tex, int32_t rows, uint32_t diffuse,
                                                 bool alphaOnly) {
  const Diffuse16 d = DiffuseLanes(diffuse, alphaOnly);
  for (int32_t r = 0; r < rows; ++r, row += pitch) BlendSpan16<Wide, Op, F>(row, x, n, tex[r], d);
}
#endif

// A run of n pixels from x of a target row blended straight from texels
// (sixteen readable where n is below sixteen).
struct DirectRun {
  uint8_t* row;
  int32_t x, n;
  const uint8_t* texels;
};

#if defined(RASTER3D_AVX2)
// BlendConstant16 over runs of rows, the diffuse set up once; runs of fewer
// than sixteen pixels through a copy of the target sixteen pixels long.
template <bool Wide, BlendOp Op, SurfaceFormat F>
__attribute__((target("avx2"))) void BlendRuns16(const DirectRun* runs, int32_t count, uint32_t diffuse,
                                                 bool alphaOnly) {
  constexpr size_t kBytes = Wide ? 4 : 2;
  const Diffuse16 d = DiffuseLanes(diffuse, alphaOnly);
  for (int32_t r = 0; r < count; ++r) {
    const DirectRun& run = runs[r];
    if (run.n >= 16) {
      BlendSpan16<Wide, Op, F>(run.row, run.x, run.n, run.texels, d);
      continue;
    }
    uint8_t* at = run.row + static_cast<ptrdiff_t>(run.x) * static_cast<ptrdiff_t>(kBytes);
    uint8_t pixels[16 * kBytes] = {};
    std::memcpy(pixels, at, static_cast<size_t>(run.n) * kBytes);
    BlendSpan16<Wide, Op, F>(pixels, 0, 16, run.texels, d);
    std::memcpy(at, pixels, static_cast<size_t>(run.n) * kBytes);
  }
}
#endif

// The blend of a span under one diffuse colour, eight pixels at a time: texels
// (nullptr: white) times the diffuse, blended onto the target with the same
// rounding as the per-pixel loop; the number of pixels done (n, or 0 without
// SSE2 or for the general factors).
template <bool Wide, BlendOp Op>
inline int32_t BlendConstant8(uint8_t* row, int32_t x, int32_t n, const uint32_t* tex, uint32_t diffuse,
                              bool alphaOnly) {
#if defined(__SSE2__)
  if constexpr (Op == kOpGeneral) {
    return 0;
  } else {
    const Lanes8 da = Lanes8{} + static_cast<uint16_t>(diffuse >> 24),
                 dr = Lanes8{} + static_cast<uint16_t>((diffuse >> 16) & 255),
                 dg = Lanes8{} + static_cast<uint16_t>((diffuse >> 8) & 255),
                 db = Lanes8{} + static_cast<uint16_t>(diffuse & 255);
    const bool white = (diffuse & 0xFFFFFFu) == 0xFFFFFFu;
    // Without a texture the source is the diffuse itself.
    const Lanes8 plainAs = alphaOnly ? Lanes8{} + 255 : da;
    // Eight pixels from ax blended (not yet stored).
    auto blend8 = [&](const uint8_t* at, int32_t ax, const uint32_t* t) -> Planar8 {
      Planar8 src{dr, dg, db};
      Lanes8 as = plainAs;
      if (t) {
        Lanes8 ta;
        src = SplitArgb8(t, &ta);
        if (!white) src = {MulLanes255(src.r, dr), MulLanes255(src.g, dg), MulLanes255(src.b, db)};
        as = alphaOnly ? ta : MulLanes255(ta, da);
      }
      Planar8 dst{};
      if constexpr (Op != kOpOpaque) dst = LoadTarget8<Wide>(at, ax);
      return {BlendLanes<Op>(src.r, as, dst.r), BlendLanes<Op>(src.g, as, dst.g), BlendLanes<Op>(src.b, as, dst.b)};
    };
#if defined(RASTER3D_AVX2)
    if (n >= 16 && CpuHasAvx2()) {
      BlendConstant16<Wide, Op, SurfaceFormat::Argb8888>(row, x, n, reinterpret_cast<const uint8_t*>(tex), diffuse,
                                                         alphaOnly);
      return n;
    }
#endif
    if (n >= 8) {
      // As BlendConstant16: the last eight blended first, stored last.
      const bool tail = n % 8 != 0;
      Planar8 last{};
      if (tail) last = blend8(row, x + n - 8, tex ? tex + n - 8 : nullptr);
      for (int32_t i = 0; i + 8 <= n; i += 8) StoreTarget8<Wide>(row, x + i, blend8(row, x + i, tex ? tex + i : nullptr));
      if (tail) StoreTarget8<Wide>(row, x + n - 8, last);
    } else {
      // A short span through copies eight pixels long.
      constexpr size_t kBytes = Wide ? 4 : 2;
      const size_t m = static_cast<size_t>(n);
      uint8_t pixels[8 * kBytes] = {};
      uint32_t texels[8] = {};
      uint8_t* at = row + static_cast<ptrdiff_t>(x) * kBytes;
      std::memcpy(pixels, at, m * kBytes);
      if (tex) std::memcpy(texels, tex, m * 4);
      StoreTarget8<Wide>(pixels, 0, blend8(pixels, 0, tex ? texels : nullptr));
      std::memcpy(at, pixels, m * kBytes);
    }
    return n;
  }
#else
  return 0;
#endif
}

// The blend of a source 0x00RRGGBB with alpha `as` onto a destination 0x00RRGGBB.
template <BlendOp Op>
inline uint32_t BlendPacked(uint32_t src, uint32_t as, uint32_t dst, int32_t fs, int32_t fd) {
  const uint32_t sRB = src & 0x00FF00FFu, sG = (src >> 8) & 255, dRB = dst & 0x00FF00FFu, dG = (dst >> 8) & 255;
  if constexpr (Op == kOpOpaque) {
    return src;
  } else if constexpr (Op == kOpAlpha) {
    return (MulLanes(sRB, as) + MulLanes(dRB, 255 - as)) | (Mul255(sG, as) + Mul255(dG, 255 - as)) << 8;
  } else if constexpr (Op == kOpAdd) {
    return SaturateLanes(MulLanes(sRB, as) + dRB) | std::min<uint32_t>(255, Mul255(sG, as) + dG) << 8;
  } else if constexpr (Op == kOpSubtract) {
    return MulLanes(dRB, 255 - as) | Mul255(dG, 255 - as) << 8;
  } else {
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 24; shift += 8)
      out |= BlendChannel<Op>((src >> shift) & 255, as, (dst >> shift) & 255, fs, fd) << shift;
    return out;
  }
}

template <bool Wide>
inline uint32_t ReadTarget(const uint8_t* row, int32_t x) {
  if constexpr (Wide) {
    uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p & 0xFFFFFFu;
  } else {
    uint16_t p;
    std::memcpy(&p, row + x * 2, 2);
    return Expand5(p >> 11) << 16 | Expand6((p >> 5) & 63) << 8 | Expand5(p & 31);
  }
}

template <bool Wide>
inline void WriteTarget(uint8_t* row, int32_t x, uint32_t rgb) {
  if constexpr (Wide) {
    std::memcpy(row + x * 4, &rgb, 4);
  } else {
    const uint16_t p = static_cast<uint16_t>((rgb >> 8 & 0xF800) | (rgb >> 5 & 0x07E0) | (rgb >> 3 & 0x001F));
    std::memcpy(row + x * 2, &p, 2);
  }
}

// Writes n pixels of row y from x: texels (nullptr: white) times the
// diffuse, blended onto the target.
template <bool Wide, BlendOp Op>
void WriteSpan(const Setup& s, int32_t x, int32_t y, int32_t n, const uint32_t* tex) {
  const Raster3DState& st = *s.state;
  uint8_t* row = st.target->pixels.data() + static_cast<ptrdiff_t>(y) * st.target->pitch;
  const int32_t fs = st.srcBlend, fd = st.dstBlend;
  const bool alphaOnly = st.alphaFromTextureOnly != 0;
  if (s.constantColour) {
    // One diffuse for the whole span: a white one leaves the texel's colour.
    const uint32_t da = s.flatColour >> 24, dr = (s.flatColour >> 16) & 255, dg = (s.flatColour >> 8) & 255,
                   db = s.flatColour & 255;
    const bool white = (s.flatColour & 0xFFFFFFu) == 0xFFFFFFu;
    // Spans of a few pixels (small tiles) cost less pixel by pixel than
    // through the eight-lane copies; both round alike.
    const int32_t vectored = n >= 4 ? BlendConstant8<Wide, Op>(row, x, n, tex, s.flatColour, alphaOnly) : 0;
    for (int32_t i = vectored; i < n; ++i) {
      const uint32_t t = tex ? tex[i] : 0xFFFFFFFFu;
      const uint32_t as = alphaOnly ? t >> 24 : Mul255(t >> 24, da);
      const uint32_t src = white ? t & 0xFFFFFFu
                                 : Mul255((t >> 16) & 255, dr) << 16 | Mul255((t >> 8) & 255, dg) << 8 |
                                       Mul255(t & 255, db);
      const uint32_t dst = Op == kOpOpaque ? 0 : ReadTarget<Wide>(row, x + i);
      WriteTarget<Wide>(row, x + i, BlendPacked<Op>(src, as, dst, fs, fd));
    }
    return;
  }
  // Diffuse channels a, r, g, b in 16.16, stepped along the span and kept in
  // 0..255 by clamping the two ends (the values are linear between them).
  int32_t c[4], step[4];
  for (int32_t k = 0; k < 4; ++k) {
    double a = s.colour[k].At(x, y), b = a + s.colour[k].dx * (n - 1);
    a = std::clamp(a, 0.0, 255.0);
    b = std::clamp(b, 0.0, 255.0);
    c[k] = static_cast<int32_t>(a * 65536.0);
    step[k] = n > 1 ? static_cast<int32_t>((b - a) * 65536.0 / (n - 1)) : 0;
  }
  int32_t ca = c[0], cr = c[1], cg = c[2], cb = c[3];
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t t = tex ? tex[i] : 0xFFFFFFFFu;
    const uint32_t da = static_cast<uint32_t>(ca >> 16), dr = static_cast<uint32_t>(cr >> 16),
                   dg = static_cast<uint32_t>(cg >> 16), db = static_cast<uint32_t>(cb >> 16);
    ca += step[0], cr += step[1], cg += step[2], cb += step[3];
    const uint32_t as = alphaOnly ? t >> 24 : Mul255(t >> 24, da);
    const uint32_t src = Mul255((t >> 16) & 255, dr) << 16 | Mul255((t >> 8) & 255, dg) << 8 | Mul255(t & 255, db);
    const uint32_t dst = Op == kOpOpaque ? 0 : ReadTarget<Wide>(row, x + i);
    WriteTarget<Wide>(row, x + i, BlendPacked<Op>(src, as, dst, fs, fd));
  }
}

using WriteFn = void (*)(const Setup&, int32_t, int32_t, int32_t, const uint32_t*);

template <bool Wide>
WriteFn WriteFor(BlendOp op) {
  switch (op) {
    case kOpOpaque: return WriteSpan<Wide, kOpOpaque>;
    case kOpAlpha: return WriteSpan<Wide, kOpAlpha>;
    case kOpAdd: return WriteSpan<Wide, kOpAdd>;
    case kOpSubtract: return WriteSpan<Wide, kOpSubtract>;
    case kOpInvert: return WriteSpan<Wide, kOpInvert>;
    case kOpMultiply: return WriteSpan<Wide, kOpMultiply>;
    default: return WriteSpan<Wide, kOpGeneral>;
  }
}

// Blends n >= 16 pixels from x straight from a texture row (tex: the first
// texel) under one diffuse colour; the same over rows of a rectangle, each
// from its own texels; nullptr where there is no such loop.
using DirectFn = void (*)(uint8_t*, int32_t, int32_t, const uint8_t*, uint32_t, bool);
using DirectRowsFn = void (*)(uint8_t*, ptrdiff_t, int32_t, int32_t, const uint8_t* const*, int32_t, uint32_t, bool);
using DirectRunsFn = void (*)(const DirectRun*, int32_t, uint32_t, bool);

struct DirectFns {
  DirectFn span = nullptr;
  DirectRowsFn rows = nullptr;
  DirectRunsFn runs = nullptr;
};

template <bool Wide, BlendOp Op, SurfaceFormat F>
DirectFns DirectPair() {
#if defined(RASTER3D_AVX2)
  return {BlendConstant16<Wide, Op, F>, BlendRows16<Wide, Op, F>, BlendRuns16<Wide, Op, F>};
#else
  return {};
#endif
}

template <bool Wide, BlendOp Op>
DirectFns DirectForOp(SurfaceFormat f) {
#if defined(RASTER3D_AVX2)
  if constexpr (Op != kOpGeneral) {
    switch (f) {
      case SurfaceFormat::Argb8888: return DirectPair<Wide, Op, SurfaceFormat::Argb8888>();
      case SurfaceFormat::Rgb565: return DirectPair<Wide, Op, SurfaceFormat::Rgb565>();
      case SurfaceFormat::Argb1555: return DirectPair<Wide, Op, SurfaceFormat::Argb1555>();
      case SurfaceFormat::Argb4444: return DirectPair<Wide, Op, SurfaceFormat::Argb4444>();
      default: return {};
    }
  }
#endif
  (void)f;
  return {};
}

template <bool Wide>
DirectFns DirectFor(BlendOp op, SurfaceFormat f) {
  switch (op) {
    case kOpOpaque: return DirectForOp<Wide, kOpOpaque>(f);
    case kOpAlpha: return DirectForOp<Wide, kOpAlpha>(f);
    case kOpAdd: return DirectForOp<Wide, kOpAdd>(f);
    case kOpSubtract: return DirectForOp<Wide, kOpSubtract>(f);
    case kOpInvert: return DirectForOp<Wide, kOpInvert>(f);
    case kOpMultiply: return DirectForOp<Wide, kOpMultiply>(f);
    default: return {};
  }
}

BlendOp OpOf(const Raster3DState& s) {
  if (!s.blendEnable) return kOpOpaque;
  const int32_t f = s.srcBlend, d = s.dstBlend;
  if (f == kBlendOne && d == kBlendZero) return kOpOpaque;
  if (f == kBlendSrcAlpha && d == kBlendInvSrcAlpha) return kOpAlpha;
  if (f == kBlendSrcAlpha && d == kBlendOne) return kOpAdd;
  if (f == kBlendZero && d == kBlendInvSrcAlpha) return kOpSubtract;
  if (f == kBlendInvDestColor && d == kBlendZero) return kOpInvert;
  if (f == kBlendDestColor && d == kBlendSrcAlpha) return kOpMultiply;
  return kOpGeneral;
}

// The scissor: the viewport within the target.
PixelRect Scissor(const Raster3DState& s) {
  const PixelRect whole{0, 0, s.target->width, s.target->height};
  return IntersectRects(s.viewport, whole);
}

bool TargetUsable(const Raster3DState& s) {
  return s.target && !s.target->lost &&
         (s.target->format == SurfaceFormat::Rgb565 || s.target->format == SurfaceFormat::Xrgb8888) &&
         s.target->pixels.size() >= static_cast<size_t>(s.target->pitch) * static_cast<size_t>(s.target->height);
}

// Texels per pixel along the screen axes at (x, y).
double TexelsPerPixel(const Setup& s, double x, double y) {
  double dudx = s.uq.dx, dvdx = s.vq.dx, dudy = s.uq.dy, dvdy = s.vq.dy;
  if (s.perspective) {
    const double q = s.q.At(x, y);
    if (q == 0.0) return 1.0;
    const double u = s.uq.At(x, y) / q, v = s.vq.At(x, y) / q;
    dudx = (s.uq.dx - u * s.q.dx) / q, dvdx = (s.vq.dx - v * s.q.dx) / q;
    dudy = (s.uq.dy - u * s.q.dy) / q, dvdy = (s.vq.dy - v * s.q.dy) / q;
  }
  const double w = s.texW, h = s.texH;
  // hypot with one side 0 is the other's magnitude: upright quads skip the call.
  auto length = [](double a, double b) { return b == 0.0 ? std::fabs(a) : a == 0.0 ? std::fabs(b) : std::hypot(a, b); };
  const double ax = length(dudx * w, dvdx * h), ay = length(dudy * w, dvdy * h);
  return std::max(ax, ay);
}

// A triangle set up to draw: its planes, its texel fetch and its edges.
struct Triangle {
  Setup s;
  FetchFn fetch;
  DirectFn direct;     // unrotated, unscaled spans of a point-sampled flat-colour triangle; or nullptr
  DirectRowsFn directRows;  // the same over rows, where direct is set
  DirectRunsFn directRuns;  // the same over runs of rows, where direct is set
  int32_t texelBytes;  // of the texture's texels
  const Raster3DVertex* corner[3];            // as indexed
  double x0, y0, x1, y1;                      // the top corner and the middle one
  double longSlope, upperSlope, lowerSlope;  // x per row; a horizontal edge is never walked
  double firstRow, endRow;                    // rows by the top-left rule, within the scissor
};

// false: degenerate or culled.
bool SetUpTriangle(const Raster3DState& st, const Raster3DVertex* tri[3], const PixelRect& clip, FetchFn fetchPoint,
                   FetchFn fetchLinear, const DirectFns& direct, Triangle* t) {
  const double area = (static_cast<double>(tri[1]->x) - tri[0]->x) * (static_cast<double>(tri[2]->y) - tri[0]->y) -
                      (static_cast<double>(tri[2]->x) - tri[0]->x) * (static_cast<double>(tri[1]->y) - tri[0]->y);
  // area > 0: clockwise on the screen (y down).
  if (!(area != 0.0) || !std::isfinite(area)) return false;
  if (st.cullMode == kRaster3DCullCounterClockwise && area < 0) return false;
  if (st.cullMode == kRaster3DCullClockwise && area > 0) return false;

  // The colour planes are read only without one diffuse, q only with
  // perspective, u and v only with a texture: each is set where it is read.
  Setup& s = t->s;
  s.perspective = false;
  s.texels = nullptr;
  s.texPitch = s.texW = s.texH = 0;
  for (int32_t k = 0; k < 3; ++k) t->corner[k] = tri[k];
  s.state = &st;
  const uint32_t d0 = tri[0]->diffuse;
  s.constantColour = st.flatShade != 0 || (tri[1]->diffuse == d0 && tri[2]->diffuse == d0);
  s.flatColour = d0;
  if (!s.constantColour) {
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t shift = 24 - 8 * k;
      const double a[3] = {static_cast<double>((tri[0]->diffuse >> shift) & 255),
                           static_cast<double>((tri[1]->diffuse >> shift) & 255),
                           static_cast<double>((tri[2]->diffuse >> shift) & 255)};
      s.colour[k] = MakePlane(tri, a, area);
    }
  }
  t->fetch = nullptr;
  t->direct = nullptr;
  t->directRows = nullptr;
  t->directRuns = nullptr;
  t->texelBytes = 0;
  if (fetchPoint) {
    s.perspective = !(tri[0]->rhw == tri[1]->rhw && tri[0]->rhw == tri[2]->rhw);
    double q[3], u[3], v[3];
    for (int32_t k = 0; k < 3; ++k) {
      q[k] = tri[k]->rhw;
      const double m = s.perspective ? q[k] : 1.0;
      u[k] = tri[k]->u * m;
      v[k] = tri[k]->v * m;
    }
    if (s.perspective) s.q = MakePlane(tri, q, area);  // read only with perspective
    s.uq = MakePlane(tri, u, area);
    s.vq = MakePlane(tri, v, area);
    s.texels = st.texture->pixels.data();
    s.texPitch = st.texture->pitch;
    s.texW = st.texture->width;
    s.texH = st.texture->height;
    // The texels per pixel choose between the two filters (one filter for
    // both needs no choice).
    int32_t filter = st.magFilter;
    if (st.minFilter != st.magFilter) {
      const double cx = (static_cast<double>(tri[0]->x) + tri[1]->x + tri[2]->x) / 3.0;
      const double cy = (static_cast<double>(tri[0]->y) + tri[1]->y + tri[2]->y) / 3.0;
      if (TexelsPerPixel(s, cx, cy) > 1.0) filter = st.minFilter;
    }
    t->fetch = filter == kRaster3DFilterPoint ? fetchPoint : fetchLinear;
    t->texelBytes = FormatBytesPerPixel(st.texture->format);
    if (filter == kRaster3DFilterPoint && s.constantColour && !s.perspective) {
      t->direct = direct.span;
      t->directRows = direct.rows;
      t->directRuns = direct.runs;
    }
  }

  // Rows by the top-left rule: centres y with ceil(top) <= y < ceil(bottom).
  const Raster3DVertex* v[3] = {tri[0], tri[1], tri[2]};
  std::sort(v, v + 3, [](const Raster3DVertex* a, const Raster3DVertex* b) { return a->y < b->y; });
  const double y0 = v[0]->y, y1 = v[1]->y, y2 = v[2]->y;
  const double x0 = v[0]->x, x1 = v[1]->x, x2 = v[2]->x;
  t->x0 = x0, t->y0 = y0, t->x1 = x1, t->y1 = y1;
  t->firstRow = std::max<double>(std::ceil(y0), clip.top);
  t->endRow = std::min<double>(std::ceil(y2), clip.bottom);
  t->longSlope = (x2 - x0) / (y2 - y0);
  t->upperSlope = y1 > y0 ? (x1 - x0) / (y1 - y0) : 0.0;
  t->lowerSlope = y2 > y1 ? (x2 - x1) / (y2 - y1) : 0.0;
  return true;
}

using raster3d_spans::Ceil;

// The pixels [*left, *right) of row yy within the scissor; false when none.
inline bool RowSpan(const Triangle& t, double yy, const PixelRect& clip, int32_t* left, int32_t* right) {
  if (!(yy >= t.firstRow && yy < t.endRow)) return false;
  const double xl = t.x0 + (yy - t.y0) * t.longSlope;
  const double xs = yy < t.y1 ? t.x0 + (yy - t.y0) * t.upperSlope : t.x1 + (yy - t.y1) * t.lowerSlope;
  const double a = std::min(xl, xs), b = std::max(xl, xs);
  const double l = std::max<double>(Ceil(a), clip.left);
  const double r = std::min<double>(Ceil(b), clip.right);
  if (!(l < r)) return false;
  *left = static_cast<int32_t>(l);
  *right = static_cast<int32_t>(r);
  return true;
}

bool RawTexels(const Triangle& t, int32_t x, int32_t end, int32_t y, uint8_t* out);

// A span of n < 16 pixels of row y from x blended straight from its texels
// through copies sixteen pixels long (the pixels past n are left unused);
// false where its texels take another road.
void BlendShortSpan(const Triangle& t, int32_t x, int32_t n, int32_t y, const uint8_t* raw);

bool DrawShortSpan(const Triangle& t, int32_t x, int32_t n, int32_t y) {
  uint8_t raw[16 * 4] = {};
  if (!RawTexels(t, x, x + n, y, raw)) return false;
  BlendShortSpan(t, x, n, y, raw);
  return true;
}

// The straight blend of n < 16 pixels of row y from x with texels raw (room
// for sixteen), through a copy of the target sixteen pixels long.
void BlendShortSpan(const Triangle& t, int32_t x, int32_t n, int32_t y, const uint8_t* raw) {
  const Raster3DState& st = *t.s.state;
  const size_t bytes = st.target->format == SurfaceFormat::Xrgb8888 ? 4 : 2;
  uint8_t* at = st.target->pixels.data() + static_cast<ptrdiff_t>(y) * st.target->pitch +
                static_cast<ptrdiff_t>(x) * static_cast<ptrdiff_t>(bytes);
  uint8_t pixels[16 * 4] = {};
  std::memcpy(pixels, at, static_cast<size_t>(n) * bytes);
  t.direct(pixels, 0, 16, raw, t.s.flatColour, st.alphaFromTextureOnly != 0);
  std::memcpy(at, pixels, static_cast<size_t>(n) * bytes);
}

// Pixels [x, end) of row y with t's planes.
void DrawSpan(const Triangle& t, int32_t x, int32_t end, int32_t y, WriteFn write) {
  uint32_t texBuffer[kChunk];
  const uint32_t* tex = nullptr;
  while (x < end) {
    const int32_t n = std::min(kChunk, end - x);
    AffineSpan a;
    if (t.direct && n >= 16 && AffineSteps<false>(t.s, x, y, n, &a)) {
      // The texels the point-sampled steps pick, blended where they lie or,
      // off a straight run, gathered as the texture holds them.
      const Raster3DState& st = *t.s.state;
      const uint8_t* texels = t.s.texels + static_cast<ptrdiff_t>(a.fv >> 16) * t.s.texPitch +
                              static_cast<ptrdiff_t>(a.fu >> 16) * t.texelBytes;
#if defined(RASTER3D_AVX2)
      if (!StraightRun(a, n)) {
        uint8_t* raw = reinterpret_cast<uint8_t*>(texBuffer);
        if (t.texelBytes == 4) GatherTexels<4>(t.s, a, n, raw);
        else GatherTexels<2>(t.s, a, n, raw);
        texels = raw;
      }
#endif
      t.direct(st.target->pixels.data() + static_cast<ptrdiff_t>(y) * st.target->pitch, x, n, texels,
               t.s.flatColour, st.alphaFromTextureOnly != 0);
    } else if (!(t.direct && n < 16 && DrawShortSpan(t, x, n, y))) {
      if (t.fetch) tex = t.fetch(t.s, x, y, n, texBuffer);
      write(t.s, x, y, n, tex);
    }
    x += n;
  }
}

// Rows [y0, y1) of the span [x, end) of an upright rectangle drawn with t's
// planes, each as DrawSpan draws it. Where u varies along the rows only and v
// down the columns only, the span's u steps are the same on every row and its
// v the same along each: they are worked out once, each row's v as DrawSpan
// would, and the rows that blend straight from a texture row are blended in
// one call.
void DrawRectangle(const Triangle& t, int32_t x, int32_t end, int32_t y0, int32_t y1, WriteFn write) {
  const int32_t n = end - x;
  const Setup& s = t.s;
  if (!t.directRows || n < 16 || n > kChunk || s.uq.dy != 0.0 || s.vq.dx != 0.0) {
    for (int32_t y = y0; y < y1; ++y) DrawSpan(t, x, end, y, write);
    return;
  }
  // AffineSteps<false> over the span: tu0 and du hold on every row (their
  // plane has no slope down the rows), tv1 is tv0 (dv is 0) and sv is 0.
  const double px = x;
  const int32_t w = s.texW, h = s.texH;
  AffineSpan a;
  a.tu0 = s.uq.At(px, y0) * w, a.du = s.uq.dx * w, a.dv = s.vq.dx * h;
  const double tu1 = a.tu0 + a.du * (n - 1);
  const double margin = (n + 2) / 65536.0;
  const double lo = margin, hiU = w - margin, hiV = h - margin;
  const bool columnsClear = std::min(a.tu0, tu1) >= lo && std::max(a.tu0, tu1) < hiU;
  a.fu = columnsClear ? RoundToInt(a.tu0 * 65536.0) : 0;
  a.su = RoundToInt(a.du * 65536.0), a.sv = 0;
  if (!columnsClear || !StraightRun(a, n)) {
    for (int32_t y = y0; y < y1; ++y) DrawSpan(t, x, end, y, write);
    return;
  }
  const Raster3DState& st = *s.state;
  uint8_t* const target = st.target->pixels.data();
  const ptrdiff_t pitch = st.target->pitch;
  const uint8_t* const columns = s.texels + static_cast<ptrdiff_t>(a.fu >> 16) * t.texelBytes;
  const bool alphaOnly = st.alphaFromTextureOnly != 0;
  // Runs of rows that blend straight from the texture, at most kChunk at a time.
  const uint8_t* texRows[kChunk];
  int32_t first = y0, count = 0;
  auto flush = [&] {
    if (count > 0) t.directRows(target + first * pitch, pitch, x, n, texRows, count, s.flatColour, alphaOnly);
    count = 0;
  };
  // Plane::At(px, y) summed in its own order, the part along the row once.
  const Plane& vq = s.vq;
  const double alongRow = vq.at0 + vq.dx * (px - vq.x0);
  for (int32_t y = y0; y < y1; ++y) {
    const double tv0 = (alongRow + vq.dy * (y - vq.y0)) * h;
    if (!(tv0 >= lo && tv0 < hiV)) {
      flush();
      DrawSpan(t, x, end, y, write);
      continue;
    }
    if (count == kChunk) flush();
    if (count == 0) first = y;
    // RoundToInt of a value above 0.
    const int32_t fv = static_cast<int32_t>(tv0 * 65536.0 + 0.5);
    texRows[count++] = columns + static_cast<ptrdiff_t>(fv >> 16) * s.texPitch;
  }
  flush();
}

void DrawTriangle(const Triangle& t, const PixelRect& clip, WriteFn write) {
  for (double yy = t.firstRow; yy < t.endRow; yy += 1.0) {
    int32_t left, right;
    if (RowSpan(t, yy, clip, &left, &right)) DrawSpan(t, left, right, static_cast<int32_t>(yy), write);
  }
}

// Two planes that give the same values (to far below a texel or a colour
// step) over the target.
bool SamePlane(const Plane& a, const Plane& b) {
  const double at = b.At(a.x0, a.y0);
  return std::fabs(a.at0 - at) <= 1e-9 * (1.0 + std::fabs(a.at0)) && std::fabs(a.dx - b.dx) <= 1e-13 &&
         std::fabs(a.dy - b.dy) <= 1e-13;
}

// True when b's pixels may be drawn with a's planes: one diffuse, the same
// texel fetch and the same texture planes.
bool SharePlanes(const Triangle& a, const Triangle& b) {
  if (a.fetch != b.fetch || !a.s.constantColour || !b.s.constantColour || a.s.flatColour != b.s.flatColour)
    return false;
  if (!a.fetch) return true;
  return a.s.perspective == b.s.perspective && SamePlane(a.s.uq, b.s.uq) && SamePlane(a.s.vq, b.s.vq) &&
         (!a.s.perspective || SamePlane(a.s.q, b.s.q));
}

#if defined(RASTER3D_AVX2)
// The texels of n <= kChunk pixels with the steps a (clear of the texture's
// edges), as the texture holds them, into out: a straight run copied, else
// gathered, as DrawSpan's straight blend takes them.
inline void SpanTexels(const Triangle& t, const AffineSpan& a, int32_t n, uint8_t* out) {
  const Setup& s = t.s;
  if (StraightRun(a, n)) {
    std::memcpy(out, s.texels + static_cast<ptrdiff_t>(a.fv >> 16) * s.texPitch +
                         static_cast<ptrdiff_t>(a.fu >> 16) * t.texelBytes,
                static_cast<size_t>(n) * t.texelBytes);
  } else if (n >= 8) {
    if (t.texelBytes == 4) GatherTexels<4>(s, a, n, out);
    else GatherTexels<2>(s, a, n, out);
  } else {
    int32_t fu = a.fu, fv = a.fv;
    for (int32_t i = 0; i < n; ++i, fu += a.su, fv += a.sv)
      std::memcpy(out + i * t.texelBytes,
                  s.texels + static_cast<ptrdiff_t>(fv >> 16) * s.texPitch +
                      static_cast<ptrdiff_t>(fu >> 16) * t.texelBytes,
                  static_cast<size_t>(t.texelBytes));
  }
}
#endif

// The texels, as the texture holds them, that DrawSpan's straight blend takes
// for the pixels [x, end) of row y with t's planes, into out: false where a
// chunk of the span takes another road.
bool RawTexels(const Triangle& t, int32_t x, int32_t end, int32_t y, uint8_t* out) {
#if defined(RASTER3D_AVX2)
  for (; x < end; x += kChunk) {
    const int32_t n = std::min(kChunk, end - x);
    AffineSpan a;
    if (!AffineSteps<false>(t.s, x, y, n, &a)) return false;
    SpanTexels(t, a, n, out);
    out += static_cast<ptrdiff_t>(n) * t.texelBytes;
  }
  return true;
#else
  (void)t, (void)x, (void)end, (void)y, (void)out;
  return false;
#endif
}

#if defined(RASTER3D_AVX2)
// The texels GatherTexels would take for the n0 pixels of a's steps followed
// by the n1 of b's (n0 + n1 >= 16), gathered as one run: a block that holds
// the end of the one and the start of the other takes each lane from its own
// steps, in the same wrapping 32-bit sums.
// One block of GatherJoined from pixel i of the run.
template <int32_t Bytes>
RASTER3D_TARGET_AVX2 void GatherJoinedBlock(const int* base, __m256i pitch, const AffineSpan& a, int32_t n0,
                                            const AffineSpan& b, int32_t i, uint8_t* out) {
  const __m256i p = _mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256i q = _mm256_sub_epi32(p, _mm256_set1_epi32(n0));
  const __m256i inB = _mm256_cmpgt_epi32(p, _mm256_set1_epi32(n0 - 1));
  const __m256i fu =
      _mm256_blendv_epi8(_mm256_add_epi32(_mm256_set1_epi32(a.fu), _mm256_mullo_epi32(p, _mm256_set1_epi32(a.su))),
                         _mm256_add_epi32(_mm256_set1_epi32(b.fu), _mm256_mullo_epi32(q, _mm256_set1_epi32(b.su))), inB);
  const __m256i fv =
      _mm256_blendv_epi8(_mm256_add_epi32(_mm256_set1_epi32(a.fv), _mm256_mullo_epi32(p, _mm256_set1_epi32(a.sv))),
                         _mm256_add_epi32(_mm256_set1_epi32(b.fv), _mm256_mullo_epi32(q, _mm256_set1_epi32(b.sv))), inB);
  GatherBlock<Bytes>(base, pitch, fu, fv, out + i * Bytes);
}

template <int32_t Bytes>
__attribute__((target("avx2"))) void GatherJoined(const Setup& s, const AffineSpan& a, int32_t n0,
                                                  const AffineSpan& b, int32_t n1, uint8_t* out) {
  const int* base = reinterpret_cast<const int*>(s.texels);
  const __m256i pitch = _mm256_set1_epi32(s.texPitch);
  const int32_t n = n0 + n1;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) GatherJoinedBlock<Bytes>(base, pitch, a, n0, b, i, out);
  if (i < n) GatherJoinedBlock<Bytes>(base, pitch, a, n0, b, n - 8, out);
}
#endif

#if defined(RASTER3D_AVX2)
// Two triangles of a quad in vector lanes, a's in lanes 0 and 1, b's in 2 and
// 3, so that a row's edges and texel steps for both are worked out at once,
// each lane with the operations, in the order, that RowSpan and
// AffineSteps<false> use for it.
struct QuadLanes {
  // Row edges: x = base + (yy - start) x slope; the long edge in lanes 0 and
  // 2, the short one in 1 and 3 (its upper part above the middle corner's row).
  __m256d upperBase, upperStart, upperSlope, lowerBase, lowerStart, lowerSlope, middle;
  __m256d clipLeft, clipRight;
  // Texture planes: u in lanes 0 and 2, v in 1 and 3; size: the texture's
  // width or height; step: dx x size.
  __m256d at0, dx, dy, x0, y0, size, step;
  __m128i fixedStep;  // RoundToInt(step x 65536) where it fits
};

// RoundToInt in each lane: halves away from zero, then truncated.
RASTER3D_TARGET_AVX2 __m128i RoundLanes(__m256d v) {
  const __m256d half = _mm256_or_pd(_mm256_set1_pd(0.5), _mm256_and_pd(v, _mm256_set1_pd(-0.0)));
  return _mm256_cvttpd_epi32(_mm256_add_pd(v, half));
}

RASTER3D_TARGET_AVX2 QuadLanes MakeQuadLanes(const Triangle& a, const Triangle& b, const PixelRect& clip) {
  QuadLanes q;
  q.upperBase = _mm256_setr_pd(a.x0, a.x0, b.x0, b.x0);
  q.upperStart = _mm256_setr_pd(a.y0, a.y0, b.y0, b.y0);
  q.upperSlope = _mm256_setr_pd(a.longSlope, a.upperSlope, b.longSlope, b.upperSlope);
  q.lowerBase = _mm256_setr_pd(a.x0, a.x1, b.x0, b.x1);
  q.lowerStart = _mm256_setr_pd(a.y0, a.y1, b.y0, b.y1);
  q.lowerSlope = _mm256_setr_pd(a.longSlope, a.lowerSlope, b.longSlope, b.lowerSlope);
  q.middle = _mm256_setr_pd(a.y1, a.y1, b.y1, b.y1);
  q.clipLeft = _mm256_set1_pd(clip.left);
  q.clipRight = _mm256_set1_pd(clip.right);
  const Setup &sa = a.s, &sb = b.s;
  q.at0 = _mm256_setr_pd(sa.uq.at0, sa.vq.at0, sb.uq.at0, sb.vq.at0);
  q.dx = _mm256_setr_pd(sa.uq.dx, sa.vq.dx, sb.uq.dx, sb.vq.dx);
  q.dy = _mm256_setr_pd(sa.uq.dy, sa.vq.dy, sb.uq.dy, sb.vq.dy);
  q.x0 = _mm256_setr_pd(sa.uq.x0, sa.vq.x0, sb.uq.x0, sb.vq.x0);
  q.y0 = _mm256_setr_pd(sa.uq.y0, sa.vq.y0, sb.uq.y0, sb.vq.y0);
  q.size = _mm256_setr_pd(sa.texW, sa.texH, sb.texW, sb.texH);
  q.step = _mm256_mul_pd(q.dx, q.size);
  // Steps too large for 32 bits are never used: their spans do not keep
  // clear of the texture's edges.
  const __m256d fixed = _mm256_mul_pd(q.step, _mm256_set1_pd(65536.0));
  const __m256d fits = _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), fixed), _mm256_set1_pd(2147483647.0),
                                     _CMP_LT_OQ);
  q.fixedStep = RoundLanes(_mm256_and_pd(fixed, fits));
  return q;
}

// The pixels of row yy of both triangles as RowSpan finds them before its
// last test: a's left and right in lanes 0 and 1, b's in 2 and 3.
RASTER3D_TARGET_AVX2 __m256d QuadRowEdges(const QuadLanes& q, double yy) {
  const __m256d y = _mm256_set1_pd(yy);
  const __m256d upper = _mm256_cmp_pd(y, q.middle, _CMP_LT_OQ);
  const __m256d base = _mm256_blendv_pd(q.lowerBase, q.upperBase, upper);
  const __m256d start = _mm256_blendv_pd(q.lowerStart, q.upperStart, upper);
  const __m256d slope = _mm256_blendv_pd(q.lowerSlope, q.upperSlope, upper);
  const __m256d x = _mm256_add_pd(base, _mm256_mul_pd(_mm256_sub_pd(y, start), slope));
  // std::min(xl, xs) and std::max(xl, xs) of each pair, NaNs as they give them.
  const __m256d swapped = _mm256_permute_pd(x, 0x5);
  const __m256d lo = _mm256_min_pd(swapped, x), hi = _mm256_max_pd(swapped, x);
  const __m256d sides = _mm256_blend_pd(lo, _mm256_permute_pd(hi, 0x0), 0xA);
  const __m256d c = _mm256_round_pd(sides, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
  return _mm256_blend_pd(_mm256_max_pd(q.clipLeft, c), _mm256_min_pd(q.clipRight, c), 0xA);
}

// AffineSteps<false> for a's span of na pixels from xa and b's of nb from xb
// in row y: the spans in *sa and *sb (valid where they keep clear of the
// texture's edges); the return value has bits 0-1 set where a's do, 2-3 b's.
RASTER3D_TARGET_AVX2 int32_t QuadRowSteps(const QuadLanes& q, int32_t xa, int32_t na, int32_t xb, int32_t nb,
                                          int32_t y, AffineSpan* sa, AffineSpan* sb) {
  const __m256d px = _mm256_setr_pd(xa, xa, xb, xb), count = _mm256_setr_pd(na, na, nb, nb);
  const __m256d py = _mm256_set1_pd(y);
  const __m256d at = _mm256_add_pd(_mm256_add_pd(q.at0, _mm256_mul_pd(q.dx, _mm256_sub_pd(px, q.x0))),
                                   _mm256_mul_pd(q.dy, _mm256_sub_pd(py, q.y0)));
  const __m256d t0 = _mm256_mul_pd(at, q.size);
  const __m256d t1 = _mm256_add_pd(t0, _mm256_mul_pd(q.step, _mm256_sub_pd(count, _mm256_set1_pd(1.0))));
  const __m256d margin = _mm256_div_pd(_mm256_add_pd(count, _mm256_set1_pd(2.0)), _mm256_set1_pd(65536.0));
  const __m256d clear = _mm256_and_pd(
      _mm256_cmp_pd(_mm256_min_pd(t1, t0), margin, _CMP_GE_OQ),
      _mm256_cmp_pd(_mm256_max_pd(t1, t0), _mm256_sub_pd(q.size, margin), _CMP_LT_OQ));
  alignas(16) int32_t fixed[4], step[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(fixed), RoundLanes(_mm256_mul_pd(t0, _mm256_set1_pd(65536.0))));
  const __m128i single = _mm_cmpeq_epi32(_mm_setr_epi32(na, na, nb, nb), _mm_set1_epi32(1));
  _mm_store_si128(reinterpret_cast<__m128i*>(step), _mm_andnot_si128(single, q.fixedStep));
  sa->fu = fixed[0], sa->fv = fixed[1], sa->su = step[0], sa->sv = step[1];
  sb->fu = fixed[2], sb->fv = fixed[3], sb->su = step[2], sb->sv = step[3];
  return _mm256_movemask_pd(clear);
}

// The runs of a quad's rows waiting for their blend, and the texels gathered
// for them: blended in one call at a time, in the order they were added.
struct RunBatch {
  static constexpr int32_t kRuns = 128;
  static constexpr int32_t kRunBytes = (2 * kChunk + 16) * 4;  // the most one run takes
  DirectRun runs[kRuns];
  int32_t count = 0, used = 0;
  alignas(32) uint8_t raw[16384];
};

void FlushRuns(const Triangle& t, RunBatch* b) {
  if (b->count > 0) t.directRuns(b->runs, b->count, t.s.flatColour, t.s.state->alphaFromTextureOnly != 0);
  b->count = b->used = 0;
}

// Room in the batch's texels for one more run (at most two spans of kChunk).
uint8_t* RunTexels(const Triangle& t, RunBatch* b) {
  if (b->count == RunBatch::kRuns || b->used + RunBatch::kRunBytes > static_cast<int32_t>(sizeof b->raw))
    FlushRuns(t, b);
  return b->raw + b->used;
}

void AddRun(const Triangle& t, int32_t x, int32_t n, int32_t y, const uint8_t* texels, RunBatch* b) {
  const Raster3DState& st = *t.s.state;
  if (texels == b->raw + b->used) {
    // The texels past a short run are read and left unused: they are set.
    if (n < 16) std::memset(b->raw + b->used + n * t.texelBytes, 0, static_cast<size_t>(16 - n) * t.texelBytes);
    b->used += std::max(n, 16) * t.texelBytes;
  }
  b->runs[b->count++] = {st.target->pixels.data() + static_cast<ptrdiff_t>(y) * st.target->pitch, x, n, texels};
}

// One span of row y, [x, x + n), with the steps a (valid when clear), as
// DrawSpan draws it.
RASTER3D_TARGET_AVX2 void QuadSpan(const Triangle& t, int32_t x, int32_t n, int32_t y, const AffineSpan& a,
                                   bool clear, RunBatch* batch, WriteFn write) {
  if (!clear || n > kChunk) {
    FlushRuns(t, batch);
    DrawSpan(t, x, x + n, y, write);
    return;
  }
  uint8_t* raw = RunTexels(t, batch);
  const uint8_t* texels = raw;
  if (n < 16) {
    SpanTexels(t, a, n, raw);
  } else if (StraightRun(a, n)) {
    texels = t.s.texels + static_cast<ptrdiff_t>(a.fv >> 16) * t.s.texPitch +
             static_cast<ptrdiff_t>(a.fu >> 16) * t.texelBytes;
  } else if (t.texelBytes == 4) {
    GatherTexels<4>(t.s, a, n, raw);
  } else {
    GatherTexels<2>(t.s, a, n, raw);
  }
  AddRun(t, x, n, y, texels, batch);
}

// What one row of a quad draws, worked out before any of the rows is drawn,
// so that the rows' edges and steps do not wait on one another's drawing.
struct QuadRowPlan {
  enum Kind : int32_t { kSpans, kShared, kJoinedAB, kJoinedBA };
  int32_t y, kind;
  int32_t la, na, lb, nb;  // a's and b's spans (none: n = 0); kShared: the run in la, na
  int32_t clear;            // QuadRowSteps' bits
  AffineSpan sa, sb;
};

// Two triangles of a quad with one diffuse, one texture and a straight blend,
// row by row, both triangles' edges and steps worked out together. Where their
// spans of a row meet, the row is one run: with planes of their own (Shared
// false) each span's texels are taken with its own steps (the blend of a
// pixel does not depend on its neighbours); with planes they share, the run
// is drawn with a's, as DrawSpan draws it. Elsewhere each span is drawn as
// DrawSpan draws it, a's before b's. The rows are planned a batch at a time,
// then drawn, their runs blended a batch at a time.
template <bool Shared>
__attribute__((target("avx2"))) void DrawQuadRows(const Triangle& a, const Triangle& b, const PixelRect& clip,
                                                  WriteFn write) {
  constexpr int32_t kPlans = 64;
  RunBatch batch;
  QuadRowPlan plans[kPlans];
  const QuadLanes q = MakeQuadLanes(a, b, clip);
  const double first = std::min(a.firstRow, b.firstRow), end = std::max(a.endRow, b.endRow);
  for (double from = first; from < end;) {
    int32_t count = 0;
    double yy = from;
    for (; yy < end && count < kPlans; yy += 1.0) {
      alignas(32) double side[4];
      _mm256_store_pd(side, QuadRowEdges(q, yy));
      const bool inA = yy >= a.firstRow && yy < a.endRow && side[0] < side[1];
      const bool inB = yy >= b.firstRow && yy < b.endRow && side[2] < side[3];
      if (!inA && !inB) continue;
      alignas(16) int32_t edge[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(edge), _mm256_cvttpd_epi32(_mm256_load_pd(side)));
      QuadRowPlan& p = plans[count++];
      p.y = static_cast<int32_t>(yy);
      // A triangle the row misses takes an empty span at 0.
      p.la = inA ? edge[0] : 0, p.na = inA ? edge[1] - edge[0] : 0;
      p.lb = inB ? edge[2] : 0, p.nb = inB ? edge[3] - edge[2] : 0;
      p.kind = QuadRowPlan::kSpans;
      if (inA && inB && (p.la + p.na == p.lb || p.lb + p.nb == p.la)) {
        const bool aFirst = p.la + p.na == p.lb;
        if constexpr (Shared) {
          p.kind = QuadRowPlan::kShared;
          p.la = aFirst ? p.la : p.lb, p.na += p.nb;
          p.clear = QuadRowSteps(q, p.la, p.na, 0, 0, p.y, &p.sa, &p.sb);
          continue;
        }
        p.kind = aFirst ? QuadRowPlan::kJoinedAB : QuadRowPlan::kJoinedBA;
      }
      p.clear = QuadRowSteps(q, p.la, p.na, p.lb, p.nb, p.y, &p.sa, &p.sb);
    }
    from = yy;
    for (int32_t k = 0; k < count; ++k) {
      const QuadRowPlan& p = plans[k];
      if (p.kind == QuadRowPlan::kShared) {
        QuadSpan(a, p.la, p.na, p.y, p.sa, (p.clear & 3) == 3, &batch, write);
        continue;
      }
      if (p.kind != QuadRowPlan::kSpans && p.clear == 15 && p.na <= kChunk && p.nb <= kChunk) {
        const bool aFirst = p.kind == QuadRowPlan::kJoinedAB;
        const AffineSpan& s0 = aFirst ? p.sa : p.sb;
        const AffineSpan& s1 = aFirst ? p.sb : p.sa;
        const int32_t n0 = aFirst ? p.na : p.nb, n1 = aFirst ? p.nb : p.na, n = n0 + n1;
        uint8_t* raw = RunTexels(a, &batch);
        if (n >= 8) {
          if (a.texelBytes == 4) GatherJoined<4>(a.s, s0, n0, s1, n1, raw);
          else GatherJoined<2>(a.s, s0, n0, s1, n1, raw);
        } else {
          SpanTexels(aFirst ? a : b, s0, n0, raw);
          SpanTexels(aFirst ? b : a, s1, n1, raw + static_cast<ptrdiff_t>(n0) * a.texelBytes);
        }
        AddRun(a, aFirst ? p.la : p.lb, n, p.y, raw, &batch);
        continue;
      }
      if (p.na > 0) QuadSpan(a, p.la, p.na, p.y, p.sa, (p.clear & 3) == 3, &batch, write);
      if (p.nb > 0) QuadSpan(b, p.lb, p.nb, p.y, p.sb, (p.clear & 12) == 12, &batch, write);
    }
  }
  FlushRuns(a, &batch);
}
#endif

// True when a and b (b sharing a's edge from its second corner to its third)
// make an upright rectangle split along a diagonal; its sides in *left and on.
bool Rectangle(const Triangle& a, const Triangle& b, double* left, double* top, double* right, double* bottom) {
  const Raster3DVertex* const p[4] = {a.corner[0], a.corner[1], a.corner[2], b.corner[1]};
  const double l = std::min(p[1]->x, p[2]->x), r = std::max(p[1]->x, p[2]->x);
  const double t = std::min(p[1]->y, p[2]->y), d = std::max(p[1]->y, p[2]->y);
  if (!(l < r && t < d)) return false;  // the shared edge is no diagonal
  for (const Raster3DVertex* v : p)
    if (!((v->x == l || v->x == r) && (v->y == t || v->y == d))) return false;
  // The other two corners opposite each other.
  if (p[0]->x == p[3]->x || p[0]->y == p[3]->y) return false;
  *left = l, *top = t, *right = r, *bottom = d;
  return true;
}

// An upright rectangle drawn with a's planes: the same span on every row,
// found once. Clipped in floating point, so that edges far off the target
// convert only once they lie within it.
void DrawUpright(const Triangle& a, double left, double top, double right, double bottom, const PixelRect& clip,
                 WriteFn write) {
  const double l = std::max<double>(Ceil(left), clip.left), r = std::min<double>(Ceil(right), clip.right);
  const double y0 = std::max<double>(Ceil(top), clip.top), y1 = std::min<double>(Ceil(bottom), clip.bottom);
  if (!(l < r && y0 < y1)) return;
  DrawRectangle(a, static_cast<int32_t>(l), static_cast<int32_t>(r), static_cast<int32_t>(y0),
                static_cast<int32_t>(y1), write);
}

// True when the quad p0 (bottom-left), p1 (top-left), p2 (bottom-right), p3
// (top-right) of triangles p0 p1 p2 and p1 p3 p2 is an upright rectangle
// laid out as the flats lay it: u the same down each side, v along each
// edge, one diffuse and one rhw. Its second triangle then has the first one's
// area to the bit (the same products, negated), its diffuse, its filter and,
// where their planes agree, its planes' steps: only the planes are left to
// compare.
bool FlatRectangle(const Raster3DVertex* p0, const Raster3DVertex* p1, const Raster3DVertex* p2,
                   const Raster3DVertex* p3) {
  return p0->x == p1->x && p2->x == p3->x && p0->y == p2->y && p1->y == p3->y && p0->u == p1->u &&
         p2->u == p3->u && p0->v == p2->v && p1->v == p3->v && p1->diffuse == p0->diffuse &&
         p2->diffuse == p0->diffuse && p3->diffuse == p0->diffuse && p1->rhw == p0->rhw && p2->rhw == p0->rhw &&
         p3->rhw == p0->rhw;
}

// True when the second triangle (p1, p3, p2) of a flat rectangle whose first
// one is a shares a's texture planes (as SharePlanes finds).
bool SecondSharesPlanes(const Triangle& a, const Raster3DVertex* p1, const Raster3DVertex* p2,
                        const Raster3DVertex* p3) {
  if (!a.fetch) return true;
  const Raster3DVertex* tri[3] = {p1, p3, p2};
  const double area = (static_cast<double>(p3->x) - p1->x) * (static_cast<double>(p2->y) - p1->y) -
                      (static_cast<double>(p2->x) - p1->x) * (static_cast<double>(p3->y) - p1->y);
  const double u[3] = {p1->u, p3->u, p2->u}, v[3] = {p1->v, p3->v, p2->v};
  return SamePlane(a.s.uq, MakePlane(tri, u, area)) && SamePlane(a.s.vq, MakePlane(tri, v, area));
}

#if defined(RASTER3D_AVX2)
// True when the quad of a and b may be drawn by DrawQuadRows: both blend
// straight from one texture under one diffuse.
bool QuadRowsApply(const Triangle& a, const Triangle& b) {
  return a.direct && b.direct && a.s.flatColour == b.s.flatColour && a.s.texels == b.s.texels &&
         a.texelBytes == b.texelBytes && a.s.texPitch == b.s.texPitch;
}
#endif

// The two triangles of a quad (sharing an edge), row by row: where their spans
// of a row meet on the shared edge and they share their planes, the row is
// drawn as one span. Each row still gets a's pixels before b's.
void DrawQuad(const Triangle& a, const Triangle& b, const PixelRect& clip, WriteFn write) {
  if (!SharePlanes(a, b)) {
#if defined(RASTER3D_AVX2)
    if (QuadRowsApply(a, b)) {
      DrawQuadRows<false>(a, b, clip, write);
      return;
    }
#endif
    DrawTriangle(a, clip, write);
    DrawTriangle(b, clip, write);
    return;
  }
  double left, top, right, bottom;
  if (Rectangle(a, b, &left, &top, &right, &bottom)) {
    DrawUpright(a, left, top, right, bottom, clip, write);
    return;
  }
#if defined(RASTER3D_AVX2)
  if (QuadRowsApply(a, b)) {
    DrawQuadRows<true>(a, b, clip, write);
    return;
  }
#endif
  const double first = std::min(a.firstRow, b.firstRow), end = std::max(a.endRow, b.endRow);
  for (double yy = first; yy < end; yy += 1.0) {
    const int32_t y = static_cast<int32_t>(yy);
    int32_t la = 0, ra = 0, lb = 0, rb = 0;
    const bool inA = RowSpan(a, yy, clip, &la, &ra), inB = RowSpan(b, yy, clip, &lb, &rb);
    if (inA && inB && ra == lb) {
      DrawSpan(a, la, rb, y, write);
    } else if (inA && inB && rb == la) {
      DrawSpan(a, lb, ra, y, write);
    } else {
      if (inA) DrawSpan(a, la, ra, y, write);
      if (inB) DrawSpan(b, lb, rb, y, write);
    }
  }
}

}  // namespace

void Raster3DDrawIndexed(const Raster3DState& state, const Raster3DVertex* vertices, int32_t vertexCount,
                         const uint16_t* indices, int32_t indexCount) {
  if (!vertices || !indices || !TargetUsable(state)) return;
  const PixelRect clip = Scissor(state);
  if (RectIsEmpty(clip)) return;
  FetchFn fetchPoint = nullptr, fetchLinear = nullptr;
  const Surface* t = state.texture;
  if (t && !t->lost && t->width > 0 && t->height > 0 &&
      t->pixels.size() >= static_cast<size_t>(t->pitch) * static_cast<size_t>(t->height)) {
    fetchPoint = FetchFor<false>(t->format);
    fetchLinear = FetchFor<true>(t->format);
    if (!fetchPoint) return;
  }
  const BlendOp op = OpOf(state);
  const bool wide = state.target->format == SurfaceFormat::Xrgb8888;
  const WriteFn write = wide ? WriteFor<true>(op) : WriteFor<false>(op);
  DirectFns direct;
  if (fetchPoint && CpuHasAvx2()) direct = wide ? DirectFor<true>(op, t->format) : DirectFor<false>(op, t->format);
  // Triangle i (three indices from 3i) set up; false when it draws nothing.
  auto setUp = [&](int32_t i, Triangle* t) {
    if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount) return false;
    const Raster3DVertex* tri[3] = {&vertices[indices[i]], &vertices[indices[i + 1]], &vertices[indices[i + 2]]};
    for (const Raster3DVertex* p : tri)
      if (!std::isfinite(p->x) || !std::isfinite(p->y)) return false;
    return SetUpTriangle(state, tri, clip, fetchPoint, fetchLinear, direct, t);
  };
  Triangle a, b;
  for (int32_t i = 0; i + 2 < indexCount; i += 3) {
    const bool drawA = setUp(i, &a);
    // A quad as the flats index it (0 1 2, 1 3 2): the second triangle shares
    // the edge from the first one's second corner to its third.
    if (i + 5 < indexCount && indices[i + 3] == indices[i + 1] && indices[i + 5] == indices[i + 2]) {
      if (drawA && indices[i + 4] < vertexCount) {
        // A flat's rectangle: the second triangle's set-up would repeat the first's.
        const Raster3DVertex* p3 = &vertices[indices[i + 4]];
        if (std::isfinite(p3->x) && std::isfinite(p3->y) && FlatRectangle(a.corner[0], a.corner[1], a.corner[2], p3) &&
            SecondSharesPlanes(a, a.corner[1], a.corner[2], p3)) {
          DrawUpright(a, std::min(a.corner[1]->x, a.corner[2]->x), std::min(a.corner[1]->y, a.corner[2]->y),
                      std::max(a.corner[1]->x, a.corner[2]->x), std::max(a.corner[1]->y, a.corner[2]->y), clip,
                      write);
          i += 3;
          continue;
        }
      }
      const bool drawB = setUp(i + 3, &b);
      if (drawA && drawB) {
        DrawQuad(a, b, clip, write);
      } else if (drawA || drawB) {
        DrawTriangle(drawA ? a : b, clip, write);
      }
      i += 3;
      continue;
    }
    if (drawA) DrawTriangle(a, clip, write);
  }
}

void Raster3DClear(const Raster3DState& state, uint32_t colour) {
  if (!TargetUsable(state)) return;
  const PixelRect clip = Scissor(state);
  if (RectIsEmpty(clip)) return;
  const uint32_t r = (colour >> 16) & 255, g = (colour >> 8) & 255, b = colour & 255;
  const uint32_t pixel = state.target->format == SurfaceFormat::Xrgb8888
                             ? (r << 16 | g << 8 | b)
                             : ((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  FillSurface(state.target, &clip, pixel);
}

bool raster3d_spans::SpanFunctionsFor(const Raster3DState& state, SpanFunctions* out) {
  if (!TargetUsable(state)) return false;
  out->clip = Scissor(state);
  if (RectIsEmpty(out->clip)) return false;
  out->fetchPoint = out->fetchLinear = nullptr;
  const Surface* t = state.texture;
  if (t && !t->lost && t->width > 0 && t->height > 0 &&
      t->pixels.size() >= static_cast<size_t>(t->pitch) * static_cast<size_t>(t->height)) {
    out->fetchPoint = FetchFor<false>(t->format);
    out->fetchLinear = FetchFor<true>(t->format);
    if (!out->fetchPoint) return false;
  }
  const BlendOp op = OpOf(state);
  out->write = state.target->format == SurfaceFormat::Xrgb8888 ? WriteFor<true>(op) : WriteFor<false>(op);
  return true;
}

double raster3d_spans::TexelsPerPixelAt(const Setup& s, double x, double y) { return TexelsPerPixel(s, x, y); }
