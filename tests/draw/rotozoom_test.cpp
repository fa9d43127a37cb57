/*
 * Checks rotated, zoomed and blended blits pixel by pixel, in 16-bit and 32-bit formats. Most
 * tests number the source pixels, so that a destination value tells which source pixel was
 * sampled, and compare it with an inverse mapping worked out by hand. The angles go through the
 * shared sine table, which the fixture fills before a test body runs. A return of 1 means the call
 * was accepted, even when it drew nothing, while 0 means it failed.
 */
#include "draw/rotozoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw/blend_surfaces.h"
#include "draw/clip_rect.h"
#include "draw/screen.h"
#include "draw/sine_table.h"

namespace {

constexpr SurfaceFormat k16 = SurfaceFormat::Rgb565;
constexpr SurfaceFormat k32 = SurfaceFormat::Xrgb8888;

// Source pixel (x, y) of a w-wide picture holds 1 + x + w * y, so that every
// drawn pixel names the source pixel it came from (0 = not drawn).
TestSurfacePtr Numbered(int32_t w, int32_t h, SurfaceFormat f) {
  TestSurfacePtr s = MakeSurface(w, h, f);
  // Numbering starts at 1 because the blits treat source value 0 as transparent. With w = 5, pixel
  // (2, 1) holds 1 + 2 + 5 = 8.
  PaintSurface(s.get(), [w](int32_t x, int32_t y) { return static_cast<uint32_t>(1 + x + w * y); });
  return s;
}

// The expected value for source pixel (x, y), by the same formula the painted surfaces use:
// Numbered(32, 31, 0) is 32. The overloads can't be confused, since a SurfaceFormat doesn't
// convert to an integer or back.
uint32_t Numbered(int32_t w, int64_t x, int64_t y) { return static_cast<uint32_t>(1 + x + w * y); }

// The blits take sine and cosine from the global table, so it has to be filled before the first
// rotation.
class Rotozoom : public ::testing::Test {
 protected:
  void SetUp() override { FillSineTable360(); }
};

TEST_F(Rotozoom, ZeroDegreesCopiesExactly) {
  for (SurfaceFormat f : {k16, k32}) {
    TestSurfacePtr src = Numbered(5, 3, f);
    TestSurfacePtr dst = MakeSurface(5, 3, f);
    // One rectangle serves as clip, destination and source, so there is no centring offset and
    // column n must show source column n.
    const PixelRect all{0, 0, 5, 3};
    // The entry point has to match the pixel width: the 32-bit form returns 0 for 16-bit surfaces,
    // as RefusalsAndFailures checks.
    const int32_t r = f == k16 ? voDraw::RotateBlit16(dst.get(), all, all, 0, src.get(), all)
                               : voDraw::RotateBlit32(dst.get(), all, all, 0, src.get(), all);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(SurfacePixels(dst.get()), SurfacePixels(src.get()));
  }
}

TEST_F(Rotozoom, NinetyDegreesOfAWideSourceInASquare) {
  // Destination (col, row) shows source (32 - row, col - 8): row 0 and source
  // column 0 stay undrawn, the source rows land in columns 8 to 23.
  TestSurfacePtr src = Numbered(32, 16, k32);
  TestSurfacePtr dst = MakeSurface(32, 32, k32);
  const PixelRect all{0, 0, 32, 32};
  ASSERT_EQ(voDraw::RotateBlit32(dst.get(), all, all, 90, src.get(), {0, 0, 32, 16}), 1);
  for (int32_t row = 0; row < 32; ++row)
    for (int32_t col = 0; col < 32; ++col) {
      // The 8 centres the 16 source rows in 32 columns: (32 - 16) / 2. Row 0 gives su = 32, one
      // past the last source column, so it stays empty, and columns below 8 or from 24 on fall
      // outside the source rows.
      const int32_t su = 32 - row, sv = col - 8;
      const bool drawn = su >= 0 && su < 32 && sv >= 0 && sv < 16;
      EXPECT_EQ(GetSurfacePixel(dst.get(), col, row), drawn ? Numbered(32, su, sv) : 0u) << col << "," << row;
    }
  EXPECT_EQ(GetSurfacePixel(dst.get(), 8, 0), 0u);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 8, 1), Numbered(32, 31, 0));
}

