/*
 * Checks the straight blenders in two ways: the arithmetic of single pixels, and where a blended
 * rectangle may land. The first part runs a table of cases through BlendOne, which blends one 1 x
 * 1 surface over another and reads the pixel back. The second part blends a numbered 4 x 4 ramp,
 * so that the values in the destination show which source pixel arrived there after clipping. It
 * also covers refused rectangles, lost or null surfaces, and the forms that draw through the
 * globals RenderTarget and ClipRect, which the fixture resets around each test.
 */
#include "draw/blenders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw/blend_surfaces.h"
#include "draw/clip_rect.h"
#include "draw/screen.h"
#include "shell/engine_state.h"

namespace {

constexpr SurfaceFormat k16 = SurfaceFormat::Rgb565;
constexpr SurfaceFormat k32 = SurfaceFormat::Xrgb8888;

// One pixel s blended over one pixel d by the named operation; the result.
enum class Op { Half, Alpha, Add, AddScaled };

// Packs s and d in the format f and picks the 16-bit or 32-bit function from it. The level reaches
// only Alpha and AddScaled; Half and Add have no such parameter.
uint32_t BlendOne(SurfaceFormat f, Op op, uint32_t s, uint32_t d, float level = 0.0f) {
  TestSurfacePtr src = MakeSurface(1, 1, f, s);
  TestSurfacePtr dst = MakeSurface(1, 1, f, d);
  const PixelRect clip = WholeSurface(dst.get());
  const PixelRect r{0, 0, 1, 1};
  int32_t result = 0;
  const bool b16 = f == k16;
  switch (op) {
    case Op::Half:
      result = b16 ? voDraw::HalfBlend16(dst.get(), clip, 0, 0, src.get(), r)
                   : voDraw::HalfBlend32(dst.get(), clip, 0, 0, src.get(), r);
      break;
    case Op::Alpha:
      result = b16 ? voDraw::AlphaBlend16(dst.get(), clip, 0, 0, level, src.get(), r)
                   : voDraw::AlphaBlend32(dst.get(), clip, 0, 0, level, src.get(), r);
      break;
    case Op::Add:
      result = b16 ? voDraw::AddBlend16(dst.get(), clip, 0, 0, src.get(), r)
                   : voDraw::AddBlend32(dst.get(), clip, 0, 0, src.get(), r);
      break;
    case Op::AddScaled:
      result = b16 ? voDraw::AddBlendScaled16(dst.get(), clip, 0, 0, level, src.get(), r)
                   : voDraw::AddBlendScaled32(dst.get(), clip, 0, 0, level, src.get(), r);
      break;
  }
  // An EXPECT rather than an ASSERT, because gtest's ASSERT macros return without a value and this
  // function has to return a pixel.
  EXPECT_EQ(result, 1);
  return GetSurfacePixel(dst.get(), 0, 0);
}

// One blend of s over d. Both pixels and the expected result are packed in the case's own format,
// and what is printed when the case fails.
struct PixelCase {
  const char* what;
  SurfaceFormat format;
  Op op;
  float level;
  uint32_t s;
  uint32_t d;
  uint32_t expected;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Half shifts both pixels right by one and masks off the bits that crossed into a neighbouring
// channel before adding. Red 0xF800 becomes 0x7800 and blue 0x001F becomes 0x000F, together
// 0x780F. The low bit of both pixels is lost before the sum, which is why white over white gives
// 0xF7DE and not 0xFFFF. A source pixel of exactly 0 leaves the destination alone in every
// operation, while a source of 1 is blended even though its half is 0.
const PixelCase kPixelCases[] = {
    {"half red over blue", k16, Op::Half, 0, 0xF800, 0x001F, 0x780F},
    {"half white over white loses the low bits", k16, Op::Half, 0, 0xFFFF, 0xFFFF, 0xF7DE},
    {"half red over blue 32", k32, Op::Half, 0, 0xFF0000, 0x0000FF, 0x7F007F},
    {"half white over white 32", k32, Op::Half, 0, 0xFFFFFF, 0xFFFFFF, 0xFEFEFE},
    {"half of source 0 is transparent", k16, Op::Half, 0, 0, 0x1234, 0x1234},
    {"half of source 1 is drawn", k16, Op::Half, 0, 1, 0x0002, 0x0001},
    {"alpha 0 keeps the destination", k16, Op::Alpha, 0.0f, 0xFFFF, 0x1234, 0x1234},
    {"alpha 1 copies the source", k16, Op::Alpha, 1.0f, 0x1234, 0xFFFF, 0x1234},
    {"alpha 0 keeps the destination 32", k32, Op::Alpha, 0.0f, 0xFFFFFF, 0x123456, 0x123456},
    {"alpha 1 copies the source 32", k32, Op::Alpha, 1.0f, 0x123456, 0xFFFFFF, 0x123456},
    // 255 * 0.75 + 0 = 191.25 -> 191; 0 * 0.75 + 255 * 0.25 = 63.75 -> 63 (truncated, not rounded)
    {"alpha quarter truncates", k32, Op::Alpha, 0.25f, 0x0000FF, 0xFF0000, 0xBF003F},
    // Levels are not limited: 31 (1 - 3) + 1 x 3 = -59 is negative and saturates to max.
    {"alpha above 1 extrapolates and saturates", k16, Op::Alpha, 3.0f, 0x0841, 0xFFFF, 0xFFFF},
    // 255 (-0.5) + 0 x 1.5 = -127.5 -> max; 0 (-0.5) + 255 x 1.5 = 382.5 -> max; 0x40: 64 x 1.5 - 0 = 96
    {"alpha 1.5 extrapolates per channel", k32, Op::Alpha, 1.5f, 0x00FF40, 0xFF0000, 0xFFFF60},
    {"alpha below 0 saturates what goes negative", k16, Op::Alpha, -2.0f, 0xFFFF, 0x0841, 0xFFFF},
    // 0x80 x 1.25 - 0x40 x 0.25 = 144 = 0x90
    {"alpha below 0 extrapolates away from the source", k32, Op::Alpha, -0.25f, 0x404040, 0x808080, 0x909090},
    {"alpha NaN acts as 0", k32, Op::Alpha, kNaN, 0xFFFFFF, 0x010203, 0x010203},
    {"alpha of source 0 is transparent", k32, Op::Alpha, 1.0f, 0, 0x010203, 0x010203},
    {"add white gives white", k16, Op::Add, 0, 0xFFFF, 0x1234, 0xFFFF},
    {"add saturates per channel", k16, Op::Add, 0, 0x8010, 0x8021, 0xF831},
    {"add saturates per channel 32", k32, Op::Add, 0, 0x80FF01, 0x800102, 0xFFFF03},
    {"add of source 0 is transparent", k32, Op::Add, 0, 0, 0x808080, 0x808080},
    {"scaled add of 31 by 0.5 adds 15", k16, Op::AddScaled, 0.5f, 0x001F, 0x0001, 0x0010},
    {"scaled add saturates", k32, Op::AddScaled, 2.0f, 0x808080, 0x010101, 0xFFFFFF},
    // 0x80 + trunc(0x40 x -0.25) = 0x80 - 16 = 0x70
    {"scaled add by a negative factor darkens", k32, Op::AddScaled, -0.25f, 0x404040, 0x808080, 0x707070},
    // 0x10 - 255 is negative: saturated to max like any overflow
    {"scaled add by a negative factor saturates below 0", k32, Op::AddScaled, -1.0f, 0xFFFFFF, 0x102030, 0xFFFFFF},
    {"scaled add by a huge factor saturates", k16, Op::AddScaled, 1e30f, 0x0821, 0, 0xFFFF},
    {"scaled add by NaN adds nothing", k16, Op::AddScaled, kNaN, 0xFFFF, 0x0821, 0x0821},
};

TEST(Blenders, PixelRules) {
  for (const PixelCase& c : kPixelCases)
    EXPECT_EQ(BlendOne(c.format, c.op, c.s, c.d, c.level), c.expected) << c.what;
}

// Tests here write the globals ClipRect and RenderTarget, so the engine state is reset on both
// sides of each one to keep them independent.
class BlendersClip : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  void TearDown() override { ResetEngineState(); }
};

// The source is a 4 x 4 ramp 1..16, so that every copied pixel tells where it came from.
TestSurfacePtr Ramp4(SurfaceFormat f) {
  // The ramp starts at 1 because a source pixel of 0 is transparent and would leave no trace. Its
  // highest value, 16, still fits the blue channel of both formats, so adding it to an empty
  // surface gives the same value back.
  TestSurfacePtr s = MakeSurface(4, 4, f);
  PaintSurface(s.get(), [](int32_t x, int32_t y) { return static_cast<uint32_t>(1 + x + 4 * y); });
  return s;
}

// The ramp is placed at (0, 1) and so covers x 0 to 3 and y 1 to 4. The clip starts at (2, 2),
// which leaves columns 2 and 3 of rows 2 to 4.
TEST_F(BlendersClip, ClipsLeftTopAndRightBottomWithoutShifting) {
  // Alpha 1 copies, so the pixels show which source pixel landed where.
  TestSurfacePtr src = Ramp4(k32);
  TestSurfacePtr dst = MakeSurface(8, 8, k32);
  const PixelRect clip{2, 2, 5, 5};
  ASSERT_EQ(voDraw::AlphaBlend32(dst.get(), clip, 0, 1, 1.0f, src.get(), {0, 0, 4, 4}), 1);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 4 && y >= 2 && y < 5;
      // The y - 1 undoes the placement at row 1. Destination (2, 2) must show source (2, 1), which
      // is 1 + 2 + 4 = 7; a blender that cut the left and top edges without advancing in the
      // source would show 1 there.
      const uint32_t expected = inside ? static_cast<uint32_t>(1 + x + 4 * (y - 1)) : 0u;
      EXPECT_EQ(GetSurfacePixel(dst.get(), x, y), expected) << x << "," << y;
    }
}

