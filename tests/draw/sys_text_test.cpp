/*
 * Checks two text drawers pixel by pixel: one takes its characters from the system font object,
 * the other from a caller's sheet of equal cells. Each test begins with a back buffer filled with
 * one background value, draws, and then either compares blocks of the target with cells of the
 * source object or requires the background to be intact. Tests that need more width than the
 * screen has first point RenderTarget and ClipRect at a wide object. Everything runs once at 16
 * and once at 32 bits.
 */
#include "draw/sys_text.h"

#include <gtest/gtest.h>

#include <string>

#include "draw/blend_surfaces.h"
#include "draw/clip_rect.h"
#include "draw/image_fixture.h"
#include "draw/image_objects.h"
#include "platform/resources.h"

namespace {

class BitmapText : public ImageTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    OpenScreen(GetParam(), 64, 48);
    SysFontObject = voDraw::LoadObject("SYSFONT", 2, nullptr);
    // Later comparisons read this object, so a failed load (slot 0) ends the test here, before its
    // body runs.
    ASSERT_NE(SysFontObject, 0);
    FillSurface(BackBuffer, nullptr, kBackground);
  }
  // The value fits in 16 bits, so it reads back unchanged at both depths.
  static constexpr uint32_t kBackground = 0x1234;

  // True when the w x h block at (x, y) of the target equals the block at (sx, sy) of the object.
  static bool SameBlock(const Surface* target, int32_t x, int32_t y, int32_t slot, int32_t sx, int32_t sy, int32_t w,
                        int32_t h) {
    const Surface* s = voDraw::ObjectSurface(slot);
    for (int32_t j = 0; j < h; ++j)
      for (int32_t i = 0; i < w; ++i)
        if (GetSurfacePixel(target, x + i, y + j) != GetSurfacePixel(s, sx + i, sy + j)) return false;
    return true;
  }
  static bool Untouched(const Surface* target, int32_t x, int32_t y, int32_t w, int32_t h) {
    for (int32_t j = 0; j < h; ++j)
      for (int32_t i = 0; i < w; ++i)
        if (GetSurfacePixel(target, x + i, y + j) != kBackground) return false;
    return true;
  }
  // The sheet cell of character c.
  static int32_t CellX(unsigned char c) { return (c - 32) % 16 * 8; }
  // Rows hold 16 cells of 8 pixels, starting at code 32. 'A' is 65, index 33, so its cell lies at
  // x 8, y 16.
  static int32_t CellY(unsigned char c) { return (c - 32) / 16 * 8; }

  // A font sheet of `columns` x `rows` cells of w x h; pixel (x, y) is 1 + x + 160 y.
  static int32_t FontSheet(int32_t columns, int32_t rows, int32_t w, int32_t h) {
    const int32_t slot = voDraw::CreateObject(columns * w, rows * h, 2);
    Surface* s = voDraw::ObjectSurface(slot);
    // The widest sheet made here is 160 pixels, so no two pixels of a sheet share a value. The
    // largest, 25600 at (159, 159), still fits in 16 bits.
    for (int32_t y = 0; y < s->height; ++y)
      for (int32_t x = 0; x < s->width; ++x) PutSurfacePixel(s, x, y, static_cast<uint32_t>(1 + x + 160 * y));
    return slot;
  }
  // A target object wide enough for 256 cells, made the render target.
  static Surface* WideTarget(int32_t width, int32_t height) {
    const int32_t slot = voDraw::CreateObject(width, height, 1);
    RenderTarget = voDraw::ObjectSurface(slot);
    FillSurface(RenderTarget, nullptr, kBackground);
    // The clip must cover the whole target. A narrower one would hide the far cells and make the
    // cut at 255 characters impossible to see.
    ClipRect = {0, 0, width, height};
    return RenderTarget;
  }
};

}  // namespace

TEST_P(BitmapText, SysTextStartsWithTheLeadInCellAndAdvancesEightPixels) {
  // The lead-in cell takes the first 8 pixels, so n characters cover 8 * (n + 1): here x 10 to 33.
  DrawSysText(10, 20, "AB");
  EXPECT_TRUE(SameBlock(BackBuffer, 10, 20, SysFontObject, 120, 40, 8, 8));  // character 127
  EXPECT_TRUE(SameBlock(BackBuffer, 18, 20, SysFontObject, CellX('A'), CellY('A'), 8, 8));
  EXPECT_TRUE(SameBlock(BackBuffer, 26, 20, SysFontObject, CellX('B'), CellY('B'), 8, 8));
  EXPECT_TRUE(Untouched(BackBuffer, 34, 20, 8, 8));
  EXPECT_TRUE(Untouched(BackBuffer, 10, 28, 24, 8));
  // The bar background of the sheet is drawn too: the copy is opaque.
  EXPECT_NE(GetSurfacePixel(BackBuffer, 18, 20), kBackground);
}

TEST_P(BitmapText, SysTextSkipsBytesOutsideTheSheetButAdvances) {
  // The literal is split before "C" because C is a hex digit and would be read as part of the \x80
  // escape. With the lead-in at 0, the five bytes fall at x 8, 16, 24, 32 and 40.
  DrawSysText(0, 0, "A\nB\x80" "C");
  EXPECT_TRUE(SameBlock(BackBuffer, 8, 0, SysFontObject, CellX('A'), CellY('A'), 8, 8));
  EXPECT_TRUE(Untouched(BackBuffer, 16, 0, 8, 8));
  EXPECT_TRUE(SameBlock(BackBuffer, 24, 0, SysFontObject, CellX('B'), CellY('B'), 8, 8));
  EXPECT_TRUE(Untouched(BackBuffer, 32, 0, 8, 8));
  EXPECT_TRUE(SameBlock(BackBuffer, 40, 0, SysFontObject, CellX('C'), CellY('C'), 8, 8));
}

