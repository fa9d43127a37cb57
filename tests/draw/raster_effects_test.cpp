#include "draw/raster_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "common/random.h"
#include "draw/blend_surfaces.h"
#include "draw/clip_rect.h"
#include "draw/screen.h"
#include "shell/engine_state.h"
#include "system/system_state.h"

namespace {

constexpr SurfaceFormat k16 = SurfaceFormat::Rgb565;
constexpr SurfaceFormat k32 = SurfaceFormat::Xrgb8888;

// Source pixel (x, y) holds Code(x, y), so every drawn pixel names its source.
uint32_t Code(int32_t x, int32_t y) { return static_cast<uint32_t>(0x100 * (y + 1) + x + 1); }

TestSurfacePtr Coded(int32_t w, int32_t h, SurfaceFormat f = k32) {
  TestSurfacePtr s = MakeSurface(w, h, f);
  PaintSurface(s.get(), Code);
  return s;
}

std::vector<uint32_t> RowOf(const Surface* s, int32_t y) {
  std::vector<uint32_t> out;
  for (int32_t x = 0; x < s->width; ++x) out.push_back(GetSurfacePixel(s, x, y));
  return out;
}

// Destination row as it looks when source row `row` (w wide) lies at x, else 0.
std::vector<uint32_t> RowAt(int32_t dstWidth, int64_t x, int32_t row, int32_t w) {
  std::vector<uint32_t> out(dstWidth, 0);
  for (int64_t i = 0; i < w; ++i)
    if (x + i >= 0 && x + i < dstWidth) out[x + i] = Code(static_cast<int32_t>(i), row);
  return out;
}

class RasterEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    phases_ = RasterPhases{};
  }
  void TearDown() override { ResetEngineState(); }
  // A destination surface that is also the whole clip.
  TestSurfacePtr Target(int32_t w, int32_t h, SurfaceFormat f = k32, uint32_t fill = 0) {
    TestSurfacePtr s = MakeSurface(w, h, f, fill);
    ClipRect = {0, 0, w, h};
    return s;
  }
  // The next n random numbers, without consuming them.
  static std::vector<int32_t> PeekRandom(int32_t n) {
    const uint32_t state = RandomState();
    std::vector<int32_t> out;
    for (int32_t i = 0; i < n; ++i) out.push_back(DrawRandom());
    SeedRandom(state);
    return out;
  }
  PixelRect savedClip_{};
  Surface* savedTarget_ = nullptr;
  int32_t savedW_ = 0, savedH_ = 0;
  float savedDelta_ = 0;
  uint32_t savedRandom_ = 0;
  RasterPhases phases_{};
};

TEST_F(RasterEffects, RowRepeatDrawsEveryNthRowNTimes) {
  TestSurfacePtr src = Coded(4, 10);
  TestSurfacePtr dst = Target(4, 16);
  voDraw::BlitRowRepeat(dst.get(), 0, 0, 3, src.get(), {0, 0, 4, 10});
  // Rows 0, 3, 6 and 9, three times each: the last band is full height too.
  for (int32_t y = 0; y < 16; ++y)
    EXPECT_EQ(RowOf(dst.get(), y), y < 12 ? RowAt(4, 0, y / 3 * 3, 4) : std::vector<uint32_t>(4, 0)) << y;
}

TEST_F(RasterEffects, RowRepeatStopsAtTheClipBottom) {
  TestSurfacePtr src = Coded(4, 10);
  TestSurfacePtr dst = Target(4, 8);
  ClipRect = {0, 2, 4, 5};
  // A band two thousand million rows high ends at the clip; rows above it are skipped.
  voDraw::BlitRowRepeat(dst.get(), 0, -1000, INT32_MAX, src.get(), {0, 0, 4, 10});
  for (int32_t y = 0; y < 8; ++y)
    EXPECT_EQ(RowOf(dst.get(), y), y >= 2 && y < 5 ? RowAt(4, 0, 0, 4) : std::vector<uint32_t>(4, 0)) << y;
  // n below 1 counts as 1: a plain copy.
  TestSurfacePtr copy = Target(4, 10);
  voDraw::BlitRowRepeat(copy.get(), 0, 0, -3, src.get(), {0, 0, 4, 10});
  EXPECT_EQ(SurfacePixels(copy.get()), SurfacePixels(src.get()));
}

