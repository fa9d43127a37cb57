// The pixel arithmetic shared by the software blenders and the rotating
// blitters, specialised per pixel format: the channel shifts and maxima are
// constants of the format type, so the loops compile to fixed shifts and
// masks. Each operation has a one-pixel form (used by the rotations and the
// row tails) and, with SSE2, a vector form over 16 bytes of pixels that gives
// exactly the same values: the float steps are the same single-precision
// products and sums, and the truncation gives INT32_MIN for NaN and values out
// of range as TruncToInt32 does. The float blends also have a form over eight
// pixels for processors with AVX2, chosen at run time (the products stay
// separate: no fused multiply-add).
#pragma once
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KORVEL_AVX2 1
#define KORVEL_TARGET_AVX2 __attribute__((target("avx2")))
#endif

#include "common/trunc.h"
#include "draw/blenders.h"
#include "platform/cpu_features.h"
#include "platform/surface.h"

namespace blend {

// 5-6-5 in 16 bits.
struct Rgb565 {
  using Pixel = uint16_t;
  static constexpr int kRedShift = 11, kGreenShift = 5, kBlueShift = 0;
  static constexpr uint32_t kRedMax = 31, kGreenMax = 63, kBlueMax = 31;
  static constexpr uint32_t kHalfMask = 0x7BEF;  // HalfMask: every channel's top bit cleared
};

// X8R8G8B8 in 32 bits.
struct Xrgb8888 {
  using Pixel = uint32_t;
  static constexpr int kRedShift = 16, kGreenShift = 8, kBlueShift = 0;
  static constexpr uint32_t kRedMax = 255, kGreenMax = 255, kBlueMax = 255;
  static constexpr uint32_t kHalfMask = 0x7F7F7F7F;  // HalfMask2 of the format
};

template <typename Pixel>
using FormatOf = std::conditional_t<sizeof(Pixel) == 2, Rgb565, Xrgb8888>;

// True when `rect` lies inside the surface (an inverted rectangle is refused
// too). Source rectangles come from script-writable fields and are checked
// before a single pixel is read.
bool SourceRectInside(const Surface* surface, const PixelRect& rect);

// Locks the source, then the destination; on failure nothing stays locked.
bool LockPair(Surface* src, Surface* dst, SurfaceLock* srcLock, SurfaceLock* dstLock);
void UnlockPair(Surface* src, Surface* dst);

// A blend level as the formulas take it; NaN counts as 0. Levels outside
// 0..1 (alpha) or below 0 (factors) are not limited: the saturation of the
// result handles them.
inline float LevelOrZero(float level) { return level == level ? level : 0.0f; }

// Saturation by an unsigned comparison: a negative value also becomes max.
inline uint32_t Saturate(int32_t value, uint32_t max) {
  uint32_t u = static_cast<uint32_t>(value);
  return u > max ? max : u;
}

template <int Shift, uint32_t Max>
inline uint32_t Channel(uint32_t pixel) {
  return (pixel >> Shift) & Max;
}

template <typename Pixel>
inline Pixel* PixelAt(const SurfaceLock& lock, int64_t x, int64_t y) {
  return reinterpret_cast<Pixel*>(lock.pixels + y * lock.pitch) + x;
}

#if defined(__SSE2__)
// Lanes of 32 bits: a value that is negative or above max becomes max.
inline __m128i SaturateLanes(__m128i v, __m128i max) {
  const __m128i over = _mm_or_si128(_mm_cmpgt_epi32(v, max), _mm_cmplt_epi32(v, _mm_setzero_si128()));
  return _mm_or_si128(_mm_andnot_si128(over, v), _mm_and_si128(over, max));
}

template <int Shift, uint32_t Max>
inline __m128i ChannelLanes(__m128i p) {
  return _mm_and_si128(_mm_srli_epi32(p, Shift), _mm_set1_epi32(static_cast<int32_t>(Max)));
}

// Eight 16-bit pixels as two vectors of four 32-bit lanes, and back.
inline __m128i Low32(__m128i p) { return _mm_unpacklo_epi16(p, _mm_setzero_si128()); }
inline __m128i High32(__m128i p) { return _mm_unpackhi_epi16(p, _mm_setzero_si128()); }
inline __m128i Pack32(__m128i lo, __m128i hi) {
  // Sign-extended from bit 15 so that the signed pack keeps all 16 bits.
  return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(lo, 16), 16), _mm_srai_epi32(_mm_slli_epi32(hi, 16), 16));
}

