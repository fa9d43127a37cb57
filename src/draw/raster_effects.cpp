/*
 * Copies a source rectangle to a surface row by row, repeating, skipping, shifting or bending rows
 * on the way. Each effect has a core that takes both surfaces and an overload that passes it
 * RenderTarget and the surface of an object slot. A core first checks the surfaces and the
 * rectangle, then sends rows through Row or Whole to RasterBlit along with ClipRect. The wave
 * effects also keep state between calls: they read the caller's RasterPhases while drawing and
 * move its phase on at the end, so one call is one animation step.
 */
#include "draw/raster_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/random.h"
#include "common/trunc.h"
#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/raster_effects_blit.h"
#include "draw/screen.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Accepts an empty rectangle but not an inverted one or one that leaves the surface; the cores
// rely on this for their row loops and for subtracting edges without overflow.
bool Inside(const Surface* src, const PixelRect& r) {
  return src && r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= src->width &&
         r.bottom <= src->height;
}

// Source row r (or the columns left..right of it) at (x, y), keyed.
void Row(Surface* dst, int64_t x, int64_t y, Surface* src, int64_t left, int64_t right, int64_t r,
         RasterBlitMode mode = RasterBlitMode::Keyed) {
  RasterBlit(dst, ClipRect, x, y, src, left, r, right, r + 1, mode);
}

void Whole(Surface* dst, int64_t x, int64_t y, Surface* src, const PixelRect& r) {
  RasterBlit(dst, ClipRect, x, y, src, r.left, r.top, r.right, r.bottom, RasterBlitMode::Keyed);
}

// The three blits of a wrapped row: the row moved by `offset`, then the part
// that left on the left drawn at the right end and the part that left on the
// right drawn at the left end (inverted rectangles draw nothing).
void WrappedRow(Surface* dst, int64_t x, int64_t y, Surface* src, const PixelRect& r, int64_t row, int64_t offset) {
  // With width 10 and offset 3 the row lands at x + 3, the second blit is inverted, and the third
  // puts the last 3 columns at x. With offset -3 the third is inverted and the second puts the
  // first 3 columns at x + 7.
  const int64_t w = static_cast<int64_t>(r.right) - r.left;
  Row(dst, x + offset, y, src, r.left, r.right, row);
  Row(dst, x + offset + w, y, src, r.left, r.left - offset, row);
  Row(dst, x, y, src, r.right - offset, r.right, row);
}

// A random offset -n..n-1 (n > 0), in 64 bits so that large n cannot overflow.
int64_t RandomOffset(int32_t n) {
  const int64_t n64 = n;
  return DrawRandom() % (2 * n64) - n64;
}

// The offset of wave row r; flips the alternating sign in the record.
int64_t WaveOffset(int32_t amplitude, int32_t period, int64_t r, RasterPhases& phases, int32_t alternate) {
  // Rows in a group of `period` share one offset, and each group is one degree further along the
  // cosine. Amplitude 9, period 2, phase 0 and row 120 give k = 60 and 4.5, cut to 4. The row is
  // counted from the top of the surface, not of the rectangle, so moving the rectangle shifts the
  // wave.
  const int64_t k = period == 0 ? r : r / period;
  const int64_t phase = TruncToInt32(phases.wavePhase);
  int64_t offset = TruncToInt32(amplitude * std::cos(static_cast<double>(k + phase) * kTwoPi / 360.0));
  if (alternate != 0) {
    // The sign carries over to the next call, so after an odd number of rows that call starts with
    // the opposite one. It must not be 0, which would stay 0 and flatten the wave.
    offset *= phases.waveSign;
    phases.waveSign = static_cast<int32_t>(0u - static_cast<uint32_t>(phases.waveSign));
  }
  return offset;
}

// One subtraction keeps the phase below 360 as long as a step, seconds * speed, is between 0 and
// 360.
void AdvanceWavePhase(RasterPhases& phases, float seconds, float speed) {
  float phase = phases.wavePhase + seconds * speed;
  if (phase >= 360.0f) phase -= 360.0f;
  phases.wavePhase = phase;
}

PixelRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return {l, t, r, b}; }

}  // namespace

