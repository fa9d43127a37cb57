/*
 * Holds pixel surfaces in main memory and does the locking, filling, single-pixel access, copying
 * and stretching on them. CreateSurface enters each surface in one process-wide list,
 * ReleaseSurface takes it out, and MarkAllSurfacesLost walks that list. Locks, fills and blits
 * refuse a lost surface until RestoreSurface has cleared it, while single-pixel reads and writes
 * ignore the flag. Colour conversion works from the bit masks of a format: a channel is widened to
 * 8 bits, then cut to the width of the target. The blits check surfaces and rectangles before they
 * touch a pixel, then pick a path by format, colour key and whether source and destination are one
 * surface.
 */
#include "platform/surface.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KORVEL_X86 1
#endif

#include "platform/cpu_features.h"
#include "common/color_channel.h"

namespace {

// Every live surface, so that a display change can mark them all lost.
std::vector<Surface*>& LiveSurfaces() {
  // Built on the first call, so a surface created during static initialisation finds it ready. The
  // entries are plain pointers and own nothing.
  static std::vector<Surface*> surfaces;
  return surfaces;
}

// Rows start on 8-byte boundaries, as a driver would lay them out.
int32_t PitchFor(int32_t width, int32_t bytesPerPixel) { return (width * bytesPerPixel + 7) & ~7; }

}  // namespace