// A per-channel operation on four 32-bit lanes, applied to a vector of pixels
// of format F (four 32-bit or eight 16-bit pixels).
template <typename F, typename Op>
inline __m128i ByLanes(const Op& op, __m128i d, __m128i s) {
  if constexpr (sizeof(typename F::Pixel) == 4) {
    return op.Lanes(d, s);
  } else {
    return Pack32(op.Lanes(Low32(d), Low32(s)), op.Lanes(High32(d), High32(s)));
  }
}
#endif

#if defined(KORVEL_AVX2)
// Eight pixels, one per 32-bit lane: a channel as an integer and as a float.
template <int Shift, uint32_t Max>
KORVEL_TARGET_AVX2 inline __m256i Channel8(__m256i p) {
  return _mm256_and_si256(_mm256_srli_epi32(p, Shift), _mm256_set1_epi32(static_cast<int32_t>(Max)));
}
// Truncated lanes saturated as Saturate does (the unsigned minimum makes a
// negative value max), put back in place.
template <int Shift, uint32_t Max>
KORVEL_TARGET_AVX2 inline __m256i Place8(__m256i t) {
  return _mm256_slli_epi32(_mm256_min_epu32(t, _mm256_set1_epi32(static_cast<int32_t>(Max))), Shift);
}
#endif

// 50 percent: each half loses its lowest bit before the sum, no rounding.
template <typename F>
struct HalfOp {
  using Pixel = typename F::Pixel;
  Pixel operator()(Pixel d, Pixel s) const {
    return static_cast<Pixel>(((static_cast<uint32_t>(s) >> 1) & F::kHalfMask) +
                              ((static_cast<uint32_t>(d) >> 1) & F::kHalfMask));
  }
#if defined(__SSE2__)
  __m128i Vector(__m128i d, __m128i s) const {
    if constexpr (sizeof(Pixel) == 4) {
      const __m128i m = _mm_set1_epi32(static_cast<int32_t>(F::kHalfMask));
      return _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(s, 1), m), _mm_and_si128(_mm_srli_epi32(d, 1), m));
    } else {
      const __m128i m = _mm_set1_epi16(static_cast<int16_t>(F::kHalfMask));
      return _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(s, 1), m), _mm_and_si128(_mm_srli_epi16(d, 1), m));
    }
  }
#endif
#if defined(KORVEL_AVX2)
  KORVEL_TARGET_AVX2 __m256i Vector256(__m256i d, __m256i s) const {
    if constexpr (sizeof(Pixel) == 4) {
      const __m256i m = _mm256_set1_epi32(static_cast<int32_t>(F::kHalfMask));
      return _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(s, 1), m), _mm256_and_si256(_mm256_srli_epi32(d, 1), m));
    } else {
      const __m256i m = _mm256_set1_epi16(static_cast<int16_t>(F::kHalfMask));
      return _mm256_add_epi16(_mm256_and_si256(_mm256_srli_epi16(s, 1), m), _mm256_and_si256(_mm256_srli_epi16(d, 1), m));
    }
  }
#endif
};

// d (1 - a) + s a per channel in single precision, truncated, saturated.
template <typename F>
struct AlphaOp {
  using Pixel = typename F::Pixel;
  float a;
  float inv;  // 1 - a, formed once
  template <int Shift, uint32_t Max>
  uint32_t Mix(uint32_t d, uint32_t s) const {
    const float v = static_cast<float>(Channel<Shift, Max>(d)) * inv + static_cast<float>(Channel<Shift, Max>(s)) * a;
    return Saturate(TruncToInt32(v), Max) << Shift;
  }
  Pixel operator()(Pixel d, Pixel s) const {
    return static_cast<Pixel>(Mix<F::kRedShift, F::kRedMax>(d, s) | Mix<F::kGreenShift, F::kGreenMax>(d, s) |
                              Mix<F::kBlueShift, F::kBlueMax>(d, s));
  }
#if defined(__SSE2__)
  template <int Shift, uint32_t Max>
  __m128i MixLanes(__m128i d, __m128i s, __m128 va, __m128 vinv) const {
    const __m128 df = _mm_cvtepi32_ps(ChannelLanes<Shift, Max>(d));
    const __m128 sf = _mm_cvtepi32_ps(ChannelLanes<Shift, Max>(s));
    const __m128i t = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(df, vinv), _mm_mul_ps(sf, va)));
    return _mm_slli_epi32(SaturateLanes(t, _mm_set1_epi32(static_cast<int32_t>(Max))), Shift);
  }
  __m128i Lanes(__m128i d, __m128i s) const {
    const __m128 va = _mm_set1_ps(a), vinv = _mm_set1_ps(inv);
    return _mm_or_si128(_mm_or_si128(MixLanes<F::kRedShift, F::kRedMax>(d, s, va, vinv),
                                     MixLanes<F::kGreenShift, F::kGreenMax>(d, s, va, vinv)),
                        MixLanes<F::kBlueShift, F::kBlueMax>(d, s, va, vinv));
  }
  __m128i Vector(__m128i d, __m128i s) const { return ByLanes<F>(*this, d, s); }