// Fills each band of n destination rows with the band's first source row: with n = 4, source rows
// 0, 4 and 8 are each drawn four times. The last band keeps its full height, so 10 source rows
// cover 12 destination rows.
void voDraw::BlitRowRepeat(Surface* dst, int32_t x, int32_t y, int32_t n, Surface* src, const PixelRect& r) {
  if (!dst || !Inside(src, r)) return;
  // At least 1, or the band loop would not advance; n of 1 or less gives a plain copy.
  const int64_t step = std::max(n, 1);
  // Limiting the rows here keeps a very large n from looping over rows that cannot be seen.
  const int64_t clipTop = std::max(ClipRect.top, 0);
  const int64_t clipBottom = std::min(ClipRect.bottom, dst->height);
  // Destination row of band row i is y + i - srcTop; only rows inside the clip are blitted.
  const int64_t firstVisible = clipTop - y + r.top;
  const int64_t endVisible = clipBottom - y + r.top;
  for (int64_t band = r.top; band < r.bottom && band < endVisible; band += step) {
    const int64_t from = std::max(band, firstVisible);
    const int64_t to = std::min(band + step, endVisible);
    for (int64_t i = from; i < to; ++i) Row(dst, x, y + i - r.top, src, r.left, r.right, band);
  }
}

// Draws some rows at their normal places and leaves the destination between them as it was. The
// top row is skipped: n = 3 on 10 rows draws rows 3, 6 and 9. With n = 0 nothing is drawn.
void voDraw::BlitScanlines(Surface* dst, int32_t x, int32_t y, int32_t n, Surface* src, const PixelRect& r) {
  if (!dst || !Inside(src, r)) return;
  if (n > 0) {
    for (int64_t row = static_cast<int64_t>(r.top) + n; row < r.bottom; row += n)
      Row(dst, x, y + row - r.top, src, r.left, r.right, row);
  } else if (n < 0) {
    // rand() % n takes the sign of rand(): a gap of 1 to |n| rows.
    int64_t row = r.top;
    for (;;) {
      row += DrawRandom() % static_cast<int64_t>(n) + 1;
      if (row >= r.bottom) break;
      Row(dst, x, y + row - r.top, src, r.left, r.right, row);
    }
  }
}

void voDraw::BlitRowJitter(Surface* dst, int32_t x, int32_t y, int32_t n, Surface* src, const PixelRect& r) {
  if (!dst || !Inside(src, r)) return;
  // RandomOffset takes a remainder by 2n, so 0 must not reach it; the rectangle is drawn
  // undistorted instead.
  if (n <= 0) {
    Whole(dst, x, y, src, r);
    return;
  }
  // Rows outside the clip use up a random number too, so how many are taken depends on the
  // rectangle's height and not on what is visible.
  for (int64_t row = r.top; row < r.bottom; ++row)
    Row(dst, static_cast<int64_t>(x) + RandomOffset(n), y + row - r.top, src, r.left, r.right, row);
}

void DrawWaveRows(Surface* dst, int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed, Surface* src,
                  const PixelRect& r, RasterPhases& phases, float seconds, int32_t alternate) {
  if (!dst || !Inside(src, r)) return;
  for (int64_t row = r.top; row < r.bottom; ++row) {
    const int64_t offset = WaveOffset(amplitude, period, row, phases, alternate);
    Row(dst, x + offset, y + row - r.top, src, r.left, r.right, row);
  }
  // Moved on after the loop, so the whole picture is drawn with one phase. Two calls with the same
  // record in one frame advance it twice.
  AdvanceWavePhase(phases, seconds, speed);
}

void DrawWaveRowsWrap(Surface* dst, int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed,
                      Surface* src, const PixelRect& r, RasterPhases& phases, float seconds, int32_t alternate) {
  if (!dst || !Inside(src, r)) return;
  for (int64_t row = r.top; row < r.bottom; ++row) {
    const int64_t offset = WaveOffset(amplitude, period, row, phases, alternate);
    WrappedRow(dst, x, y + row - r.top, src, r, row, offset);
  }
  AdvanceWavePhase(phases, seconds, speed);
}