// Rectangles that do not meet give a reversed result, not an error: {0, 0, 4, 4} with {6, 0, 8, 4}
// gives {6, 0, 4, 4}. Callers test for emptiness before they loop over it.
PixelRect IntersectRects(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The 0 for an unknown format doubles as the refusal test in CreateSurface.
int32_t FormatBytesPerPixel(SurfaceFormat format) {
  switch (format) {
    case SurfaceFormat::Rgb565:
    case SurfaceFormat::Argb1555:
    case SurfaceFormat::Argb4444: return 2;
    case SurfaceFormat::Xrgb8888:
    case SurfaceFormat::Argb8888: return 4;
    default: return 0;
  }
}

// The masks apply to the pixel read as one integer. ChannelTo8 and ChannelFrom8 derive shift and
// width from a mask, so its bits must be contiguous; a mask of 0 means the format lacks that
// channel.
SurfaceMasks FormatMasks(SurfaceFormat format) {
  switch (format) {
    case SurfaceFormat::Rgb565: return {0xF800, 0x07E0, 0x001F, 0};
    case SurfaceFormat::Xrgb8888: return {0xFF0000, 0x00FF00, 0x0000FF, 0};
    case SurfaceFormat::Argb1555: return {0x7C00, 0x03E0, 0x001F, 0x8000};
    case SurfaceFormat::Argb4444: return {0x0F00, 0x00F0, 0x000F, 0xF000};
    case SurfaceFormat::Argb8888: return {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
    default: return {0, 0, 0, 0};
  }
}

Surface* CreateSurface(int32_t width, int32_t height, SurfaceFormat format) {
  int32_t bpp = FormatBytesPerPixel(format);
  if (bpp == 0 || width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
  Surface* s = new (std::nothrow) Surface{};
  if (!s) return nullptr;
  s->width = width;
  s->height = height;
  s->format = format;
  s->bytesPerPixel = bpp;
  // The pitch can exceed the visible bytes: 3 pixels of 2 bytes take 6, rounded up to 8. Code that
  // steps between rows must use the pitch, not width times pixel size.
  s->pitch = PitchFor(width, bpp);
  try {
    // New surfaces start as all zero bytes. Both this and the list entry can run out of memory; a
    // failed push_back leaves the list as it was, so the surface can be deleted without a stale
    // entry remaining.
    s->pixels.assign(static_cast<size_t>(s->pitch) * static_cast<size_t>(height), 0);
    LiveSurfaces().push_back(s);
  } catch (const std::bad_alloc&) {
    delete s;  // memory ran out: no surface
    return nullptr;
  }
  return s;
}

// The same size CreateSurface allocates, worked out in 64 bits without creating anything. 3 x 2
// pixels of Rgb565 give 8 x 2 = 16 bytes; an unknown format gives 0, because 0 + 7 rounds down to
// 0.
int64_t SurfacePixelBytes(int32_t width, int32_t height, SurfaceFormat format) {
  if (width <= 0 || height <= 0) return 0;
  return ((int64_t{width} * FormatBytesPerPixel(format) + 7) & ~int64_t{7}) * height;
}

void ReleaseSurface(Surface* surface) {
  if (!surface) return;
  auto& live = LiveSurfaces();
  // The entry goes before the memory does, or MarkAllSurfacesLost would write through a dangling
  // pointer.
  live.erase(std::remove(live.begin(), live.end(), surface), live.end());
  delete surface;
}

SurfaceResult LockSurface(Surface* surface, SurfaceLock* lock) {
  // A second lock without an unlock between is invalid, and this is tested before the lost flag: a
  // surface that is both locked and lost answers kSurfaceInvalid.
  if (!surface || !lock || surface->locked) return kSurfaceInvalid;
  if (surface->lost) return kSurfaceLost;
  surface->locked = true;
  // This points into the surface's own storage, so it must not be used after ReleaseSurface.
  lock->pixels = surface->pixels.data();
  lock->pitch = surface->pitch;
  return kSurfaceOk;
}

void UnlockSurface(Surface* surface) {
  // Works on a lost surface too, so a lock taken before the loss can still be given back.
  if (surface) surface->locked = false;
}

SurfaceResult FillSurface(Surface* surface, const PixelRect* rect, uint32_t pixel) {
  if (!surface) return kSurfaceInvalid;
  if (surface->lost) return kSurfaceLost;
  PixelRect whole{0, 0, surface->width, surface->height};
  // A fill is clipped, unlike BlitSurface, which refuses a rectangle that sticks out. One wholly
  // outside counts as success with nothing written.
  PixelRect r = rect ? IntersectRects(*rect, whole) : whole;
  if (RectIsEmpty(r)) return kSurfaceOk;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint8_t* row = surface->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
    if (surface->bytesPerPixel == 2) {
      uint16_t* p = reinterpret_cast<uint16_t*>(row) + r.left;
      // The pixel value is already in the surface's format; for 2-byte formats the upper 16 bits
      // are dropped.
      std::fill(p, p + (r.right - r.left), static_cast<uint16_t>(pixel));
    } else {
      uint32_t* p = reinterpret_cast<uint32_t*>(row) + r.left;
      std::fill(p, p + (r.right - r.left), pixel);
    }
  }
  return kSurfaceOk;
}

void SetSurfaceColorKey(Surface* surface, uint32_t pixel) {
  if (!surface) return;
  surface->hasColorKey = true;
  // Stored as given. BlitSurface masks off the alpha bits when it compares, so they have no effect
  // in a key.
  surface->colorKey = pixel;
}

bool IsSurfaceLost(const Surface* surface) { return surface && surface->lost; }

SurfaceResult RestoreSurface(Surface* surface) {
  if (!surface) return kSurfaceInvalid;
  // Only a lost surface is cleared; calling this on one that is not lost keeps its picture.
  if (surface->lost) {
    std::fill(surface->pixels.begin(), surface->pixels.end(), 0);
    surface->lost = false;
  }
  return kSurfaceOk;
}

void MarkSurfaceLost(Surface* surface) {
  if (surface) surface->lost = true;
}

void MarkAllSurfacesLost() {
  for (Surface* s : LiveSurfaces()) s->lost = true;
}

namespace {

// Coordinates must not be negative, since the cast would turn them into huge offsets. With pitch
// 16 and 2-byte pixels, (3, 2) lies at 2 * 16 + 3 * 2 = 38.
size_t PixelOffset(const Surface* s, int32_t x, int32_t y) {
  return static_cast<size_t>(y) * static_cast<size_t>(s->pitch) +
         static_cast<size_t>(x) * static_cast<size_t>(s->bytesPerPixel);
}

uint8_t* PixelAddress(Surface* s, int32_t x, int32_t y) { return s->pixels.data() + PixelOffset(s, x, y); }

uint32_t ReadPixelAt(const uint8_t* p, int32_t bytes) {
  if (bytes == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void WritePixelAt(uint8_t* p, int32_t bytes, uint32_t pixel) {
  if (bytes == 2) {
    const uint16_t v = static_cast<uint16_t>(pixel);
    std::memcpy(p, &v, 2);
  } else {
    std::memcpy(p, &pixel, 4);
  }
}

}  // namespace

uint32_t GetSurfacePixel(const Surface* surface, int32_t x, int32_t y) {
  // Outside the surface the answer is 0, which a real pixel can also hold; GetSurfacePixelColor
  // has a distinct value for that case.
  if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return 0;
  return ReadPixelAt(surface->pixels.data() + PixelOffset(surface, x, y), surface->bytesPerPixel);
}

void PutSurfacePixel(Surface* surface, int32_t x, int32_t y, uint32_t pixel) {
  if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return;
  WritePixelAt(PixelAddress(surface, x, y), surface->bytesPerPixel, pixel);
}

// Alpha is left out so that key comparisons ignore it: Argb1555 gives 0x7FFF.
uint32_t FormatColorBits(SurfaceFormat format) {
  const SurfaceMasks m = FormatMasks(format);
  return m.red | m.green | m.blue;
}

namespace {

// One channel of a pixel widened to 8 bits; `missing` when the format lacks it.
uint32_t ChannelTo8(uint32_t pixel, uint32_t mask, uint32_t missing) {
  // Must come before the shift: countr_zero of 0 is 32, and shifting a 32-bit value by 32 is
  // undefined.
  if (mask == 0) return missing;
  const int32_t shift = std::countr_zero(mask);
  return WidenChannel((pixel & mask) >> shift, std::popcount(mask));
}

uint32_t ChannelFrom8(uint32_t value8, uint32_t mask) {
  if (mask == 0) return 0;
  const int32_t shift = std::countr_zero(mask);
  const int32_t bits = std::popcount(mask);
  // Keeps the top bits and drops the rest without rounding. 200 into mask 0xF800 has 5 bits: 200
  // >> 3 = 25, and 25 << 11 = 0xC800. The min keeps the shift from going negative for a mask wider
  // than 8 bits.
  return ((value8 >> (8 - std::min(bits, 8))) << shift) & mask;
}

// Empty rectangles fail as well, so after this test width and height are at least 1. Right and
// bottom are exclusive and may equal the surface's size.
bool RectInside(const PixelRect& r, const Surface* s) {
  return !RectIsEmpty(r) && r.left >= 0 && r.top >= 0 && r.right <= s->width && r.bottom <= s->height;
}

SurfaceResult CheckUsable(const Surface* dst, const Surface* src) {
  if (!dst || !src) return kSurfaceInvalid;
  if (dst->lost || src->lost) return kSurfaceLost;
  return kSurfaceOk;
}

}  // namespace

uint32_t ConvertSurfacePixel(uint32_t pixel, SurfaceFormat from, SurfaceFormat to) {
  if (from == to) return pixel;
  const SurfaceMasks f = FormatMasks(from);
  const SurfaceMasks t = FormatMasks(to);
  // A source without alpha counts as opaque: 255 becomes 0xF000 in Argb4444 and 0xFF000000 in
  // Argb8888. Missing colour channels count as 0.
  return ChannelFrom8(ChannelTo8(pixel, f.red, 0), t.red) | ChannelFrom8(ChannelTo8(pixel, f.green, 0), t.green) |
         ChannelFrom8(ChannelTo8(pixel, f.blue, 0), t.blue) | ChannelFrom8(ChannelTo8(pixel, f.alpha, 255), t.alpha);
}

namespace {

// One keyed row of one pixel width: pixels whose colour bits equal the key
// keep the destination. The vector body selects with a mask, no branch per
// pixel. `in` and `out` may overlap only with out <= in (see CopyKeyed).
template <typename P>
void KeyedRow(P* out, const P* in, int32_t w, P bits, P key) {
  // Shared by both loops: the scalar loop finishes what the vectors leave. 13 pixels of 2 bytes
  // are one vector of 8 and then 5 single ones.
  int32_t i = 0;
#if defined(__SSE2__)
  constexpr int32_t kLanes = 16 / sizeof(P);
  const __m128i vbits = sizeof(P) == 2 ? _mm_set1_epi16(static_cast<int16_t>(bits))
                                       : _mm_set1_epi32(static_cast<int32_t>(bits));
  const __m128i vkey = sizeof(P) == 2 ? _mm_set1_epi16(static_cast<int16_t>(key))
                                      : _mm_set1_epi32(static_cast<int32_t>(key));
  for (; i + kLanes <= w; i += kLanes) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
    const __m128i masked = _mm_and_si128(s, vbits);
    // Lanes equal to the key become all ones, so the store below takes the destination there and
    // the source elsewhere. Keyed pixels are thus rewritten with their old value.
    const __m128i skip = sizeof(P) == 2 ? _mm_cmpeq_epi16(masked, vkey) : _mm_cmpeq_epi32(masked, vkey);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_and_si128(skip, d), _mm_andnot_si128(skip, s)));
  }
#endif
  for (; i < w; ++i) {
    const P p = in[i], o = out[i];
    out[i] = (p & bits) == key ? o : p;
  }
}

// The same from right to left, for a copy within one row to its right.
template <typename P>
void KeyedRowBackward(P* out, const P* in, int32_t w, P bits, P key) {
  // With out to the right of in, a forward walk would read pixels it had just written: A B C moved
  // by one would end as A A A.
  for (int32_t i = w - 1; i >= 0; --i)
    if ((in[i] & bits) != key) out[i] = in[i];
}

// P must have the pixel size of both surfaces, which share one format here. The key must already
// be masked with bits, or no pixel could match it.
template <typename P>
void CopyKeyed(Surface* dst, int32_t x, int32_t y, const Surface* src, const PixelRect& r, bool upward, bool backward,
               uint32_t bits, uint32_t key) {
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  for (int32_t i = 0; i < h; ++i) {
    // For a height of 3, upward visits rows 2, 1, 0.
    const int32_t row = upward ? h - 1 - i : i;
    const P* in = reinterpret_cast<const P*>(src->pixels.data() + PixelOffset(src, r.left, r.top + row));
    P* out = reinterpret_cast<P*>(PixelAddress(dst, x, y + row));
    if (backward)
      KeyedRowBackward<P>(out, in, w, static_cast<P>(bits), static_cast<P>(key));
    else
      KeyedRow<P>(out, in, w, static_cast<P>(bits), static_cast<P>(key));
  }
}

}  // namespace

namespace {

// One row copy between two surfaces. The library copy switches to a string
// move for rows of a few kilobytes, which runs at half speed when the two rows
// lie 16 bytes apart modulo 64; this loop loads four vectors before it stores
// them and runs at the same speed wherever the rows lie.
#if defined(KORVEL_X86)
__attribute__((target("avx2"))) void CopyRowsAvx2(uint8_t* out, size_t outPitch, const uint8_t* in,
                                                  size_t inPitch, size_t bytes, int32_t rows) {
  for (int32_t r = 0; r < rows; ++r, in += inPitch, out += outPitch) {
    size_t i = 0;
    // 200 bytes go as one block of 128, two vectors of 32 and a tail of 8. Padding past the given
    // bytes is left alone.
    for (; i + 128 <= bytes; i += 128) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32));
      const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 64));
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 96));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), a);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 32), b);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 64), c);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 96), d);
    }
    for (; i + 32 <= bytes; i += 32)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)));
    if (i < bytes) std::memcpy(out + i, in + i, bytes - i);
  }
}
#endif