#endif
#if defined(KORVEL_AVX2)
  template <int Shift, uint32_t Max>
  KORVEL_TARGET_AVX2 __m256i Mix8(__m256i d, __m256i s, __m256 va, __m256 vinv) const {
    const __m256 df = _mm256_cvtepi32_ps(Channel8<Shift, Max>(d));
    const __m256 sf = _mm256_cvtepi32_ps(Channel8<Shift, Max>(s));
    return Place8<Shift, Max>(_mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(df, vinv), _mm256_mul_ps(sf, va))));
  }
  KORVEL_TARGET_AVX2 __m256i Lanes8(__m256i d, __m256i s) const {
    const __m256 va = _mm256_set1_ps(a), vinv = _mm256_set1_ps(inv);
    return _mm256_or_si256(_mm256_or_si256(Mix8<F::kRedShift, F::kRedMax>(d, s, va, vinv),
                                           Mix8<F::kGreenShift, F::kGreenMax>(d, s, va, vinv)),
                           Mix8<F::kBlueShift, F::kBlueMax>(d, s, va, vinv));
  }
#endif
};

// d + s per channel, limited to max.
template <typename F>
struct AddOp {
  using Pixel = typename F::Pixel;
  template <int Shift, uint32_t Max>
  static uint32_t Mix(uint32_t d, uint32_t s) {
    const uint32_t v = Channel<Shift, Max>(d) + Channel<Shift, Max>(s);
    return (v > Max ? Max : v) << Shift;
  }
  Pixel operator()(Pixel d, Pixel s) const {
    return static_cast<Pixel>(Mix<F::kRedShift, F::kRedMax>(d, s) | Mix<F::kGreenShift, F::kGreenMax>(d, s) |
                              Mix<F::kBlueShift, F::kBlueMax>(d, s));
  }
#if defined(__SSE2__)
  __m128i Vector(__m128i d, __m128i s) const {
    if constexpr (sizeof(Pixel) == 4) {
      // Bytes add with saturation; the unused top byte is 0 in the result.
      return _mm_and_si128(_mm_adds_epu8(d, s), _mm_set1_epi32(0x00FFFFFF));
    } else {
      const __m128i g = _mm_set1_epi16(63), b = _mm_set1_epi16(31);
      const __m128i red = _mm_min_epi16(_mm_add_epi16(_mm_srli_epi16(d, 11), _mm_srli_epi16(s, 11)), b);
      const __m128i green = _mm_min_epi16(
          _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), g), _mm_and_si128(_mm_srli_epi16(s, 5), g)), g);
      const __m128i blue = _mm_min_epi16(_mm_add_epi16(_mm_and_si128(d, b), _mm_and_si128(s, b)), b);
      return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(red, 11), _mm_slli_epi16(green, 5)), blue);
    }
  }
