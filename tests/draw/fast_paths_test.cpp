// The vectorised and solved drawing paths against plain implementations of
// their formulas, over random pixels, levels, angles, zooms and clips in both
// depths: one differing pixel fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <utility>

#include "common/trunc.h"
#include "draw/blend_surfaces.h"
#include "draw/blenders.h"
#include "platform/cpu_features.h"
#include "draw/clip_rect.h"
#include "draw/pixel_format.h"
#include "draw/primitives.h"
#include "draw/rotozoom.h"
#include "draw/screen.h"
#include "draw/sine_table.h"

namespace {

// The blend, rotation and ellipse tests take Rgb565 as the 16-bit case and anything else as the
// 32-bit one, so a third format added here would run through the 32-bit functions.
constexpr SurfaceFormat kFormats[] = {SurfaceFormat::Rgb565, SurfaceFormat::Xrgb8888};

// The reference formulas read shifts, channel maxima and half masks from the same
// FillPixelFormatInfo that the ellipse tests use to set the global PixelFormat.
PixelFormatInfo Info(SurfaceFormat f) {
  PixelFormatInfo info{};
  FillPixelFormatInfo(FormatMasks(f), &info);
  return info;
}

// The cast turns a negative value into a huge one, so it ends at max and not at 0: -2 with a max
// of 31 gives 31. The INT32_MIN that TruncToInt32 returns for NaN and out-of-range values ends at
// max the same way.
uint32_t Sat(int32_t v, uint32_t max) { return static_cast<uint32_t>(v) > max ? max : static_cast<uint32_t>(v); }

// The order matters: the straight blender test casts trial % 4 to an Op, which reaches the first
// four. Copy has to stay after them, as only the rotations use it.
enum class Op { Half, Alpha, Add, AddScaled, Copy };

// The formula of one operation for one pixel pair (s not 0).
uint32_t Blend(const PixelFormatInfo& f, bool b16, Op op, uint32_t d, uint32_t s, float level) {
  if (op == Op::Copy) return s;
  if (op == Op::Half) {
    // Both pixels are halved before they are added, so the lowest bits are lost: two pixels of
    // value 1 give 0, not 1.
    const uint32_t mask = b16 ? f.halfMask : f.halfMask2;
    return (((s >> 1) & mask) + ((d >> 1) & mask)) & (b16 ? 0xFFFFu : 0xFFFFFFFFu);
  }
  // Only NaN differs from itself, so a NaN level counts as 0 and an alpha blend then keeps the
  // destination's channels. Infinity is let through: inv becomes -infinity, the alpha sum is NaN,
  // and each channel ends at its max.
  const float a = level != level ? 0.0f : level;
  const float inv = 1.0f - a;
  // The result is built from the three channels alone, so bits outside them, such as the top byte
  // of an Xrgb8888 pixel, come out as 0 for Alpha, Add and AddScaled. Copy keeps them.
  uint32_t out = 0;
  for (const ChannelFormat* c : {&f.red, &f.green, &f.blue}) {
    const uint32_t dc = (d >> c->shift) & c->max, sc = (s >> c->shift) & c->max;
    uint32_t v = 0;
    // The two products are summed as floats and truncated once: 11 and 21 at level 0.5 give 5.5 +
    // 10.5 = 16, where truncating each product first would give 15.
    if (op == Op::Alpha) v = Sat(TruncToInt32(static_cast<float>(dc) * inv + static_cast<float>(sc) * a), c->max);
    if (op == Op::Add) v = std::min(dc + sc, c->max);
    // Here the scaled source is truncated before the integer addition. With level -0.25, a source
    // of 20 and a destination of 3 give 3 - 5 = -2, which Sat turns into the channel's max.
    if (op == Op::AddScaled) v = Sat(static_cast<int32_t>(dc) + TruncToInt32(static_cast<float>(sc) * a), c->max);
    out |= v << c->shift;
  }
  return out;
}

// Supplies the random input of the tests below. Every value comes from the one generator, so
// adding, removing or reordering a draw changes all the later trials of that test.
class FastPaths : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each starts from this seed whatever ran
  // before it, and the trial number in a failure message can be reached again by running that test
  // alone.
  std::mt19937 rng{20240611};
  // Both ends are included, and lo must not be greater than hi; the callers choose their ranges so
  // that this holds.
  int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); }
  // A quarter of the pixels 0 (transparent), some with high channels.
  uint32_t RandomPixel(SurfaceFormat f) {
    if (Int(0, 3) == 0) return 0;
    const uint32_t v = static_cast<uint32_t>(rng());
    // A 32-bit pixel may have only its top byte set. It is black in its channels but still not 0,
    // so the formulas treat it as opaque.
    return f == SurfaceFormat::Rgb565 ? (v & 0xFFFF) : (Int(0, 7) == 0 ? v : (v & 0xFFFFFF));
  }
  TestSurfacePtr Random(int32_t w, int32_t h, SurfaceFormat f) {
    TestSurfacePtr s = MakeSurface(w, h, f);
    PaintSurface(s.get(), [&](int32_t, int32_t) { return RandomPixel(f); });
    return s;
  }
  float Level() {
    // The index below is drawn from 0 to 9, so the list and that range must change together. The
    // huge, infinite and NaN entries push the products past int32 and reach the INT32_MIN result
    // of TruncToInt32.
    const float special[] = {0.0f, 1.0f, 0.5f, 0.6f, -0.25f, 2.0f, 1e30f, -1e30f,
                             std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    if (Int(0, 2) == 0) return special[Int(0, 9)];
    return std::uniform_real_distribution<float>(-1.5f, 2.5f)(rng);
  }
  // The rectangle may start up to 4 pixels before the surface and end up to 4 past it. It may be
  // empty, since right can equal left, but it is never inverted.
  PixelRect RandomClip(int32_t w, int32_t h) {
    const int32_t l = Int(-4, w - 1), t = Int(-4, h - 1);
    return {l, t, Int(l, w + 4), Int(t, h + 4)};
  }
};