TEST_P(BitmapText, SysTextFormatsAndCutsAt255Characters) {
  DrawSysText(0, 0, "%d%%", 42);
  TestSurfacePtr formatted(CreateSurface(64, 48, BackBuffer->format));
  BlitSurface(formatted.get(), 0, 0, BackBuffer, WholeSurface(BackBuffer), false);
  FillSurface(BackBuffer, nullptr, kBackground);
  // The string form takes its text literally, so a single % is enough where the format above needs
  // two.
  DrawSysTextString(0, 0, "42%");
  EXPECT_TRUE(SameSurfacePixels(formatted.get(), BackBuffer));

  // Cell 0 is the lead-in and cells 1 to 255 take the characters, which leaves cells 256 and 257
  // to show an overrun.
  Surface* wide = WideTarget(8 * 258, 8);
  DrawSysText(0, 0, "%s", std::string(300, 'A').c_str());
  EXPECT_TRUE(SameBlock(wide, 8 * 255, 0, SysFontObject, CellX('A'), CellY('A'), 8, 8));
  EXPECT_TRUE(Untouched(wide, 8 * 256, 0, 16, 8));
  FillSurface(wide, nullptr, kBackground);
  DrawSysTextString(0, 0, std::string(300, 'B').c_str());
  EXPECT_TRUE(SameBlock(wide, 8 * 255, 0, SysFontObject, CellX('B'), CellY('B'), 8, 8));
  EXPECT_TRUE(Untouched(wide, 8 * 256, 0, 16, 8));
  // Near the int32 limit the position does not wrap round.
  FillSurface(wide, nullptr, kBackground);
  // The lead-in sits at INT32_MAX - 8 and 'A' at INT32_MAX, so from 'B' on the position no longer
  // fits an int32.
  DrawSysText(INT32_MAX - 8, 0, "ABC");
  EXPECT_TRUE(Untouched(wide, 0, 0, wide->width, 8));
}

TEST_P(BitmapText, ImageFontTextTakesCellsOfTheSheet) {
  const int32_t sheet = FontSheet(10, 10, 16, 16);
  DrawImageFontText(0, 4, sheet, 10, 16, 16, 2, "A%c", 'A');
  // 'A' is code 65, cell 33: column 3, row 3.
  EXPECT_TRUE(SameBlock(BackBuffer, 0, 4, sheet, 48, 48, 16, 16));
  // There is no lead-in here, and the step is cell width plus spacing: 16 + 2 = 18.
  EXPECT_TRUE(SameBlock(BackBuffer, 18, 4, sheet, 48, 48, 16, 16));
  EXPECT_TRUE(Untouched(BackBuffer, 16, 4, 2, 16));
  EXPECT_TRUE(Untouched(BackBuffer, 34, 4, 30, 16));
}

TEST_P(BitmapText, ImageFontTextDrawsNothingForBadColumnsAndCellsOutsideTheSheet) {
  const int32_t sheet = FontSheet(10, 4, 4, 4);  // codes 32 to 71
  // The column count divides the cell number, so zero and negative counts have to be turned away
  // before that.
  for (int32_t columns : {0, -3, INT32_MIN}) {
    DrawImageFontText(0, 0, sheet, columns, 4, 4, 0, "ABC");
    EXPECT_TRUE(Untouched(BackBuffer, 0, 0, 64, 48)) << columns;
  }
  // 'Z' (cell 58, row 5) and a byte below 32 lie outside the sheet; the
  // characters after them are still placed.
  DrawImageFontText(0, 0, sheet, 10, 4, 4, 1, "Z\x01" "A");
  // The step is 4 + 1 = 5, so 'Z' would be at x 0, the byte 1 at x 5, and 'A' is drawn at x 10.
  EXPECT_TRUE(Untouched(BackBuffer, 0, 0, 10, 4));
  EXPECT_TRUE(SameBlock(BackBuffer, 10, 0, sheet, 12, 12, 4, 4));
  // Cells whose size leaves the int32 range.
  DrawImageFontText(0, 8, sheet, 10, INT32_MAX, INT32_MAX, 0, "AB");
  DrawImageFontText(0, 8, sheet, 10, -4, 4, 0, "AB");
  DrawImageFontString(0, 8, sheet, 10, 4, 4, 0, "");
  // One check serves the three calls above. It starts at row 8 to stay clear of the 'A' drawn in
  // rows 0 to 3.
  EXPECT_TRUE(Untouched(BackBuffer, 0, 8, 64, 40));
}

TEST_P(BitmapText, ImageFontTextIsCutAt255Characters) {
  // With cells of one pixel, character n is simply pixel n, so the 255th and last one is at x 254.
  const int32_t sheet = FontSheet(10, 10, 1, 1);
  Surface* wide = WideTarget(300, 1);
  DrawImageFontText(0, 0, sheet, 10, 1, 1, 0, "%s", std::string(300, 'A').c_str());
  EXPECT_EQ(GetSurfacePixel(wide, 254, 0), GetSurfacePixel(voDraw::ObjectSurface(sheet), 3, 3));
  EXPECT_EQ(GetSurfacePixel(wide, 255, 0), kBackground);
  // The target is not refilled: 'B' takes pixel (4, 3) of the sheet, whose value differs from that
  // of 'A', so old pixels cannot pass for new ones.
  DrawImageFontString(0, 0, sheet, 10, 1, 1, 0, std::string(300, 'B').c_str());
  EXPECT_EQ(GetSurfacePixel(wide, 254, 0), GetSurfacePixel(voDraw::ObjectSurface(sheet), 4, 3));
  EXPECT_EQ(GetSurfacePixel(wide, 255, 0), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapText, ::testing::Values(16, 32));