#endif
#if defined(KORVEL_AVX2)
  KORVEL_TARGET_AVX2 __m256i Vector256(__m256i d, __m256i s) const {
    if constexpr (sizeof(Pixel) == 4) {
      return _mm256_and_si256(_mm256_adds_epu8(d, s), _mm256_set1_epi32(0x00FFFFFF));
    } else {
      // Each channel moved to the top of its own 16-bit lane and added with
      // unsigned saturation, then moved back: red in place, green and blue
      // shifted up by 5 and 11 bits with the bits below them cleared.
      const __m256i g = _mm256_set1_epi16(static_cast<int16_t>(0xFC00)), r = _mm256_set1_epi16(static_cast<int16_t>(0xF800));
      const __m256i red = _mm256_and_si256(_mm256_adds_epu16(_mm256_and_si256(d, r), _mm256_and_si256(s, r)), r);
      const __m256i green = _mm256_adds_epu16(_mm256_and_si256(_mm256_slli_epi16(d, 5), g),
                                              _mm256_and_si256(_mm256_slli_epi16(s, 5), g));
      const __m256i blue = _mm256_adds_epu16(_mm256_slli_epi16(d, 11), _mm256_slli_epi16(s, 11));
      return _mm256_or_si256(_mm256_or_si256(red, _mm256_and_si256(_mm256_srli_epi16(green, 5), _mm256_set1_epi16(0x07E0))),
                             _mm256_srli_epi16(blue, 11));
    }
  }
#endif
};

// d + trunc(s f) per channel (the product alone is truncated), saturated.
template <typename F>
struct AddScaledOp {
  using Pixel = typename F::Pixel;
  float factor;
  template <int Shift, uint32_t Max>
  uint32_t Mix(uint32_t d, uint32_t s) const {
    const float product = static_cast<float>(Channel<Shift, Max>(s)) * factor;
    const int32_t v = static_cast<int32_t>(Channel<Shift, Max>(d)) + TruncToInt32(product);
    return Saturate(v, Max) << Shift;
  }
  Pixel operator()(Pixel d, Pixel s) const {
    return static_cast<Pixel>(Mix<F::kRedShift, F::kRedMax>(d, s) | Mix<F::kGreenShift, F::kGreenMax>(d, s) |
                              Mix<F::kBlueShift, F::kBlueMax>(d, s));
  }
#if defined(__SSE2__)
  template <int Shift, uint32_t Max>
  __m128i MixLanes(__m128i d, __m128i s, __m128 vf) const {
    const __m128i t = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(ChannelLanes<Shift, Max>(s)), vf));
    const __m128i v = _mm_add_epi32(ChannelLanes<Shift, Max>(d), t);
    return _mm_slli_epi32(SaturateLanes(v, _mm_set1_epi32(static_cast<int32_t>(Max))), Shift);
  }
  __m128i Lanes(__m128i d, __m128i s) const {
    const __m128 vf = _mm_set1_ps(factor);
    return _mm_or_si128(_mm_or_si128(MixLanes<F::kRedShift, F::kRedMax>(d, s, vf),
                                     MixLanes<F::kGreenShift, F::kGreenMax>(d, s, vf)),
                        MixLanes<F::kBlueShift, F::kBlueMax>(d, s, vf));
  }
  __m128i Vector(__m128i d, __m128i s) const { return ByLanes<F>(*this, d, s); }
#endif
#if defined(KORVEL_AVX2)
  template <int Shift, uint32_t Max>
  KORVEL_TARGET_AVX2 __m256i Mix8(__m256i d, __m256i s, __m256 vf) const {
    const __m256i t = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(Channel8<Shift, Max>(s)), vf));
    return Place8<Shift, Max>(_mm256_add_epi32(Channel8<Shift, Max>(d), t));
  }
  KORVEL_TARGET_AVX2 __m256i Lanes8(__m256i d, __m256i s) const {
    const __m256 vf = _mm256_set1_ps(factor);
    return _mm256_or_si256(_mm256_or_si256(Mix8<F::kRedShift, F::kRedMax>(d, s, vf),
                                           Mix8<F::kGreenShift, F::kGreenMax>(d, s, vf)),
                           Mix8<F::kBlueShift, F::kBlueMax>(d, s, vf));
  }
#endif
};

template <typename F>
struct CopyOp {
  using Pixel = typename F::Pixel;
  Pixel operator()(Pixel, Pixel s) const { return s; }
#if defined(KORVEL_AVX2)
  KORVEL_TARGET_AVX2 __m256i Lanes8(__m256i, __m256i s) const { return s; }
#endif
};