int32_t CallStraight(Op op, bool b16, Surface* dst, const PixelRect& clip, int32_t x, int32_t y, float level,
                     Surface* src, const PixelRect& r) {
  switch (op) {
    case Op::Half:
      return b16 ? voDraw::HalfBlend16(dst, clip, x, y, src, r) : voDraw::HalfBlend32(dst, clip, x, y, src, r);
    case Op::Alpha:
      return b16 ? voDraw::AlphaBlend16(dst, clip, x, y, level, src, r)
                 : voDraw::AlphaBlend32(dst, clip, x, y, level, src, r);
    case Op::Add:
      return b16 ? voDraw::AddBlend16(dst, clip, x, y, src, r) : voDraw::AddBlend32(dst, clip, x, y, src, r);
    // Stands for AddScaled. Copy has no straight blender and must not be passed in.
    default:
      return b16 ? voDraw::AddBlendScaled16(dst, clip, x, y, level, src, r)
                 : voDraw::AddBlendScaled32(dst, clip, x, y, level, src, r);
  }
}

}  // namespace

// Both vector forms: AVX2 (where the processor has it) and SSE2.
class WideAndNarrow : public FastPaths, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { ForceNarrowVectors(!GetParam()); }
  // The choice of vector form outlives the test, so it is put back here; GoogleTest runs TearDown
  // even after a failed ASSERT has left the test body.
  void TearDown() override { ForceNarrowVectors(false); }
};