TEST_F(RasterEffects, ScanlinesEveryNthRow) {
  TestSurfacePtr src = Coded(3, 10);
  TestSurfacePtr dst = Target(3, 10);
  voDraw::BlitScanlines(dst.get(), 0, 0, 2, src.get(), {0, 0, 3, 10});
  for (int32_t y = 0; y < 10; ++y)
    EXPECT_EQ(RowOf(dst.get(), y), y % 2 == 0 && y > 0 ? RowAt(3, 0, y, 3) : std::vector<uint32_t>(3, 0)) << y;
  // n = 0 draws nothing.
  TestSurfacePtr none = Target(3, 10);
  voDraw::BlitScanlines(none.get(), 0, 0, 0, src.get(), {0, 0, 3, 10});
  EXPECT_EQ(SurfacePixels(none.get()), std::vector<uint32_t>(30, 0));
}

TEST_F(RasterEffects, ScanlinesWithRandomGaps) {
  TestSurfacePtr src = Coded(2, 40);
  TestSurfacePtr dst = Target(2, 40);
  // The rows to expect: gaps of rand() % n + 1 from row 0 until the bottom is passed.
  const std::vector<int32_t> numbers = PeekRandom(40);
  std::vector<bool> drawn(40, false);
  int32_t row = 0;
  size_t used = 0;
  for (;;) {
    row += numbers[used++] % -4 + 1;
    if (row >= 40) break;
    drawn[row] = true;
  }
  voDraw::BlitScanlines(dst.get(), 0, 0, -4, src.get(), {0, 0, 2, 40});
  for (int32_t y = 0; y < 40; ++y)
    EXPECT_EQ(RowOf(dst.get(), y), drawn[y] ? RowAt(2, 0, y, 2) : std::vector<uint32_t>(2, 0)) << y;
  // Exactly the numbers the rows took were drawn from the generator.
  SeedRandom(1);
  for (size_t i = 0; i < used; ++i) DrawRandom();
  const uint32_t expectedState = RandomState();
  SeedRandom(1);
  voDraw::BlitScanlines(Target(2, 40).get(), 0, 0, -4, src.get(), {0, 0, 2, 40});
  EXPECT_EQ(RandomState(), expectedState);
  // The most negative n is no overflow.
  voDraw::BlitScanlines(dst.get(), 0, 0, INT32_MIN, src.get(), {0, 0, 2, 40});
}

TEST_F(RasterEffects, JitterShiftsEachRowByARandomOffset) {
  TestSurfacePtr src = Coded(4, 6);
  TestSurfacePtr unmoved = Target(12, 6);
  voDraw::BlitRowJitter(unmoved.get(), 4, 0, 0, src.get(), {0, 0, 4, 6});
  for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(RowOf(unmoved.get(), y), RowAt(12, 4, y, 4));
  EXPECT_EQ(RandomState(), 1u);  // n <= 0 draws no number

  TestSurfacePtr dst = Target(12, 6);
  const std::vector<int32_t> numbers = PeekRandom(6);
  voDraw::BlitRowJitter(dst.get(), 4, 0, 3, src.get(), {0, 0, 4, 6});
  for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(RowOf(dst.get(), y), RowAt(12, 4 + numbers[y] % 6 - 3, y, 4)) << y;

  // A range of 2n beyond 32 bits: every row lands far to the left, nothing shows.
  TestSurfacePtr far = Target(12, 6);
  voDraw::BlitRowJitter(far.get(), 4, 0, INT32_MAX, src.get(), {0, 0, 4, 6});
  EXPECT_EQ(SurfacePixels(far.get()), std::vector<uint32_t>(72, 0));
}

TEST_F(RasterEffects, WaveOffsetsFollowTheCosine) {
  TestSurfacePtr src = Coded(2, 100);
  TestSurfacePtr dst = Target(40, 100);
  FrameDeltaSeconds = 0.5f;
  DrawWaveRows(dst.get(), 15, 0, 10, 0, 90.0f, src.get(), {0, 0, 2, 100}, phases_, FrameDeltaSeconds, 0);
  EXPECT_EQ(RowOf(dst.get(), 0), RowAt(40, 25, 0, 2));   // cos 0 = 1
  EXPECT_EQ(RowOf(dst.get(), 60), RowAt(40, 20, 60, 2));  // cos 60 = 0.5
  EXPECT_EQ(RowOf(dst.get(), 90), RowAt(40, 15, 90, 2));  // cos 90 ~ 0
  EXPECT_FLOAT_EQ(phases_.wavePhase, 45.0f);

  // Period 30 and phase 45.9 (truncated to 45): row 59 has k = 1, cos 46 degrees.
  TestSurfacePtr slow = Target(40, 100);
  phases_.wavePhase = 45.9f;
  DrawWaveRows(slow.get(), 15, 0, 10, 30, 0.0f, src.get(), {0, 0, 2, 100}, phases_, FrameDeltaSeconds, 0);
  const int32_t expected = static_cast<int32_t>(10 * std::cos(46 * std::numbers::pi / 180));
  EXPECT_EQ(RowOf(slow.get(), 59), RowAt(40, 15 + expected, 59, 2));
}