// One row: d[i] := op(d[i], s[i]) where s[i] is not 0. The vector body picks
// the kept pixels with a mask, so there is no branch per pixel.
template <typename F, typename Op>
inline void BlendRow(typename F::Pixel* d, const typename F::Pixel* s, int64_t n, const Op& op) {
  using Pixel = typename F::Pixel;
  int64_t i = 0;
#if defined(__SSE2__)
  constexpr int64_t kLanes = 16 / sizeof(Pixel);
  for (; i + kLanes <= n; i += kLanes) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i skip = sizeof(Pixel) == 4 ? _mm_cmpeq_epi32(sv, _mm_setzero_si128())
                                             : _mm_cmpeq_epi16(sv, _mm_setzero_si128());
    const __m128i r = op.Vector(dv, sv);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(skip, dv), _mm_andnot_si128(skip, r)));
  }
#endif
  for (; i < n; ++i) {
    const Pixel sp = s[i], dp = d[i];
    d[i] = sp != 0 ? op(dp, sp) : dp;
  }
}

#if defined(KORVEL_AVX2)
// Ops with an eight-lane form (the float blends).
template <typename Op>
concept HasLanes8 = requires(const Op& op, __m256i v) { op.Lanes8(v, v); };

// Eight pixels, one per 32-bit lane.
template <typename Pixel>
KORVEL_TARGET_AVX2 inline __m256i Load8(const Pixel* p) {
  if constexpr (sizeof(Pixel) == 4)
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  else
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Stores op(dv, sv) at d where sv is not 0 and dv elsewhere.
template <typename Pixel, typename Op>
KORVEL_TARGET_AVX2 inline void Put8(Pixel* d, __m256i dv, __m256i sv, const Op& op) {
  const __m256i skip = _mm256_cmpeq_epi32(sv, _mm256_setzero_si256());
  const __m256i r = _mm256_blendv_epi8(op.Lanes8(dv, sv), dv, skip);
  if constexpr (sizeof(Pixel) == 4) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), r);
  } else {
    // Every lane holds a value below 65536: the unsigned pack keeps it.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_packus_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1)));
  }
}

// BlendRow over eight pixels at a time with AVX2: 32-bit pixels as they are,
// 16-bit ones widened to 32-bit lanes and narrowed back.
template <typename F, typename Op>
KORVEL_TARGET_AVX2 void BlendRowAvx2(typename F::Pixel* d, const typename F::Pixel* s, int64_t n, const Op& op) {
  using Pixel = typename F::Pixel;
  int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Put8(d + i, Load8(d + i), Load8(s + i), op);
  }
  for (; i < n; ++i) {
    const Pixel sp = s[i], dp = d[i];
    d[i] = sp != 0 ? op(dp, sp) : dp;
  }
}
#endif

#if defined(KORVEL_AVX2)
// Ops with a form over 32 bytes of pixels as they lie (the integer blends).
template <typename Op>
concept HasVector256 = requires(const Op& op, __m256i v) { op.Vector256(v, v); };

// op over the 32 bytes of pixels at d and s, with d kept where s is 0.
template <typename F, typename Op>
KORVEL_TARGET_AVX2 inline __m256i Blend256(const typename F::Pixel* d, const typename F::Pixel* s, const Op& op) {
  const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
  const __m256i skip = sizeof(typename F::Pixel) == 4 ? _mm256_cmpeq_epi32(sv, _mm256_setzero_si256())
                                                       : _mm256_cmpeq_epi16(sv, _mm256_setzero_si256());
  return _mm256_blendv_epi8(op.Vector256(dv, sv), dv, skip);
}

// BlendRow over 32 bytes of pixels at a time, two blocks an iteration. A row
// that is no multiple of the block has its last block blended first and
// stored last: where it overlaps the blocks before it, it holds the same
// values, both made from the pixels as they were (source and destination are
// never the same surface: the second lock fails).
template <typename F, typename Op>
KORVEL_TARGET_AVX2 void BlendRowPackedAvx2(typename F::Pixel* d, const typename F::Pixel* s, int64_t n,
                                           const Op& op) {
  using Pixel = typename F::Pixel;
  constexpr int64_t kLanes = 32 / sizeof(Pixel);
  if (n < kLanes) return BlendRow<F>(d, s, n, op);
  const __m256i last = Blend256<F>(d + n - kLanes, s + n - kLanes, op);
  int64_t i = 0;
  for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
    const __m256i a = Blend256<F>(d + i, s + i, op), b = Blend256<F>(d + i + kLanes, s + i + kLanes, op);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + kLanes), b);
  }
  if (i + kLanes <= n) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), Blend256<F>(d + i, s + i, op));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - kLanes), last);
}
#endif