TEST_F(Rotozoom, OneEightyDegreesOfAFourByFourCel) {
  // c = -360, s = 0: destination (col, row) shows source (4 - col, 4 - row),
  // so the first row and column stay empty and source row/column 0 is not shown.
  TestSurfacePtr src = Numbered(4, 4, k16);
  TestSurfacePtr dst = MakeSurface(4, 4, k16);
  const PixelRect all{0, 0, 4, 4};
  ASSERT_EQ(voDraw::RotateBlit16(dst.get(), all, all, 180, src.get(), all), 1);
  for (int32_t row = 0; row < 4; ++row)
    for (int32_t col = 0; col < 4; ++col) {
      // Column 1, row 1 shows source (3, 3), value 16. Column 0 would need source column 4, which
      // lies just outside the 4-wide cel.
      const bool drawn = row > 0 && col > 0;
      EXPECT_EQ(GetSurfacePixel(dst.get(), col, row), drawn ? Numbered(4, 4 - col, 4 - row) : 0u)
          << col << "," << row;
    }
}

TEST_F(Rotozoom, DegreesAreTakenModulo360) {
  TestSurfacePtr src = Numbered(6, 4, k32);
  const PixelRect all{0, 0, 8, 8};
  TestSurfacePtr expected = MakeSurface(8, 8, k32);
  voDraw::RotateBlit32(expected.get(), all, all, 90, src.get(), {0, 0, 6, 4});
  // C++ remainders keep the sign of the dividend, so negative angles must be brought into 0 to 359
  // before they can index the table. INT32_MIN + 218 leaves -270, which becomes 90.
  for (int32_t degrees : {450, -270, 360 * 1000 + 90, INT32_MIN + 218 /* = 90 modulo 360 */}) {
    TestSurfacePtr dst = MakeSurface(8, 8, k32);
    ASSERT_EQ(voDraw::RotateBlit32(dst.get(), all, all, degrees, src.get(), {0, 0, 6, 4}), 1);
    EXPECT_EQ(SurfacePixels(dst.get()), SurfacePixels(expected.get())) << degrees;
  }
}

// No colour key is set on the source here, so transparency comes from the value 0 itself. The
// neighbouring value 1 must still be drawn, which rules out any tolerance around zero.
TEST_F(Rotozoom, SourcePixelZeroIsTransparentAndOneIsDrawn) {
  TestSurfacePtr src = MakeSurface(2, 1, k16);
  PutSurfacePixel(src.get(), 1, 0, 1);
  TestSurfacePtr dst = MakeSurface(2, 1, k16, 0x5555);
  const PixelRect all{0, 0, 2, 1};
  ASSERT_EQ(voDraw::RotateZoomBlit16(dst.get(), all, all, 0, 1.0f, src.get(), all), 1);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 0, 0), 0x5555u);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 1, 0), 1u);
}

TEST_F(Rotozoom, ZoomOneIsThePlainRotation) {
  TestSurfacePtr src = Numbered(7, 5, k32);
  const PixelRect all{0, 0, 9, 9};
  // Odd angles such as 33 and 359 matter most, because there a rounding difference between the two
  // code paths would pick other source pixels.
  for (int32_t degrees : {0, 33, 90, 200, 359}) {
    TestSurfacePtr a = MakeSurface(9, 9, k32);
    TestSurfacePtr b = MakeSurface(9, 9, k32);
    voDraw::RotateBlit32(a.get(), all, all, degrees, src.get(), {0, 0, 7, 5});
    voDraw::RotateZoomBlit32(b.get(), all, all, degrees, 1.0f, src.get(), {0, 0, 7, 5});
    EXPECT_EQ(SurfacePixels(a.get()), SurfacePixels(b.get())) << degrees;
  }
}

TEST_F(Rotozoom, ZoomTwoFollowsTheFormula) {
  // W = 8, source 4: offX = 2, hw = 8, su = trunc((col - 2) / 2): destination
  // column 0 stays empty, source column 0 fills columns 1 to 3, and source
  // column 3 is not reached (the picture is not a clean doubling).
  TestSurfacePtr src = Numbered(4, 4, k16);
  TestSurfacePtr dst = MakeSurface(8, 8, k16);
  const PixelRect all{0, 0, 8, 8};
  ASSERT_EQ(voDraw::RotateZoomBlit16(dst.get(), all, all, 0, 2.0f, src.get(), {0, 0, 4, 4}), 1);
  // Source column shown by each destination column, -1 for none. Column 1 gives (1 - 2) / 2 =
  // -0.5, which truncates toward zero to 0, so source column 0 is three wide. Column 7 gives 2.5,
  // hence 2. Rows follow the same table because both sides are square.
  const int32_t expectedColumn[8] = {-1, 0, 0, 0, 1, 1, 2, 2};
  for (int32_t row = 0; row < 8; ++row)
    for (int32_t col = 0; col < 8; ++col) {
      const int32_t su = expectedColumn[col], sv = expectedColumn[row];
      const uint32_t expected = su < 0 || sv < 0 ? 0u : Numbered(4, su, sv);
      EXPECT_EQ(GetSurfacePixel(dst.get(), col, row), expected) << col << "," << row;
    }
}