TEST_F(BlendersClip, ClipIsCutToTheDestinationSurface) {
  TestSurfacePtr src = Ramp4(k16);
  TestSurfacePtr dst = MakeSurface(3, 3, k16);
  // The clip reaches far beyond the 3 x 3 surface, so the surface's own bounds have to stop the
  // drawing. Placed at (1, 1), the ramp puts its pixel (1, 1), value 1 + 1 + 4 = 6, at (2, 2).
  ASSERT_EQ(voDraw::AddBlend16(dst.get(), {-100, -100, 100, 100}, 1, 1, src.get(), {0, 0, 4, 4}), 1);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 2, 2), 6u);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 0, 0), 0u);
}

TEST_F(BlendersClip, PositionsNearTheIntegerLimitsDrawNothing) {
  TestSurfacePtr src = Ramp4(k16);
  TestSurfacePtr dst = MakeSurface(4, 4, k16);
  const PixelRect clip = WholeSurface(dst.get());
  // Adding the width of 4 to this x passes INT32_MAX, so the clipping must not depend on a 32-bit
  // sum. A position that leaves nothing visible still counts as success and returns 1.
  EXPECT_EQ(voDraw::HalfBlend16(dst.get(), clip, INT32_MAX - 1, 0, src.get(), {0, 0, 4, 4}), 1);
  EXPECT_EQ(voDraw::HalfBlend16(dst.get(), clip, INT32_MIN, INT32_MIN, src.get(), {0, 0, 4, 4}), 1);
  EXPECT_EQ(SurfacePixels(dst.get()), std::vector<uint32_t>(16, 0));
}

