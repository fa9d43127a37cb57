/*
 * Exercises surfaces from creation, locking, filling and loss to pixel conversion and blits. Most
 * tests prepare small surfaces, run one operation and read single pixels back with
 * GetSurfacePixel, in the surface's own format; the PixelColor calls use COLORREF values instead.
 * SurfacePtr owns the surfaces and releases them at the end of the scope, also when a failed
 * ASSERT leaves the test early. A lost surface has to be restored before it can be locked or
 * filled again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/surface.h"

namespace {
struct SurfaceDeleter {
  // unique_ptr calls its deleter only for a pointer that is not null, so a failed creation does
  // not reach ReleaseSurface from here.
  void operator()(Surface* s) const { ReleaseSurface(s); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;
}  // namespace

TEST(Surface, RefusesBadSizesAndFormats) {
  EXPECT_EQ(CreateSurface(0, 10, SurfaceFormat::Rgb565), nullptr);
  EXPECT_EQ(CreateSurface(10, -1, SurfaceFormat::Rgb565), nullptr);
  // The limit holds for each side by itself: one pixel too many is refused even at a height of 1.
  EXPECT_EQ(CreateSurface(kMaxSurfaceSide + 1, 1, SurfaceFormat::Xrgb8888), nullptr);
  EXPECT_EQ(CreateSurface(10, 10, SurfaceFormat::None), nullptr);
}

TEST(Surface, LockGivesRowsOfPitchBytes) {
  SurfacePtr s(CreateSurface(3, 2, SurfaceFormat::Rgb565));
  ASSERT_TRUE(s);
  SurfaceLock lock{};
  ASSERT_EQ(LockSurface(s.get(), &lock), kSurfaceOk);
  // Three pixels of 2 bytes need 6 bytes, and the pitch is a multiple of 8, so it is at least 8
  // here.
  EXPECT_GE(lock.pitch, 6);
  EXPECT_EQ(lock.pitch % 8, 0);
  // Row 1 starts pitch bytes after row 0, not 6. Index 2 is then the third 16-bit pixel of that
  // row, read back below as (2, 1).
  reinterpret_cast<uint16_t*>(lock.pixels + lock.pitch)[2] = 0xABCD;
  EXPECT_EQ(LockSurface(s.get(), &lock), kSurfaceInvalid);  // no second lock
  UnlockSurface(s.get());
  EXPECT_EQ(GetSurfacePixel(s.get(), 2, 1), 0xABCDu);
}

TEST(Surface, FillIsClippedToTheSurface) {
  for (SurfaceFormat f : {SurfaceFormat::Rgb565, SurfaceFormat::Xrgb8888}) {
    SurfacePtr s(CreateSurface(4, 4, f));
    // Right and bottom are exclusive. Clipped to 4 by 4 this leaves {0, 2, 4, 4}: rows 2 and 3 are
    // filled and row 1 keeps its initial zero.
    PixelRect r{-2, 2, 100, 100};
    ASSERT_EQ(FillSurface(s.get(), &r, 0x1234), kSurfaceOk);
    EXPECT_EQ(GetSurfacePixel(s.get(), 0, 1), 0u);
    EXPECT_EQ(GetSurfacePixel(s.get(), 0, 2), 0x1234u);
    EXPECT_EQ(GetSurfacePixel(s.get(), 3, 3), 0x1234u);
    PixelRect outside{10, 10, 20, 20};
    // A rectangle of which nothing is left after clipping counts as success, not as an error.
    EXPECT_EQ(FillSurface(s.get(), &outside, 7), kSurfaceOk);
    // A null rectangle stands for the whole surface. The value is cut to the pixel size, so 16-bit
    // formats keep only the low 0x00FF.
    ASSERT_EQ(FillSurface(s.get(), nullptr, 0x00FF00FF), kSurfaceOk);
    EXPECT_EQ(GetSurfacePixel(s.get(), 1, 1), f == SurfaceFormat::Rgb565 ? 0x00FFu : 0x00FF00FFu);
  }
}

TEST(Surface, LostSurfaceRefusesWorkUntilRestored) {
  SurfacePtr a(CreateSurface(2, 2, SurfaceFormat::Xrgb8888));
  SurfacePtr b(CreateSurface(2, 2, SurfaceFormat::Xrgb8888));
  FillSurface(a.get(), nullptr, 5);
  MarkAllSurfacesLost();
  EXPECT_TRUE(IsSurfaceLost(a.get()));
  EXPECT_TRUE(IsSurfaceLost(b.get()));
  SurfaceLock lock{};
  EXPECT_EQ(LockSurface(a.get(), &lock), kSurfaceLost);
  EXPECT_EQ(FillSurface(a.get(), nullptr, 1), kSurfaceLost);
  // Restoring makes the surface usable again but not its picture: the 5 filled in above reads as
  // 0, so a caller has to draw everything anew.
  EXPECT_EQ(RestoreSurface(a.get()), kSurfaceOk);
  EXPECT_FALSE(IsSurfaceLost(a.get()));
  EXPECT_EQ(GetSurfacePixel(a.get(), 0, 0), 0u);  // content gone
  EXPECT_EQ(LockSurface(a.get(), &lock), kSurfaceOk);
  UnlockSurface(a.get());
  RestoreSurface(b.get());
}

TEST(Surface, RectHelpers) {
  // The larger left and top and the smaller right and bottom win: max(0, 5) = 5, max(0, -5) = 0,
  // min(10, 20) = 10, min(10, 5) = 5.
  PixelRect r = IntersectRects({0, 0, 10, 10}, {5, -5, 20, 5});
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 5);
  // These do not touch: the larger left, 3, lies beyond the smaller right, 2, and that must count
  // as empty.
  EXPECT_TRUE(RectIsEmpty(IntersectRects({0, 0, 2, 2}, {3, 3, 4, 4})));
}

TEST(SurfaceBlit, TextureFormats) {
  struct Case {
    SurfaceFormat format;
    int32_t bytes;
    uint32_t alpha;
  } cases[] = {{SurfaceFormat::Argb1555, 2, 0x8000},
               {SurfaceFormat::Argb4444, 2, 0xF000},
               {SurfaceFormat::Argb8888, 4, 0xFF000000}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatBytesPerPixel(c.format), c.bytes);
    EXPECT_EQ(FormatMasks(c.format).alpha, c.alpha);
    SurfacePtr s(CreateSurface(3, 3, c.format));
    ASSERT_TRUE(s);
    // Full red survives the way through 4, 5 or 8 bits and back, because the largest value of a
    // channel widens to 0xFF again. COLORREF carries no alpha, so the write sets all alpha bits
    // itself.
    SetSurfacePixelColor(s.get(), 1, 1, 0x0000FF);  // COLORREF red
    EXPECT_EQ(GetSurfacePixelColor(s.get(), 1, 1), 0x0000FFu);
    EXPECT_EQ(GetSurfacePixel(s.get(), 1, 1) & c.alpha, c.alpha);  // written opaque
  }
  // 0xF800 is red at its 5-bit maximum and widens to 0xFF. Xrgb8888 leaves the top byte zero,
  // while a target with alpha gets it full because the source has none.
  EXPECT_EQ(ConvertSurfacePixel(0xF800, SurfaceFormat::Rgb565, SurfaceFormat::Xrgb8888), 0xFF0000u);
  EXPECT_EQ(ConvertSurfacePixel(0xF800, SurfaceFormat::Rgb565, SurfaceFormat::Argb8888), 0xFFFF0000u);
  // White with a clear alpha bit: the alpha is dropped and green grows from 5 to 6 bits, 31 to 63,
  // which gives 0xFFFF.
  EXPECT_EQ(ConvertSurfacePixel(0x7FFF, SurfaceFormat::Argb1555, SurfaceFormat::Rgb565), 0xFFFFu);
  // Each channel keeps its top four bits, so 0x80 becomes 8, and the alpha is filled with F.
  EXPECT_EQ(ConvertSurfacePixel(0x00808080, SurfaceFormat::Xrgb8888, SurfaceFormat::Argb4444), 0xF888u);
}

TEST(SurfaceBlit, RefusesRectanglesNotInside) {
  SurfacePtr src(CreateSurface(8, 8, SurfaceFormat::Rgb565));
  SurfacePtr dst(CreateSurface(8, 8, SurfaceFormat::Rgb565));
  FillSurface(src.get(), nullptr, 0x1111);
  // In order: no width, left beyond right, a negative left, right beyond 8, bottom beyond 8.
  const PixelRect bad[] = {{0, 0, 0, 4}, {4, 0, 2, 4}, {-1, 0, 4, 4}, {0, 0, 9, 4}, {0, 5, 4, 9}};
  // Unlike a fill, a blit does not clip; a rectangle that is not wholly inside refuses the whole
  // call.
  for (const PixelRect& r : bad) EXPECT_EQ(BlitSurface(dst.get(), 0, 0, src.get(), r, false), kSurfaceInvalid);
  EXPECT_EQ(BlitSurface(dst.get(), 5, 0, src.get(), {0, 0, 4, 4}, false), kSurfaceInvalid);  // past the right
  EXPECT_EQ(BlitSurface(dst.get(), -1, 0, src.get(), {0, 0, 4, 4}, false), kSurfaceInvalid);
  EXPECT_EQ(BlitSurface(dst.get(), 0, 0, nullptr, {0, 0, 4, 4}, false), kSurfaceInvalid);
  EXPECT_EQ(StretchBlitSurface(dst.get(), {4, 4, 12, 12}, src.get(), {0, 0, 4, 4}), kSurfaceInvalid);
  // Cut allows the target to reach outside, here down to 12, but not to be empty: left and right
  // are both 4.
  EXPECT_EQ(StretchBlitSurface(dst.get(), {4, 4, 4, 12}, src.get(), {0, 0, 4, 4}, StretchClip::Cut), kSurfaceInvalid);
  EXPECT_EQ(StretchBlitSurface(dst.get(), {0, 0, 4, 4}, src.get(), {0, 0, 4, 9}), kSurfaceInvalid);
  // Zeros everywhere show that the refused calls wrote nothing, not even the part that would have
  // fitted.
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(GetSurfacePixel(dst.get(), x, y), 0u);
  // The target ends at 4 + 4 = 8, exactly on the edge, which is allowed as the ends are exclusive.
  EXPECT_EQ(BlitSurface(dst.get(), 4, 4, src.get(), {0, 0, 4, 4}, false), kSurfaceOk);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 7, 7), 0x1111u);
  MarkSurfaceLost(src.get());
  EXPECT_EQ(BlitSurface(dst.get(), 0, 0, src.get(), {0, 0, 4, 4}, false), kSurfaceLost);
}

TEST(SurfaceBlit, KeyComparesTheColourBitsOnly) {
  SurfacePtr src(CreateSurface(3, 1, SurfaceFormat::Argb1555));
  SurfacePtr dst(CreateSurface(3, 1, SurfaceFormat::Argb1555));
  FillSurface(dst.get(), nullptr, 0x1234);
  PutSurfacePixel(src.get(), 0, 0, 0x801F);  // blue, alpha set
  PutSurfacePixel(src.get(), 1, 0, 0x001F);  // blue, alpha clear
  PutSurfacePixel(src.get(), 2, 0, 0x001E);
  // The alpha bit is left out of the comparison: 0x801F without 0x8000 is 0x001F and equals the
  // key, so pixels 0 and 1 both stay transparent. 0x001E differs by one step of blue and is
  // copied.
  SetSurfaceColorKey(src.get(), 0x001F);
  EXPECT_EQ(BlitSurface(dst.get(), 0, 0, src.get(), {0, 0, 3, 1}, true), kSurfaceOk);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 0, 0), 0x1234u);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 1, 0), 0x1234u);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 2, 0), 0x001Eu);
  // Without the key the pixels go over raw, alpha bit included.
  EXPECT_EQ(BlitSurface(dst.get(), 0, 0, src.get(), {0, 0, 3, 1}, false), kSurfaceOk);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 0, 0), 0x801Fu);
}

TEST(SurfaceBlit, OverlappingCopiesWithinOneSurface) {
  // Every direction of overlap gives what a copy through a separate buffer gives.
  const int32_t shifts[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 3}, {-3, -2}, {3, -1}};
  for (SurfaceFormat f : {SurfaceFormat::Rgb565, SurfaceFormat::Xrgb8888}) {
    for (const auto& d : shifts) {
      SurfacePtr s(CreateSurface(12, 12, f));
      // As x stays below 16, 1 + x + 16 * y is different for each pixel, and its maximum of 188
      // fits both formats. A pixel overwritten before it was read therefore shows up.
      for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) PutSurfacePixel(s.get(), x, y, uint32_t(1 + x + 16 * y));
      const PixelRect r{3, 3, 9, 9};
      // The source covers 3 to 9 and no shift exceeds 3, so the target stays within 0 to 12 and
      // still overlaps the source.
      ASSERT_EQ(BlitSurface(s.get(), 3 + d[0], 3 + d[1], s.get(), r, false), kSurfaceOk);
      for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
          ASSERT_EQ(GetSurfacePixel(s.get(), 3 + d[0] + x, 3 + d[1] + y), uint32_t(1 + (3 + x) + 16 * (3 + y)))
              << d[0] << "," << d[1];
      // Doubling in place writes over its own source. Target pixels 10 and 11 both sample source
      // pixel 5, so they must be equal.
      ASSERT_EQ(StretchBlitSurface(s.get(), {0, 0, 12, 12}, s.get(), {0, 0, 6, 6}), kSurfaceOk);
      EXPECT_EQ(GetSurfacePixel(s.get(), 11, 11), GetSurfacePixel(s.get(), 10, 10));
    }
  }
}

TEST(SurfaceBlit, StretchSamplesTheNearestPixelAndConverts) {
  SurfacePtr src(CreateSurface(2, 2, SurfaceFormat::Rgb565));
  PutSurfacePixel(src.get(), 0, 0, 0xF800);
  PutSurfacePixel(src.get(), 1, 0, 0x07E0);
  PutSurfacePixel(src.get(), 0, 1, 0x001F);
  PutSurfacePixel(src.get(), 1, 1, 0xFFFF);
  SurfacePtr dst(CreateSurface(6, 4, SurfaceFormat::Xrgb8888));
  // Each source pixel covers 3 by 2 target pixels: x 0 to 2 takes column 0 and x 3 to 5 column 1,
  // y 0 to 1 takes row 0. The checks sit on both sides of these borders.
  ASSERT_EQ(StretchBlitSurface(dst.get(), {0, 0, 6, 4}, src.get(), {0, 0, 2, 2}), kSurfaceOk);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 2, 1), 0xFF0000u);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 3, 1), 0x00FF00u);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 0, 2), 0x0000FFu);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 5, 3), 0xFFFFFFu);
  // Cut: the scale stays, the part outside is dropped.
  FillSurface(dst.get(), nullptr, 0);
  // Twelve wide from -2, so each source pixel is 6 wide and column 1 starts at x = 4. Fitting the
  // source to the visible part instead would move that border to 3.
  ASSERT_EQ(StretchBlitSurface(dst.get(), {-2, 0, 10, 4}, src.get(), {0, 0, 2, 2}, StretchClip::Cut), kSurfaceOk);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 3, 0), 0xFF0000u);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 4, 0), 0x00FF00u);
}

TEST(SurfaceBlit, DeviceContextPixels) {
  SurfacePtr s(CreateSurface(2, 2, SurfaceFormat::Rgb565));
  SetSurfacePixelColor(s.get(), 0, 0, 0x00FF8040);  // blue FF, green 80, red 40
  EXPECT_EQ(GetSurfacePixel(s.get(), 0, 0), uint32_t((0x40 >> 3) << 11 | (0x80 >> 2) << 5 | 0xFF >> 3));
  // Red 0x40 was stored as 8 and returns as 8 << 3 | 8 >> 2 = 0x42; green 0x80 was stored as 32
  // and returns as 32 << 2 | 32 >> 4 = 0x82.
  EXPECT_EQ(GetSurfacePixelColor(s.get(), 0, 0), 0x00FF8242u);  // widened back by bit replication
  // x = 2 is outside. The result has its top byte set, which the colour of a real pixel never has,
  // so the two cannot be confused.
  EXPECT_EQ(GetSurfacePixelColor(s.get(), 2, 0), 0xFFFFFFFFu);
  SetSurfacePixelColor(s.get(), -1, 0, 0);  // outside: nothing
}