// The row blend for this processor: the AVX2 form where the op has one and
// the processor runs it, else BlendRow.
template <typename F, typename Op>
inline void BlendRowBest(typename F::Pixel* d, const typename F::Pixel* s, int64_t n, const Op& op, bool wide) {
#if defined(KORVEL_AVX2)
  if constexpr (HasVector256<Op>) {
    if (wide) return BlendRowPackedAvx2<F>(d, s, n, op);
  }
  if constexpr (HasLanes8<Op>) {
    if (wide) return BlendRowAvx2<F>(d, s, n, op);
  }
#endif
  BlendRow<F>(d, s, n, op);
}

// True when the processor runs the AVX2 forms.
inline bool WideLanes() {
#if defined(KORVEL_AVX2)
  return CpuHasAvx2();
#else
  return false;
#endif
}

// Blends the source rectangle of `src` at (x, y) of `dst`, clipped to `clip`
// and to `dst`. Source pixels of value 0 leave the destination unchanged.
// 1 when done or nothing is left to draw, 0 when a lock failed (or a surface
// is missing or of the other pixel width).
template <typename F, typename Op>
int32_t StraightBlend(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src,
                      const PixelRect& srcRect, const Op& op) {
  using Pixel = typename F::Pixel;
  if (!dst || !src) return 0;
  if (dst->bytesPerPixel != static_cast<int32_t>(sizeof(Pixel)) ||
      src->bytesPerPixel != static_cast<int32_t>(sizeof(Pixel)))
    return 0;
  if (!SourceRectInside(src, srcRect)) return 1;
  const PixelRect c = IntersectRects(clip, {0, 0, dst->width, dst->height});
  // 64-bit so that positions from scripts near the int32 limits cannot wrap.
  int64_t w = static_cast<int64_t>(srcRect.right) - srcRect.left;
  int64_t h = static_cast<int64_t>(srcRect.bottom) - srcRect.top;
  int64_t sx = srcRect.left, sy = srcRect.top, dx = x, dy = y;
  if (dx + w > c.right) w = c.right - dx;
  if (dy + h > c.bottom) h = c.bottom - dy;
  if (dx < c.left) {
    w -= c.left - dx;
    sx += c.left - dx;
    dx = c.left;
  }
  if (dy < c.top) {
    h -= c.top - dy;
    sy += c.top - dy;
    dy = c.top;
  }
  if (w < 0 || h < 0) return 1;
  // An empty rectangle still takes the locks, so a lost surface reports 0.
  SurfaceLock sl, dl;
  if (!LockPair(src, dst, &sl, &dl)) return 0;
  const bool wide = WideLanes();
  for (int64_t row = 0; row < h; ++row)
    BlendRowBest<F>(PixelAt<Pixel>(dl, dx, dy + row), PixelAt<Pixel>(sl, sx, sy + row), w, op, wide);
  UnlockPair(src, dst);
  return 1;
}

template <typename Pixel>
int32_t HalfBlendT(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src, const PixelRect& r) {
  using F = FormatOf<Pixel>;
  return StraightBlend<F>(dst, clip, x, y, src, r, HalfOp<F>{});
}

template <typename Pixel>
int32_t AlphaBlendT(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, float alpha, Surface* src,
                    const PixelRect& r) {
  using F = FormatOf<Pixel>;
  const float a = LevelOrZero(alpha);
  return StraightBlend<F>(dst, clip, x, y, src, r, AlphaOp<F>{a, 1.0f - a});
}

template <typename Pixel>
int32_t AddBlendT(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src, const PixelRect& r) {
  using F = FormatOf<Pixel>;
  return StraightBlend<F>(dst, clip, x, y, src, r, AddOp<F>{});
}

template <typename Pixel>
int32_t AddBlendScaledT(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, float factor, Surface* src,
                        const PixelRect& r) {
  using F = FormatOf<Pixel>;
  return StraightBlend<F>(dst, clip, x, y, src, r, AddScaledOp<F>{LevelOrZero(factor)});
}

}  // namespace blend