TEST_F(RasterEffects, WaveOfAmplitudeZeroStillAdvancesAndWraps) {
  TestSurfacePtr src = Coded(3, 4);
  TestSurfacePtr dst = Target(3, 4);
  FrameDeltaSeconds = 1.0f / 60.0f;
  for (int32_t frame = 0; frame < 60; ++frame)
    DrawWaveRows(dst.get(), 0, 0, 0, 0, 90.0f, src.get(), {0, 0, 3, 4}, phases_, FrameDeltaSeconds, 0);
  EXPECT_EQ(SurfacePixels(dst.get()), SurfacePixels(src.get()));
  EXPECT_NEAR(phases_.wavePhase, 90.0f, 0.01f);
  phases_.wavePhase = 359.0f;
  DrawWaveRows(dst.get(), 0, 0, 0, 0, 90.0f, src.get(), {0, 0, 3, 4}, phases_, FrameDeltaSeconds, 0);
  EXPECT_NEAR(phases_.wavePhase, 0.5f, 0.01f);
  // A negative speed decreases the phase without wrapping.
  phases_.wavePhase = 0.0f;
  DrawWaveRows(dst.get(), 0, 0, 0, 0, -60.0f, src.get(), {0, 0, 3, 4}, phases_, FrameDeltaSeconds, 0);
  EXPECT_NEAR(phases_.wavePhase, -1.0f, 0.001f);
}

TEST_F(RasterEffects, AlternatingWaveFlipsTheSignEveryRow) {
  TestSurfacePtr src = Coded(2, 3);
  TestSurfacePtr dst = Target(20, 3);
  phases_.waveSign = 1;
  // Period 100: every row has k = 0, offset 5 before the sign.
  DrawWaveRows(dst.get(), 8, 0, 5, 100, 0.0f, src.get(), {0, 0, 2, 3}, phases_, FrameDeltaSeconds, 1);
  EXPECT_EQ(RowOf(dst.get(), 0), RowAt(20, 13, 0, 2));
  EXPECT_EQ(RowOf(dst.get(), 1), RowAt(20, 3, 1, 2));
  EXPECT_EQ(RowOf(dst.get(), 2), RowAt(20, 13, 2, 2));
  // Three rows: the next frame starts with the other sign.
  EXPECT_EQ(phases_.waveSign, -1);
  // A sign word from the data that cannot be negated in 32 bits does not overflow.
  phases_.waveSign = INT32_MIN;
  DrawWaveRows(dst.get(), 8, 0, 5, 100, 0.0f, src.get(), {0, 0, 2, 3}, phases_, FrameDeltaSeconds, 1);
  EXPECT_EQ(phases_.waveSign, INT32_MIN);
}

TEST_F(RasterEffects, WrappedWaveAndNoiseRotateTheRow) {
  TestSurfacePtr src = Coded(8, 1);
  // The rectangle's own columns, as the row rotated left by k pixels shows them.
  auto Rotated = [](int32_t k) {
    std::vector<uint32_t> out(16, 0);
    for (int32_t i = 0; i < 8; ++i) out[4 + i] = Code(((i + k) % 8 + 8) % 8, 0);
    return out;
  };
  for (int32_t amplitude : {-3, 3, 0}) {
    TestSurfacePtr dst = Target(16, 1);
    ClipRect = {4, 0, 12, 1};
    // Row 0, phase 0: the offset is the amplitude itself.
    DrawWaveRowsWrap(dst.get(), 4, 0, amplitude, 0, 0.0f, src.get(), {0, 0, 8, 1}, phases_, FrameDeltaSeconds, 0);
    EXPECT_EQ(RowOf(dst.get(), 0), Rotated(-amplitude)) << amplitude;
  }
  // Without a clip the moved row overhangs on one side only.
  TestSurfacePtr open = Target(16, 1);
  DrawWaveRowsWrap(open.get(), 4, 0, 3, 0, 0.0f, src.get(), {0, 0, 8, 1}, phases_, FrameDeltaSeconds, 0);
  std::vector<uint32_t> expected = Rotated(-3);
  for (int32_t i = 12; i < 15; ++i) expected[i] = Code(i - 7, 0);
  EXPECT_EQ(RowOf(open.get(), 0), expected);

  TestSurfacePtr noisy = Target(16, 1);
  ClipRect = {4, 0, 12, 1};
  const int32_t m = PeekRandom(1)[0] % 10 - 5;
  DrawNoiseRowsWrap(noisy.get(), 4, 0, 5, src.get(), {0, 0, 8, 1});
  EXPECT_EQ(RowOf(noisy.get(), 0), Rotated(-m));
  TestSurfacePtr still = Target(16, 1);
  DrawNoiseRowsWrap(still.get(), 4, 0, 0, src.get(), {0, 0, 8, 1});
  EXPECT_EQ(RowOf(still.get(), 0), RowAt(16, 4, 0, 8));
}