// The parameter true is named Wide and false Narrow, so a failure's test name tells which vector
// form was asked for.
INSTANTIATE_TEST_SUITE_P(Vectors, WideAndNarrow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Wide" : "Narrow"; });

TEST_P(WideAndNarrow, StraightBlendersMatchTheFormula) {
  for (SurfaceFormat f : kFormats) {
    const bool b16 = f == SurfaceFormat::Rgb565;
    const PixelFormatInfo info = Info(f);
    for (int32_t trial = 0; trial < 400; ++trial) {
      // Each of the four operations gets 100 trials per format. A level is drawn for Half and Add
      // as well, though they take none.
      const Op op = static_cast<Op>(trial % 4);
      const float level = Level();
      // Rows from one pixel to a few wide vector blocks and a tail.
      TestSurfacePtr src = Random(Int(1, 90), Int(1, 12), f);
      TestSurfacePtr dst = Random(Int(1, 100), Int(1, 16), f);
      const int32_t sl = Int(0, src->width - 1), st = Int(0, src->height - 1);
      // The right and bottom edges may equal the left and top, so empty source rectangles occur
      // too; the blenders must still return 1 for them.
      const PixelRect sr{sl, st, Int(sl, src->width), Int(st, src->height)};
      const PixelRect clip = RandomClip(dst->width, dst->height);
      const int32_t x = Int(-20, dst->width), y = Int(-8, dst->height);
      // A copy of the whole destination, taken before the call and then changed by the formula.
      // Pixels outside the clip keep their old values in it, so a stray write fails the comparison
      // as well.
      std::vector<uint32_t> want = SurfacePixels(dst.get());
      // The clipping of the straight blenders, then every pixel by the formula.
      const PixelRect c = IntersectRects(clip, WholeSurface(dst.get()));
      int32_t w = sr.right - sr.left, h = sr.bottom - sr.top, sx = sr.left, sy = sr.top, dx = x, dy = y;
      // A cut at the left or top moves the source start by the same amount. With dx = -3, w = 10
      // and a clip of 0 to 5, w becomes 8, then 5, sx moves on by 3 and dx becomes 0. A block
      // wholly outside ends with w or h at 0 or below, and the loops do not run.
      if (dx + w > c.right) w = c.right - dx;
      if (dy + h > c.bottom) h = c.bottom - dy;
      if (dx < c.left) w -= c.left - dx, sx += c.left - dx, dx = c.left;
      if (dy < c.top) h -= c.top - dy, sy += c.top - dy, dy = c.top;
      for (int32_t row = 0; row < h; ++row)
        for (int32_t col = 0; col < w; ++col) {
          const uint32_t s = GetSurfacePixel(src.get(), sx + col, sy + row);
          uint32_t& d = want[static_cast<size_t>((dy + row) * dst->width + dx + col)];
          if (s != 0) d = Blend(info, b16, op, d, s, level);
        }
      ASSERT_EQ(CallStraight(op, b16, dst.get(), clip, x, y, level, src.get(), sr), 1);
      ASSERT_EQ(SurfacePixels(dst.get()), want) << "trial " << trial << " op " << static_cast<int>(op) << " level "
                                                << level << " bits " << (b16 ? 16 : 32);
    }
  }
}

TEST_P(WideAndNarrow, RotationsMatchTheFullScan) {
  for (SurfaceFormat f : kFormats) {
    const bool b16 = f == SurfaceFormat::Rgb565;
    const PixelFormatInfo info = Info(f);
    for (int32_t trial = 0; trial < 300; ++trial) {
      const int32_t kind = trial % 4;  // rotate, zoom, zoom alpha, zoom add
      const Op op = kind == 2 ? Op::Alpha : kind == 3 ? Op::AddScaled : Op::Copy;
      const float level = Level();
      const int32_t degrees = Int(0, 359);
      const float zooms[] = {1.0f, 0.8f, 2.0f, 0.3f, 1.7f, 1e-3f, 1e-30f};
      // The very small zooms test the division further down: with 1e-30 an offset of 0 stays 0,
      // while an offset of 1 becomes 1e30, truncates to INT32_MIN and is rejected.
      const float zoom = kind == 0 ? 1.0f : Int(0, 1) ? zooms[Int(0, 6)] : std::uniform_real_distribution<float>(0.1f, 3.0f)(rng);
      TestSurfacePtr src = Random(Int(1, 24), Int(1, 24), f);
      TestSurfacePtr dst = Random(Int(8, 48), Int(8, 48), f);
      const int32_t sl = Int(0, src->width - 1), st = Int(0, src->height - 1);
      const PixelRect sr{sl, st, Int(sl, src->width), Int(st, src->height)};
      const int32_t dl = Int(-16, dst->width), dt = Int(-16, dst->height);
      const PixelRect dr{dl, dt, dl + Int(0, 48), dt + Int(0, 48)};
      const PixelRect clip = RandomClip(dst->width, dst->height);
      std::vector<uint32_t> want = SurfacePixels(dst.get());
      // Every pixel of the destination rectangle, u and v from the formula.
      const PixelRect c = IntersectRects(clip, WholeSurface(dst.get()));
      const int64_t W = dr.right - dr.left, H = dr.bottom - dr.top;
      // The clip in coordinates of the destination rectangle, end excluded: with dr.left = -16 and
      // c.left = 0, the first visible column is 16.
      const int64_t cx0 = dr.left < c.left ? c.left - dr.left : 0, cx1 = c.right < dr.right ? c.right - dr.left : W;
      const int64_t cy0 = dr.top < c.top ? c.top - dr.top : 0, cy1 = c.bottom < dr.bottom ? c.bottom - dr.top : H;
      // The cosine is read as the sine 90 degrees further on, so the table is indexed up to 359 +
      // 90 = 449.
      const int64_t cs = SineTable360[degrees + 90], sn = SineTable360[degrees];
      const int64_t srcW = sr.right - sr.left, srcH = sr.bottom - sr.top;
      // Centres the source in the destination rectangle. The offset is negative when the source is
      // larger, and the shift rounds it down: a width of 5 for a source of 8 gives -3 >> 1 = -2,
      // where a division would give -1.
      const int64_t offX = (W - srcW) >> 1, offY = (H - srcH) >> 1;
      const bool zoomed = kind != 0;
      // Half the destination size, scaled by the zoom and truncated, is the pivot of the rotation.
      // At cs = 360 and sn = 0 the pivot terms vanish and u is just 360 * col.
      const int64_t hw = zoomed ? TruncToInt32(zoom * static_cast<float>(W >> 1)) : W >> 1;
      const int64_t hh = zoomed ? TruncToInt32(zoom * static_cast<float>(H >> 1)) : H >> 1;
      if (cx1 >= cx0 && cy1 >= cy0)
        for (int64_t row = 0; row < H; ++row)
          for (int64_t col = 0; col < W; ++col) {
            const int64_t u = (360 - cs) * hw + sn * hh + col * cs - row * sn;
            const int64_t v = (360 - cs) * hh - sn * hw + col * sn + row * cs;
            // Division truncates towards zero, so u = -200 gives 0 and not -1. The fast paths must
            // agree on this for pixels just outside the source's edge.
            int64_t su = u / 360 - offX, sv = v / 360 - offY;
            if (zoomed) {
              // A second truncation towards zero: su = -1 at zoom 2 gives -0.5 and then 0, which
              // is inside the source. The range test must therefore come after this step.
              su = TruncToInt32(static_cast<float>(su) / zoom);
              sv = TruncToInt32(static_cast<float>(sv) / zoom);
            }
            if (su < 0 || su >= srcW || sv < 0 || sv >= srcH || col < cx0 || col >= cx1 || row < cy0 || row >= cy1)
              continue;
            const uint32_t s = GetSurfacePixel(src.get(), sr.left + int32_t(su), sr.top + int32_t(sv));
            uint32_t& d = want[static_cast<size_t>((dr.top + row) * dst->width + dr.left + col)];
            if (s != 0) d = Blend(info, b16, op, d, s, level);
          }
      int32_t result = 0;
      Surface* D = dst.get();
      Surface* S = src.get();
      switch (kind) {
        case 0: result = b16 ? voDraw::RotateBlit16(D, clip, dr, degrees, S, sr) : voDraw::RotateBlit32(D, clip, dr, degrees, S, sr); break;
        case 1:
          result = b16 ? voDraw::RotateZoomBlit16(D, clip, dr, degrees, zoom, S, sr)
                       : voDraw::RotateZoomBlit32(D, clip, dr, degrees, zoom, S, sr);
          break;
        case 2:
          result = b16 ? voDraw::RotateZoomAlphaBlend16(D, clip, dr, degrees, zoom, level, S, sr)
                       : voDraw::RotateZoomAlphaBlend32(D, clip, dr, degrees, zoom, level, S, sr);
          break;
        default:
          result = b16 ? voDraw::RotateZoomAddBlend16(D, clip, dr, degrees, zoom, level, S, sr)
                       : voDraw::RotateZoomAddBlend32(D, clip, dr, degrees, zoom, level, S, sr);
      }
      ASSERT_EQ(result, 1);
      ASSERT_EQ(SurfacePixels(dst.get()), want) << "trial " << trial << " kind " << kind << " degrees " << degrees
                                                << " zoom " << zoom << " bits " << (b16 ? 16 : 32);
    }
  }
}

TEST_F(FastPaths, BlitsMatchThePixelCopy) {
  for (SurfaceFormat f : kFormats) {
    for (int32_t trial = 0; trial < 300; ++trial) {
      const bool keyed = trial % 2 == 0;
      // With keyed taken from trial % 2, every tenth trial is a keyed copy within one surface, and
      // the trials halfway between are unkeyed ones.
      const bool within = trial % 5 == 0;  // a copy inside one surface, possibly overlapping
      // Rows of up to 100 pixels: the vector row copy and its tail.
      TestSurfacePtr src = Random(Int(1, 100), Int(1, 12), f);
      TestSurfacePtr other = Random(Int(1, 110), Int(1, 16), f);
      Surface* dst = within ? src.get() : other.get();
      // Keys of the pixel values that occur, so that keyed pixels are common.
      SetSurfaceColorKey(src.get(), Int(0, 1) ? 0 : GetSurfacePixel(src.get(), 0, 0));
      const int32_t sl = Int(0, src->width - 1), st = Int(0, src->height - 1);
      const PixelRect sr{sl, st, Int(sl + 1, src->width), Int(st + 1, src->height)};
      const int32_t w = sr.right - sr.left, h = sr.bottom - sr.top;
      // The blit is given no clip, so rectangles that do not fit are passed over. This also keeps
      // the ranges of the position draws below from being inverted.
      if (w > dst->width || h > dst->height) continue;
      // Within one surface, half of the copies stay on their own rows, so that source and
      // destination can overlap sideways in the same row.
      const int32_t x = Int(0, dst->width - w), y = within ? (Int(0, 1) ? sr.top : Int(0, dst->height - h)) : Int(0, dst->height - h);
      // The source as it was before the blit. The expected pixels come from this copy, so an
      // overlapping blit must act as if the whole source had been read first.
      const std::vector<uint32_t> before = SurfacePixels(src.get());
      std::vector<uint32_t> want = SurfacePixels(dst);
      const uint32_t bits = FormatColorBits(f), key = src->colorKey & bits;
      for (int32_t row = 0; row < h; ++row)
        for (int32_t col = 0; col < w; ++col) {
          const uint32_t p = before[static_cast<size_t>((sr.top + row) * src->width + sr.left + col)];
          // The key is compared on the colour bits alone, but a pixel that passes is copied whole,
          // with any bits outside them.
          if (keyed && (p & bits) == key) continue;
          want[static_cast<size_t>((y + row) * dst->width + x + col)] = p;
        }
      ASSERT_EQ(BlitSurface(dst, x, y, src.get(), sr, keyed), kSurfaceOk);
      ASSERT_EQ(SurfacePixels(dst), want) << "trial " << trial;
    }
  }
}

namespace {

using Points = std::set<std::pair<int64_t, int64_t>>;

// The whole midpoint walk with every pixel tested against the clip.
Points ReferenceEllipse(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const PixelRect& clip) {
  Points p;
  const int64_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  int64_t rx = std::llabs(x2 - x1) / 2, ry = std::llabs(y2 - y1) / 2;
  // The radius shrinks by one, however far the outline reaches past the clip. With clip.right =
  // 64, cx = 40 and rx = 24, the outermost column 64 becomes 63.
  if (cx + rx >= clip.right) --rx;
  if (rx <= 0) return p;
  if (cy + ry >= clip.bottom) --ry;
  if (ry <= 0) return p;
  auto plot = [&](int64_t x, int64_t y) {
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) p.emplace(x, y);
  };
  const bool wide = ry < rx;
  // The walk follows a circle of the larger radius and scales the other axis by small / big,
  // truncating. Equal radii take the branch that is not wide.
  const int64_t big = wide ? rx : ry, small = wide ? ry : rx;
  int64_t m = 0, r = big, d = big;
  while (true) {
    const int64_t ms = m * small / big, rs = r * small / big;
    if (wide) {
      plot(cx + r, cy + ms), plot(cx - r, cy + ms), plot(cx + r, cy - ms), plot(cx - r, cy - ms);
      plot(cx + m, cy + rs), plot(cx - m, cy + rs), plot(cx + m, cy - rs), plot(cx - m, cy - rs);
    } else {
      plot(cx + rs, cy + m), plot(cx - rs, cy + m), plot(cx + rs, cy - m), plot(cx - rs, cy - m);
      plot(cx + ms, cy + r), plot(cx - ms, cy + r), plot(cx + ms, cy - r), plot(cx - ms, cy - r);
    }
    // The step uses m before its increment and r before its decrement. For big = 5 the pairs (r,
    // m) are (5,0), (5,1), (5,2), (5,3) and (4,4); then m = 5 passes r = 3 and the walk ends.
    d += 1 - 2 * m;
    ++m;
    if (d < 0) d += 2 * r - 2, --r;
    if (m > r) break;
  }
  return p;
}

}  // namespace