void CopyRows(uint8_t* out, size_t outPitch, const uint8_t* in, size_t inPitch, size_t bytes, int32_t rows) {
#if defined(KORVEL_X86)
  // The AVX2 function is compiled for that instruction set whatever the rest of the file uses, so
  // the processor must be asked first. Below 128 bytes its main loop would not run once.
  if (bytes >= 128 && CpuHasAvx2()) return CopyRowsAvx2(out, outPitch, in, inPitch, bytes, rows);
#endif
  for (int32_t r = 0; r < rows; ++r, in += inPitch, out += outPitch) std::memcpy(out, in, bytes);
}

}  // namespace

// Copies without clipping: if either rectangle leaves its surface, nothing is drawn and the call
// is invalid. A keyed copy from a surface with no key set is a plain copy.
SurfaceResult BlitSurface(Surface* dst, int32_t x, int32_t y, Surface* src, const PixelRect& srcRect, bool keyed) {
  if (SurfaceResult r = CheckUsable(dst, src); r != kSurfaceOk) return r;
  if (!RectInside(srcRect, src)) return kSurfaceInvalid;
  const int32_t w = srcRect.right - srcRect.left;
  const int32_t h = srcRect.bottom - srcRect.top;
  const PixelRect dstRect{x, y, x + w, y + h};
  if (x < 0 || y < 0 || !RectInside(dstRect, dst)) return kSurfaceInvalid;
  const int32_t sb = src->bytesPerPixel, db = dst->bytesPerPixel;
  const bool useKey = keyed && src->hasColorKey;
  const uint32_t colorBits = FormatColorBits(src->format);
  // Masked like the pixels it is compared with: an Argb1555 key of 0xFC00 becomes 0x7C00 and
  // matches that colour with or without its alpha bit.
  const uint32_t key = src->colorKey & colorBits;
  if (src->format != dst->format) {
    // Two surfaces of different formats never share pixels.
    for (int32_t r = 0; r < h; ++r) {
      const uint8_t* in = src->pixels.data() + PixelOffset(src, srcRect.left, srcRect.top + r);
      uint8_t* out = PixelAddress(dst, x, y + r);
      for (int32_t c = 0; c < w; ++c) {
        const uint32_t p = ReadPixelAt(in + static_cast<size_t>(c) * static_cast<size_t>(sb), sb);
        // Compared in the source format, before conversion can merge neighbouring colours into the
        // key.
        if (useKey && (p & colorBits) == key) continue;
        WritePixelAt(out + static_cast<size_t>(c) * static_cast<size_t>(db), db,
                     ConvertSurfacePixel(p, src->format, dst->format));
      }
    }
    return kSurfaceOk;
  }
  // Within one surface the rows are taken in the order that reads every row
  // before it is overwritten; within one row memmove, or for a keyed copy to
  // the right a walk from the right, does the same for the pixels.
  const bool upward = src == dst && y > srcRect.top;
  if (!useKey) {
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(sb);
    const uint8_t* in = src->pixels.data() + PixelOffset(src, srcRect.left, srcRect.top);
    uint8_t* out = PixelAddress(dst, x, y);
    const size_t inPitch = static_cast<size_t>(src->pitch), outPitch = static_cast<size_t>(dst->pitch);
    if (src != dst) {
      // Two surfaces never share pixels.
      CopyRows(out, outPitch, in, inPitch, bytes, h);
      return kSurfaceOk;
    }
    for (int32_t i = 0; i < h; ++i) {
      const size_t r = static_cast<size_t>(upward ? h - 1 - i : i);
      std::memmove(out + r * outPitch, in + r * inPitch, bytes);
    }
    return kSurfaceOk;
  }
  // Only a move to the right within the same rows needs this. A move to the left meets KeyedRow's
  // condition on overlap, and when the rows differ, the row order alone protects the source.
  const bool backward = src == dst && y == srcRect.top && x > srcRect.left;
  if (sb == 2)
    CopyKeyed<uint16_t>(dst, x, y, src, srcRect, upward, backward, colorBits, key);
  else
    CopyKeyed<uint32_t>(dst, x, y, src, srcRect, upward, backward, colorBits, key);
  return kSurfaceOk;
}