TEST_F(RasterEffects, VerticalWaveStretchesAndSquashesRows) {
  TestSurfacePtr src = Coded(2, 5);
  SetSurfaceColorKey(src.get(), Code(0, 4));  // opaque blits ignore the key
  TestSurfacePtr dst = Target(2, 8);
  FrameDeltaSeconds = 1.0f;
  // H 5, half 2, period 4: targets 4, 2, 0, 1, 4 for rows 0..4.
  DrawVWaveRows(dst.get(), 0, 0, 0, 2.0f, src.get(), {0, 0, 2, 5}, phases_, FrameDeltaSeconds);
  const int32_t shown[5] = {0, 3, 4, 4, 4};
  for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(RowOf(dst.get(), y), RowAt(2, 0, shown[y], 2)) << y;
  EXPECT_EQ(RowOf(dst.get(), 5), std::vector<uint32_t>(2, 0));
  // Direction 0 runs backward and wraps by H once; other directions forward.
  EXPECT_FLOAT_EQ(phases_.wavePhase, 3.0f);
  DrawVWaveRows(dst.get(), 0, 0, 1, 3.0f, src.get(), {0, 0, 2, 5}, phases_, FrameDeltaSeconds);
  EXPECT_FLOAT_EQ(phases_.wavePhase, 1.0f);
}

TEST_F(RasterEffects, VerticalWaveOfOneRowDrawsItOnce) {
  TestSurfacePtr src = Coded(3, 4);
  TestSurfacePtr dst = Target(3, 4);
  DrawVWaveRows(dst.get(), 0, 1, 0, 0.0f, src.get(), {0, 2, 3, 3}, phases_, FrameDeltaSeconds);
  for (int32_t y = 0; y < 4; ++y)
    EXPECT_EQ(RowOf(dst.get(), y), y == 1 ? RowAt(3, 0, 2, 3) : std::vector<uint32_t>(3, 0)) << y;
  // A phase that is not a number draws nothing and does not run away.
  TestSurfacePtr other = Target(3, 4);
  phases_.wavePhase = std::numeric_limits<float>::quiet_NaN();
  DrawVWaveRows(other.get(), 0, 0, 1, 0.0f, src.get(), {0, 0, 3, 4}, phases_, FrameDeltaSeconds);
  EXPECT_EQ(SurfacePixels(other.get()), std::vector<uint32_t>(12, 0));
}