TEST_F(BlendersClip, SourceRectanglesOutsideTheImageAreRefused) {
  TestSurfacePtr src = Ramp4(k32);
  TestSurfacePtr dst = MakeSurface(8, 8, k32);
  const PixelRect clip = WholeSurface(dst.get());
  // Rectangles that stick out on each of the four sides, one with left greater than right, and one
  // whose width of 2^32 - 1 would wrap to -1 in 32 bits.
  const PixelRect bad[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {0, 0, 5, 2}, {0, 0, 2, 5}, {3, 0, 1, 2},
                           {INT32_MIN, 0, INT32_MAX, 4}};
  for (const PixelRect& r : bad) {
    // A refused rectangle also returns 1: the result 0 is kept for surfaces that cannot be used,
    // and the untouched destination below shows the refusal.
    EXPECT_EQ(voDraw::AddBlend32(dst.get(), clip, 0, 0, src.get(), r), 1);
    EXPECT_EQ(voDraw::AlphaBlend32(dst.get(), clip, 0, 0, 1.0f, src.get(), r), 1);
  }
  EXPECT_EQ(SurfacePixels(dst.get()), std::vector<uint32_t>(64, 0));
  // The whole image and an empty rectangle at its edge are fine.
  EXPECT_EQ(voDraw::AddBlend32(dst.get(), clip, 0, 0, src.get(), {4, 4, 4, 4}), 1);
  // The last ramp pixel, 16, arrives at (3, 3), so the bounds check accepts right and bottom equal
  // to the image size.
  EXPECT_EQ(voDraw::AddBlend32(dst.get(), clip, 0, 0, src.get(), {0, 0, 4, 4}), 1);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 3, 3), 16u);
}