TEST_F(Rotozoom, ZoomNotAboveZeroDrawsNothing) {
  TestSurfacePtr src = Numbered(4, 4, k32);
  TestSurfacePtr dst = MakeSurface(4, 4, k32);
  const PixelRect all{0, 0, 4, 4};
  // NaN compares false with everything, so a plain "zoom <= 0" check would let it through. The
  // calls still return 1, and the surface is compared once after the whole loop because none of
  // them may write to it.
  for (float zoom : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(voDraw::RotateZoomBlit32(dst.get(), all, all, 0, zoom, src.get(), all), 1);
    EXPECT_EQ(voDraw::RotateZoomAlphaBlend32(dst.get(), all, all, 0, zoom, 1.0f, src.get(), all), 1);
    EXPECT_EQ(voDraw::RotateZoomAddBlend32(dst.get(), all, all, 0, zoom, 1.0f, src.get(), all), 1);
  }
  EXPECT_EQ(SurfacePixels(dst.get()), std::vector<uint32_t>(16, 0));
}

TEST_F(Rotozoom, ClippedColumnsAreSkippedWithoutShiftingThePicture) {
  TestSurfacePtr src = Numbered(6, 6, k16);
  // This is the rectangle `moved` shifted by -5 in both directions, so that three columns and two
  // rows of the picture hang off the surface.
  const PixelRect dstRect{-3, -2, 3, 4};
  TestSurfacePtr unclipped = MakeSurface(12, 12, k16);
  TestSurfacePtr clipped = MakeSurface(12, 12, k16);
  // The same rotation drawn 5 pixels further in, once without and once with a clip.
  const PixelRect moved{2, 3, 8, 9};
  voDraw::RotateBlit16(unclipped.get(), {0, 0, 12, 12}, moved, 30, src.get(), {0, 0, 6, 6});
  ASSERT_EQ(voDraw::RotateBlit16(clipped.get(), {0, 0, 12, 12}, dstRect, 30, src.get(), {0, 0, 6, 6}), 1);
  for (int32_t row = 0; row < 6; ++row)
    for (int32_t col = 0; col < 6; ++col) {
      const int32_t x = dstRect.left + col, y = dstRect.top + row;
      // Pixels off the surface can't be read back. The first one compared is col 3, row 2: (0, 0)
      // here against (5, 5) in the unclipped drawing. If skipped columns didn't advance the source
      // position, these would differ.
      if (x < 0 || y < 0) continue;
      EXPECT_EQ(GetSurfacePixel(clipped.get(), x, y), GetSurfacePixel(unclipped.get(), moved.left + col, moved.top + row))
          << col << "," << row;
    }
  // An explicit clip keeps everything outside it untouched.
  TestSurfacePtr boxed = MakeSurface(12, 12, k16);
  // Right and bottom are exclusive, so this clip leaves four pixels: x 4 to 5 and y 5 to 6.
  voDraw::RotateBlit16(boxed.get(), {4, 5, 6, 7}, moved, 30, src.get(), {0, 0, 6, 6});
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const bool inside = x >= 4 && x < 6 && y >= 5 && y < 7;
      EXPECT_EQ(GetSurfacePixel(boxed.get(), x, y), inside ? GetSurfacePixel(unclipped.get(), x, y) : 0u);
    }
}

TEST_F(Rotozoom, HugeDestinationRectanglesVisitOnlyTheClip) {
  TestSurfacePtr src = Numbered(4, 4, k32);
  TestSurfacePtr dst = MakeSurface(16, 16, k32);
  const PixelRect clip{0, 0, 16, 16};
  // The width from INT32_MIN to INT32_MAX is 4294967295, too large for 32 bits, and walking it
  // pixel by pixel would not end in reasonable time. The loops must be cut to the 16 x 16 clip
  // first. Just the return value is checked.
  EXPECT_EQ(voDraw::RotateBlit32(dst.get(), clip, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 45, src.get(),
                                 {0, 0, 4, 4}),
            1);
  EXPECT_EQ(voDraw::RotateZoomBlit32(dst.get(), clip, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 45, 3e9f,
                                     src.get(), {0, 0, 4, 4}),
            1);
  // Inverted and empty destination rectangles draw nothing.
  EXPECT_EQ(voDraw::RotateBlit32(dst.get(), clip, {10, 10, 2, 2}, 0, src.get(), {0, 0, 4, 4}), 1);
}