TEST_F(RasterEffects, RefusedSourceRectanglesDrawNothingAndKeepState) {
  TestSurfacePtr src = Coded(4, 4);
  TestSurfacePtr dst = Target(8, 8);
  phases_.wavePhase = 7.0f;
  phases_.scrollX = -1.0f;
  FrameDeltaSeconds = 1.0f;
  const PixelRect bad[] = {{-1, 0, 4, 4}, {0, 0, 5, 4}, {0, 0, 4, 5}, {0, -2, 4, 4}, {INT32_MIN, 0, INT32_MAX, 1}};
  for (const PixelRect& r : bad) {
    voDraw::BlitRowRepeat(dst.get(), 0, 0, 2, src.get(), r);
    voDraw::BlitScanlines(dst.get(), 0, 0, -2, src.get(), r);
    voDraw::BlitRowJitter(dst.get(), 0, 0, 2, src.get(), r);
    DrawWaveRows(dst.get(), 0, 0, 3, 0, 10.0f, src.get(), r, phases_, FrameDeltaSeconds, 1);
    DrawWaveRowsWrap(dst.get(), 0, 0, 3, 0, 10.0f, src.get(), r, phases_, FrameDeltaSeconds, 1);
    DrawNoiseRowsWrap(dst.get(), 0, 0, 2, src.get(), r);
    DrawVWaveRows(dst.get(), 0, 0, 1, 10.0f, src.get(), r, phases_, FrameDeltaSeconds);
    DrawTileScroll(dst.get(), 5.0f, 5.0f, 0, 0, src.get(), r, phases_, FrameDeltaSeconds, nullptr);
    DrawTileScrollScreen(dst.get(), 5.0f, 5.0f, 0, 0, src.get(), r, phases_, FrameDeltaSeconds, nullptr);
  }
  EXPECT_EQ(SurfacePixels(dst.get()), std::vector<uint32_t>(64, 0));
  EXPECT_EQ(RandomState(), 1u);
  EXPECT_EQ(phases_.wavePhase, 7.0f);
  EXPECT_EQ(phases_.scrollX, -1.0f);
  EXPECT_EQ(phases_.waveSign, 0);
  // A wrapped part reaching outside the image is refused by itself (here nothing is on show).
  DrawWaveRowsWrap(dst.get(), 0, 0, -100, 0, 0.0f, src.get(), {0, 0, 4, 1}, phases_, FrameDeltaSeconds, 0);
  // Empty slots draw nothing through the slot forms.
  RenderTarget = dst.get();
  voDraw::BlitRowRepeat(0, 0, 1, 1000, 0, 0, 4, 4);
  DrawWaveRows(0, 0, 1, 0, 1.0f, 1000, 0, 0, 4, 4, phases_, FrameDeltaSeconds, 0);
  DrawTileScroll(1.0f, 1.0f, 0, 0, 1000, 0, 0, 4, 4, phases_, FrameDeltaSeconds);
  EXPECT_EQ(SurfacePixels(dst.get()), std::vector<uint32_t>(64, 0));
}

// Tile pixel seen at destination (X, Y) for tile offsets (ox, oy).
uint32_t TileAt(int32_t X, int32_t Y, int32_t ox, int32_t oy, int32_t tw, int32_t th) {
  return Code(((X - ox) % tw + tw) % tw, ((Y - oy) % th + th) % th);
}

TEST_F(RasterEffects, TileScrollFillsTheScreen) {
  ScreenWidth = 96;
  ScreenHeight = 80;
  TestSurfacePtr src = Coded(40, 40);
  TestSurfacePtr dst = Target(96, 80);
  // Offset 3 + phase 0: ox = 3 % 40 - 40.
  DrawTileScroll(dst.get(), 0, 0, 3.0f, 0.0f, src.get(), {0, 0, 40, 40}, phases_, FrameDeltaSeconds, nullptr);
  for (int32_t Y = 0; Y < 80; Y += 7)
    for (int32_t X = 0; X < 96; ++X) ASSERT_EQ(GetSurfacePixel(dst.get(), X, Y), TileAt(X, Y, -37, -40, 40, 40));
}