TEST_F(BlendersClip, SurfaceFormsObeyTheirOwnClipNotClipRect) {
  // Blending into a scratch surface at (0, 0) with the scratch's bounds as clip
  // keeps every column and row, whatever view clip the screen has.
  ClipRect = {3, 2, 100, 100};
  // If the global ClipRect were applied here, the first three columns and two rows of the scratch
  // surface would stay 0.
  TestSurfacePtr src = Ramp4(k16);
  TestSurfacePtr scratch = MakeSurface(4, 4, k16);
  ASSERT_EQ(voDraw::AddBlend16(scratch.get(), WholeSurface(scratch.get()), 0, 0, src.get(), {0, 0, 4, 4}), 1);
  EXPECT_EQ(SurfacePixels(scratch.get()), SurfacePixels(src.get()));
}

TEST_F(BlendersClip, FailuresReturnZero) {
  TestSurfacePtr src16 = Ramp4(k16);
  TestSurfacePtr dst16 = MakeSurface(4, 4, k16);
  TestSurfacePtr dst32 = MakeSurface(4, 4, k32);
  const PixelRect clip{0, 0, 4, 4};
  const PixelRect r{0, 0, 4, 4};
  // A null surface on either side gives 0 instead of a crash.
  EXPECT_EQ(voDraw::HalfBlend16(dst16.get(), clip, 0, 0, nullptr, r), 0);
  EXPECT_EQ(voDraw::HalfBlend16(nullptr, clip, 0, 0, src16.get(), r), 0);
  // A 16-bit image does not go through the 32-bit set.
  EXPECT_EQ(voDraw::HalfBlend32(dst32.get(), clip, 0, 0, src16.get(), r), 0);
  // A lost destination: the source is unlocked again.
  MarkSurfaceLost(dst16.get());
  EXPECT_EQ(voDraw::AddBlend16(dst16.get(), clip, 0, 0, src16.get(), r), 0);
  // A lock left behind on this path would keep the source locked after the failed call, so the
  // flag is checked as well as the result.
  EXPECT_FALSE(src16->locked);
  // A lost source fails at once.
  RestoreSurface(dst16.get());
  // The destination is usable again at this point, so the failure can come only from the source,
  // and the destination must not stay locked either.
  MarkSurfaceLost(src16.get());
  EXPECT_EQ(voDraw::AddBlend16(dst16.get(), clip, 0, 0, src16.get(), r), 0);
  EXPECT_FALSE(dst16->locked);
  // The refused 32-bit call must not have written anything before it noticed the 16-bit source.
  EXPECT_EQ(SurfacePixels(dst32.get()), std::vector<uint32_t>(16, 0));
}

TEST_F(BlendersClip, SlotFormsUseRenderTargetAndClipRectAndSkipEmptySlots) {
  TestSurfacePtr dst = MakeSurface(4, 4, k16, 0x1234);
  // These overloads take no surface and no clip. RenderTarget is a plain pointer, so dst keeps the
  // ownership and has to outlive the calls.
  RenderTarget = dst.get();
  ClipRect = {0, 0, 4, 4};
  // Slot 1000 holds no image: nothing is drawn.
  EXPECT_EQ(voDraw::HalfBlend16(0, 0, 1000, 0, 0, 4, 4), 0);
  EXPECT_EQ(voDraw::AlphaBlend16(0, 0, 1.0f, 1000, 0, 0, 4, 4), 0);
  EXPECT_EQ(voDraw::AddBlend16(0, 0, 1000, 0, 0, 4, 4), 0);
  // A negative slot number is turned down like an empty one, with 0 as the result.
  EXPECT_EQ(voDraw::AddBlendScaled16(0, 0, 1.0f, -5, 0, 0, 4, 4), 0);
  EXPECT_EQ(voDraw::HalfBlend32(0, 0, 1000, 0, 0, 4, 4), 0);
  // The non-zero fill makes a stray write visible, even one that writes 0.
  EXPECT_EQ(SurfacePixels(dst.get()), std::vector<uint32_t>(16, 0x1234));
}

}  // namespace