void DrawNoiseRowsWrap(Surface* dst, int32_t x, int32_t y, int32_t n, Surface* src, const PixelRect& r) {
  if (!dst || !Inside(src, r)) return;
  if (n <= 0) {
    Whole(dst, x, y, src, r);
    return;
  }
  for (int64_t row = r.top; row < r.bottom; ++row) WrappedRow(dst, x, y + row - r.top, src, r, row, RandomOffset(n));
}

void DrawVWaveRows(Surface* dst, int32_t x, int32_t y, int32_t direction, float speed, Surface* src,
                   const PixelRect& r, RasterPhases& phases, float seconds) {
  if (!dst || !Inside(src, r)) return;
  const int32_t H = r.bottom - r.top;
  if (H == 1) {
    // The cosine's period H - 1 would be 0: the single row is drawn once.
    Row(dst, x, y, src, r.left, r.right, r.top, RasterBlitMode::Opaque);
  } else if (H > 1) {
    const int32_t half = H / 2;
    const double d = H - 1;
    int64_t c = 0;  // the next destination row
    for (int64_t row = r.top; row < r.bottom; ++row) {
      const double angle = (static_cast<double>(row) + phases.wavePhase) * kTwoPi / d;
      const int64_t target = TruncToInt32(half + half * std::cos(angle));
      for (; c <= target; ++c) Row(dst, x, y + c, src, r.left, r.right, row, RasterBlitMode::Opaque);
      // Set back even when nothing was drawn, so that once the targets rise again the later rows
      // paint over the earlier ones.
      c = target + 1;
    }
  }
  // Here the phase counts rows and wraps at H, while the horizontal waves count degrees, so one
  // record should not serve both kinds. Direction 0 lowers it, any other value raises it.
  const float delta = seconds * speed;
  if (direction == 0) {
    float phase = phases.wavePhase - delta;
    if (phase < 0.0f) phase += static_cast<float>(H);
    phases.wavePhase = phase;
  } else {
    float phase = phases.wavePhase + delta;
    if (phase >= static_cast<float>(H)) phase -= static_cast<float>(H);
    phases.wavePhase = phase;
  }
}

// A null target or slot surface is caught by the core's own check, so the slot overloads need
// none.
void voDraw::BlitRowRepeat(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop,
                           int32_t srcRight, int32_t srcBottom) {
  BlitRowRepeat(RenderTarget, x, y, n, ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}

void voDraw::BlitScanlines(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop,
                           int32_t srcRight, int32_t srcBottom) {
  BlitScanlines(RenderTarget, x, y, n, ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}

void voDraw::BlitRowJitter(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop,
                           int32_t srcRight, int32_t srcBottom) {
  BlitRowJitter(RenderTarget, x, y, n, ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}

// The record goes through by reference, so the core advances the caller's own phase; when the core
// rejects its input, the phase stays where it was.
void DrawWaveRows(int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed, int32_t slot,
                  int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, RasterPhases& phases, float seconds,
                  int32_t alternate) {
  DrawWaveRows(RenderTarget, x, y, amplitude, period, speed, voDraw::ObjectSurface(slot),
               Rect(srcLeft, srcTop, srcRight, srcBottom), phases, seconds, alternate);
}

void DrawWaveRowsWrap(int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed, int32_t slot,
                      int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, RasterPhases& phases, float seconds,
                      int32_t alternate) {
  DrawWaveRowsWrap(RenderTarget, x, y, amplitude, period, speed, voDraw::ObjectSurface(slot),
                   Rect(srcLeft, srcTop, srcRight, srcBottom), phases, seconds, alternate);
}

void DrawNoiseRowsWrap(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop,
                       int32_t srcRight, int32_t srcBottom) {
  DrawNoiseRowsWrap(RenderTarget, x, y, n, voDraw::ObjectSurface(slot), Rect(srcLeft, srcTop, srcRight, srcBottom));
}

void DrawVWaveRows(int32_t x, int32_t y, int32_t direction, float speed, int32_t slot, int32_t srcLeft,
                   int32_t srcTop, int32_t srcRight, int32_t srcBottom, RasterPhases& phases, float seconds) {
  DrawVWaveRows(RenderTarget, x, y, direction, speed, voDraw::ObjectSurface(slot),
                Rect(srcLeft, srcTop, srcRight, srcBottom), phases, seconds);
}