TEST_F(RasterEffects, SmallTilesAreCombinedInTheScratchSurface) {
  ScreenWidth = 64;
  ScreenHeight = 48;
  // A 10 x 40 tile at (2, 0) of the image builds a 40 x 40 big tile (i = 4, j = 1).
  EXPECT_EQ(BigTileSide(10), 40);
  EXPECT_EQ(BigTileSide(40), 40);
  EXPECT_EQ(BigTileSide(7), 35);
  EXPECT_EQ(BigTileSide(1), 32);
  TestSurfacePtr src = MakeSurface(12, 40, k16);
  PaintSurface(src.get(), [](int32_t x, int32_t y) { return static_cast<uint32_t>(1 + x + 12 * y); });
  // Source pixels equal to the key stay out, in the big tile as in the small one.
  const uint32_t key = 1 + 5 + 12 * 3;
  SetSurfaceColorKey(src.get(), key);
  TestSurfacePtr scratch = MakeSurface(64, 64, k16);
  TestSurfacePtr dst = Target(64, 48, k16, 0xFFFF);
  phases_.scrollX = -4.5f;  // -4.5 + 21 = 16.5: ox = 16 % 10 - 10 = -4
  phases_.scrollY = 0.0f;
  DrawTileScroll(dst.get(), 0, 0, 21.0f, 0.0f, src.get(), {2, 0, 12, 40}, phases_, FrameDeltaSeconds, scratch.get());
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x)
      ASSERT_EQ(GetSurfacePixel(scratch.get(), x, y), static_cast<uint32_t>(1 + 2 + x % 10 + 12 * y));
  for (int32_t Y = 0; Y < 48; ++Y)
    for (int32_t X = 0; X < 64; ++X) {
      const int32_t tx = ((X + 4) % 10), ty = (Y + 40) % 40;
      const uint32_t value = 1 + 2 + tx + 12 * ty;
      ASSERT_EQ(GetSurfacePixel(dst.get(), X, Y), value == key ? 0xFFFFu : value) << X << "," << Y;
    }
  // The screen form copies opaquely, key pixels included.
  TestSurfacePtr work = Target(64, 48, k16, 0xFFFF);
  DrawTileScrollScreen(work.get(), 0, 0, 21.0f, 0.0f, src.get(), {2, 0, 12, 40}, phases_, FrameDeltaSeconds, scratch.get());
  EXPECT_EQ(GetSurfacePixel(work.get(), 9, 3), key);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 9, 3), 0xFFFFu);
  // Without a scratch surface big enough the big tiles draw nothing.
  TestSurfacePtr bare = Target(64, 48, k16);
  TestSurfacePtr tiny = MakeSurface(16, 16, k16);
  DrawTileScroll(bare.get(), 0, 0, 0, 0, src.get(), {2, 0, 12, 40}, phases_, FrameDeltaSeconds, tiny.get());
  EXPECT_EQ(SurfacePixels(bare.get()), std::vector<uint32_t>(64 * 48, 0));
}

TEST_F(RasterEffects, TileScrollPhases) {
  ScreenWidth = 32;
  ScreenHeight = 32;
  TestSurfacePtr src = Coded(40, 40);
  TestSurfacePtr dst = Target(32, 32);
  FrameDeltaSeconds = 1.0f;
  DrawTileScroll(dst.get(), -5.0f, 7.0f, 0, 0, src.get(), {0, 0, 40, 40}, phases_, FrameDeltaSeconds, nullptr);
  EXPECT_FLOAT_EQ(phases_.scrollX, -5.0f);
  EXPECT_FLOAT_EQ(phases_.scrollY, -33.0f);  // 7 > 0: one tile height back
  DrawTileScroll(dst.get(), -40.0f, 0.0f, 0, 0, src.get(), {0, 0, 40, 40}, phases_, FrameDeltaSeconds, nullptr);
  EXPECT_FLOAT_EQ(phases_.scrollX, -5.0f);  // -45 < -40: one tile width on
  // A tile of width 0 draws nothing and keeps the phases.
  TestSurfacePtr none = Target(32, 32);
  DrawTileScroll(none.get(), 9.0f, 9.0f, 0, 0, src.get(), {5, 0, 5, 40}, phases_, FrameDeltaSeconds, nullptr);
  EXPECT_EQ(SurfacePixels(none.get()), std::vector<uint32_t>(32 * 32, 0));
  EXPECT_FLOAT_EQ(phases_.scrollX, -5.0f);
  EXPECT_FLOAT_EQ(phases_.scrollY, -33.0f);
  // A phase that is not a number still tiles (from INT32_MIN) without overflow.
  phases_.scrollX = std::numeric_limits<float>::quiet_NaN();
  DrawTileScroll(none.get(), 0, 0, 0, 0, src.get(), {0, 0, 40, 40}, phases_, FrameDeltaSeconds, nullptr);
}

TEST_F(RasterEffects, TileScratchGrowsAndFollowsTheFormat) {
  Surface* a = RasterTileScratch(40, 10, k16);
  ASSERT_NE(a, nullptr);
  EXPECT_GE(a->width, 40);
  EXPECT_GE(a->height, 10);
  EXPECT_EQ(RasterTileScratch(30, 30, k16), a);
  Surface* b = RasterTileScratch(200, 63, k16);
  ASSERT_NE(b, nullptr);
  EXPECT_GE(b->width, 200);
  EXPECT_GE(b->height, 64);
  Surface* c = RasterTileScratch(10, 10, k32);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->format, k32);
  MarkSurfaceLost(c);
  EXPECT_FALSE(IsSurfaceLost(RasterTileScratch(10, 10, k32)));
}

}  // namespace