TEST_F(FastPaths, EllipsesWalkOnlyTheVisiblePartWithTheSamePixels) {
  // The drawing functions work on these globals, so they are saved here and put back at the end,
  // before anything could use a RenderTarget whose surface is gone.
  const PixelRect savedClip = ClipRect;
  Surface* savedTarget = RenderTarget;
  const PixelFormatInfo savedFormat = PixelFormat;
  for (SurfaceFormat f : kFormats) {
    PixelFormat = Info(f);
    TestSurfacePtr target = MakeSurface(64, 48, f);
    RenderTarget = target.get();
    for (int32_t trial = 0; trial < 300; ++trial) {
      // Cleared for each trial, so that any pixel that is not 0 afterwards was drawn by this
      // ellipse.
      FillSurface(target.get(), nullptr, 0);
      const PixelRect clip = RandomClip(64, 48);
      ClipRect = clip;
      // Radii from a few pixels to far past the surface (solved walks).
      const int32_t reach = trial % 3 == 0 ? 20 : trial % 3 == 1 ? 3000 : 40000;
      const int32_t cxr = Int(-reach, 64 + reach), cyr = Int(-reach, 48 + reach);
      const int32_t rx = Int(1, reach), ry = Int(0, 2) == 0 ? Int(1, 4) : Int(1, reach);
      // The extra 0 or 1 gives boxes of odd size too, where the halving for centre and radius has
      // to truncate.
      const int32_t x1 = cxr - rx, y1 = cyr - ry, x2 = cxr + rx + Int(0, 1), y2 = cyr + ry + Int(0, 1);
      ASSERT_EQ(f == SurfaceFormat::Rgb565 ? voDraw::LockScreen16() : voDraw::LockScreen32(), 1);
      const int32_t drawn = f == SurfaceFormat::Rgb565 ? voDraw::DrawEllipse16(x1, y1, x2, y2, 0xFFFFFF, 1)
                                                      : voDraw::DrawEllipse32(x1, y1, x2, y2, 0xFFFFFF, 1);
      voDraw::UnlockScreen();
      const PixelRect c = IntersectRects(clip, WholeSurface(target.get()));
      const Points want = ReferenceEllipse(x1, y1, x2, y2, c);
      Points got;
      for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
          if (GetSurfacePixel(target.get(), x, y) != 0) got.emplace(x, y);
      // The return value is checked only when some pixel is visible; for an ellipse wholly outside
      // the clip, only the untouched surface counts.
      if (!want.empty()) {
        EXPECT_EQ(drawn, 1) << trial;
      }
      ASSERT_EQ(got, want) << "trial " << trial << " box " << x1 << "," << y1 << " " << x2 << "," << y2;
    }
  }
  ClipRect = savedClip;
  RenderTarget = savedTarget;
  PixelFormat = savedFormat;
}