// Scales by picking one source pixel for each destination pixel, with no blending, and converts
// the format on the way. The source's colour key is not consulted.
SurfaceResult StretchBlitSurface(Surface* dst, const PixelRect& dstRect, Surface* src, const PixelRect& srcRect,
                                 StretchClip clip) {
  if (SurfaceResult r = CheckUsable(dst, src); r != kSurfaceOk) return r;
  if (!RectInside(srcRect, src) || RectIsEmpty(dstRect)) return kSurfaceInvalid;
  if (clip == StretchClip::Refuse && !RectInside(dstRect, dst)) return kSurfaceInvalid;
  const PixelRect visible = IntersectRects(dstRect, {0, 0, dst->width, dst->height});
  if (RectIsEmpty(visible)) return kSurfaceOk;
  const int64_t sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  // Widened before subtracting, so the sides of a very large destination stay exact and the
  // products in the loops are formed in 64 bits.
  const int64_t dw = static_cast<int64_t>(dstRect.right) - dstRect.left;
  const int64_t dh = static_cast<int64_t>(dstRect.bottom) - dstRect.top;
  // Within one surface the source is copied out first.
  const Surface* from = src;
  Surface scratch;
  if (src == dst) {
    // The whole surface is copied, not just the rectangle, so srcRect's coordinates hold for it
    // unchanged. The copy never enters the list of live surfaces.
    scratch = *src;
    from = &scratch;
  }
  const int32_t sb = from->bytesPerPixel, db = dst->bytesPerPixel;
  for (int32_t y = visible.top; y < visible.bottom; ++y) {
    // Measured from the top of dstRect, not of the visible part, so clipping does not shift the
    // picture. With 4 source rows on 8 and a top of -2, row 0 reads source row 2 * 4 / 8 = 1.
    const int32_t sy = srcRect.top + static_cast<int32_t>((y - dstRect.top) * sh / dh);
    uint8_t* out = PixelAddress(dst, visible.left, y);
    for (int32_t x = visible.left; x < visible.right; ++x, out += db) {
      // 3 source columns on 5 give 0, 0, 1, 1, 2: the offset stays below dw, so the result stays
      // inside srcRect.
      const int32_t sx = srcRect.left + static_cast<int32_t>((x - dstRect.left) * sw / dw);
      const uint32_t p = ReadPixelAt(from->pixels.data() + PixelOffset(from, sx, sy), sb);
      WritePixelAt(out, db, ConvertSurfacePixel(p, from->format, dst->format));
    }
  }
  return kSurfaceOk;
}

