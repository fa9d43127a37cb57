#include <gtest/gtest.h>

#include <memory>

#include "platform/surface.h"

namespace {
struct SurfaceDeleter {
  void operator()(Surface* s) const { ReleaseSurface(s); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;
}  // namespace

TEST(Surface, RefusesBadSizesAndFormats) {
  EXPECT_EQ(CreateSurface(0, 10, SurfaceFormat::Rgb565), nullptr);
  EXPECT_EQ(CreateSurface(10, -1, SurfaceFormat::Rgb565), nullptr);
  EXPECT_EQ(CreateSurface(kMaxSurfaceSide + 1, 1, SurfaceFormat::Xrgb8888), nullptr);
  EXPECT_EQ(CreateSurface(10, 10, SurfaceFormat::None), nullptr);
}

TEST(Surface, LockGivesRowsOfPitchBytes) {
  SurfacePtr s(CreateSurface(3, 2, SurfaceFormat::Rgb565));
  ASSERT_TRUE(s);
  SurfaceLock lock{};
  ASSERT_EQ(LockSurface(s.get(), &lock), kSurfaceOk);
  EXPECT_GE(lock.pitch, 6);
  EXPECT_EQ(lock.pitch % 8, 0);
  reinterpret_cast<uint16_t*>(lock.pixels + lock.pitch)[2] = 0xABCD;
  EXPECT_EQ(LockSurface(s.get(), &lock), kSurfaceInvalid);  // no second lock
  UnlockSurface(s.get());
  EXPECT_EQ(GetSurfacePixel(s.get(), 2, 1), 0xABCDu);
}

TEST(Surface, FillIsClippedToTheSurface) {
  for (SurfaceFormat f : {SurfaceFormat::Rgb565, SurfaceFormat::Xrgb8888}) {
    SurfacePtr s(CreateSurface(4, 4, f));
    PixelRect r{-2, 2, 100, 100};
    ASSERT_EQ(FillSurface(s.get(), &r, 0x1234), kSurfaceOk);
    EXPECT_EQ(GetSurfacePixel(s.get(), 0, 1), 0u);
    EXPECT_EQ(GetSurfacePixel(s.get(), 0, 2), 0x1234u);
    EXPECT_EQ(GetSurfacePixel(s.get(), 3, 3), 0x1234u);
    PixelRect outside{10, 10, 20, 20};
    EXPECT_EQ(FillSurface(s.get(), &outside, 7), kSurfaceOk);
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
  EXPECT_EQ(RestoreSurface(a.get()), kSurfaceOk);
  EXPECT_FALSE(IsSurfaceLost(a.get()));
  EXPECT_EQ(GetSurfacePixel(a.get(), 0, 0), 0u);  // content gone
  EXPECT_EQ(LockSurface(a.get(), &lock), kSurfaceOk);
  UnlockSurface(a.get());
  RestoreSurface(b.get());
}

TEST(Surface, RectHelpers) {
  PixelRect r = IntersectRects({0, 0, 10, 10}, {5, -5, 20, 5});
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 5);
  EXPECT_TRUE(RectIsEmpty(IntersectRects({0, 0, 2, 2}, {3, 3, 4, 4})));
}