TEST_F(Rotozoom, BlendingForms) {
  // Worked for the red channel: (0x10 + 0x80) / 2 = 0x48. The add step below starts from this
  // blended result, not from the first fill, so the order of the two calls is part of the expected
  // numbers.
  TestSurfacePtr src = MakeSurface(2, 2, k32, 0x804020);
  TestSurfacePtr dst = MakeSurface(2, 2, k32, 0x102030);
  const PixelRect all{0, 0, 2, 2};
  // Alpha 0.5: (d + s) / 2 truncated per channel.
  ASSERT_EQ(voDraw::RotateZoomAlphaBlend32(dst.get(), all, all, 0, 1.0f, 0.5f, src.get(), all), 1);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 1, 1), 0x483028u);
  // Add scaled by 2: 0x48 + 0x100 saturates, 0x30 + 0x80 = 0xB0, 0x28 + 0x40 = 0x68.
  ASSERT_EQ(voDraw::RotateZoomAddBlend32(dst.get(), all, all, 0, 1.0f, 2.0f, src.get(), all), 1);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 0, 0), 0xFFB068u);
  // 16-bit: alpha 1 copies, factor 0 leaves the destination.
  TestSurfacePtr s16 = MakeSurface(2, 2, k16, 0x1234);
  TestSurfacePtr d16 = MakeSurface(2, 2, k16, 0x4321);
  // Factor 0 comes first because it must leave 0x4321 in place; the copy with alpha 1 then
  // replaces it.
  ASSERT_EQ(voDraw::RotateZoomAddBlend16(d16.get(), all, all, 0, 1.0f, 0.0f, s16.get(), all), 1);
  EXPECT_EQ(GetSurfacePixel(d16.get(), 0, 0), 0x4321u);
  ASSERT_EQ(voDraw::RotateZoomAlphaBlend16(d16.get(), all, all, 0, 1.0f, 1.0f, s16.get(), all), 1);
  EXPECT_EQ(GetSurfacePixel(d16.get(), 0, 0), 0x1234u);
}

TEST_F(Rotozoom, RefusalsAndFailures) {
  TestSurfacePtr src = Numbered(4, 4, k16);
  TestSurfacePtr dst = MakeSurface(4, 4, k16);
  const PixelRect all{0, 0, 4, 4};
  // A source rectangle not inside the image draws nothing.
  for (PixelRect bad : {PixelRect{-1, 0, 4, 4}, PixelRect{0, 0, 4, 5}, PixelRect{2, 2, 1, 1}})
    EXPECT_EQ(voDraw::RotateBlit16(dst.get(), all, all, 10, src.get(), bad), 1);
  EXPECT_EQ(SurfacePixels(dst.get()), std::vector<uint32_t>(16, 0));
  EXPECT_EQ(voDraw::RotateBlit16(dst.get(), all, all, 0, nullptr, all), 0);
  EXPECT_EQ(voDraw::RotateBlit32(dst.get(), all, all, 0, src.get(), all), 0);  // wrong pixel width
  // The destination stays lost for the rest of the test.
  MarkSurfaceLost(dst.get());
  EXPECT_EQ(voDraw::RotateZoomBlit16(dst.get(), all, all, 0, 1.0f, src.get(), all), 0);
  // A failed call must not leave the source locked, or later users of that surface could not lock
  // it.
  EXPECT_FALSE(src->locked);
  // Slot forms with an empty slot do nothing.
  Surface* savedTarget = RenderTarget;
  RenderTarget = dst.get();
  EXPECT_EQ(voDraw::RotateBlit16(0, 0, 4, 4, 0, 1000, 0, 0, 4, 4), 0);
  EXPECT_EQ(voDraw::RotateZoomAlphaBlend32(0, 0, 4, 4, 0, 1.0f, 1.0f, -1, 0, 0, 4, 4), 0);
  RenderTarget = savedTarget;
}

}  // namespace