uint32_t GetSurfacePixelColor(const Surface* surface, int32_t x, int32_t y) {
  // A colour from here has a zero top byte, so this value cannot be mistaken for one.
  if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return 0xFFFFFFFFu;
  const uint32_t p = GetSurfacePixel(surface, x, y);
  const SurfaceMasks m = FormatMasks(surface->format);
  return ChannelTo8(p, m.red, 0) | ChannelTo8(p, m.green, 0) << 8 | ChannelTo8(p, m.blue, 0) << 16;
}

// Red sits in the lowest byte, and the result is opaque where the format has alpha: 0x0000FF in
// Argb1555 gives 0x7C00 | 0x8000 = 0xFC00.
uint32_t SurfacePixelFromColor(SurfaceFormat format, uint32_t colorref) {
  const SurfaceMasks m = FormatMasks(format);
  return ChannelFrom8(colorref & 0xFF, m.red) | ChannelFrom8(colorref >> 8 & 0xFF, m.green) |
         ChannelFrom8(colorref >> 16 & 0xFF, m.blue) | m.alpha;
}

void SetSurfacePixelColor(Surface* surface, int32_t x, int32_t y, uint32_t colorref) {
  // Needed although PutSurfacePixel tests for null itself, because the format is read first.
  if (!surface) return;
  PutSurfacePixel(surface, x, y, SurfacePixelFromColor(surface->format, colorref));
}