TEST_F(FastPaths, AFarEllipseCostsOnlyItsVisiblePart) {
  const PixelRect savedClip = ClipRect;
  Surface* savedTarget = RenderTarget;
  const PixelFormatInfo savedFormat = PixelFormat;
  PixelFormat = Info(SurfaceFormat::Xrgb8888);
  TestSurfacePtr target = MakeSurface(64, 48, SurfaceFormat::Xrgb8888);
  RenderTarget = target.get();
  ClipRect = WholeSurface(target.get());
  // A radius of 3e8 whose outline passes through the surface: the full walk
  // would take some 2e8 steps.
  ASSERT_EQ(voDraw::LockScreen32(), 1);
  // The box gives cx = -299999970 and rx = 300000000, so the rightmost point of the outline is at
  // column 30, and cy = 20 puts it in row 20. That is why column 30 is counted below.
  EXPECT_EQ(voDraw::DrawEllipse32(-600000000 + 30, -300000000 + 20, 30, 300000000 + 20, 0xFFFFFF, 1), 1);
  voDraw::UnlockScreen();
  int32_t count = 0;
  for (int32_t y = 0; y < 48; ++y) count += GetSurfacePixel(target.get(), 30, y) != 0;
  EXPECT_GT(count, 0);
  ClipRect = savedClip;
  RenderTarget = savedTarget;
  PixelFormat = savedFormat;
}
