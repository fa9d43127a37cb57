/*
 * Checks the lookup of bitmaps by name and the pixels of the font sheet that it returns. Sheet
 * finds the picture, Cell cuts one 8 by 8 character cell out of it and WhiteCount counts the glyph
 * pixels of such a cell. The tests of single characters therefore work on cells and not on sheet
 * coordinates.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

const Picture& Sheet() {
  const Picture* p = FindBitmapResource("SYSFONT");
  EXPECT_NE(p, nullptr);
  return *p;
}

// The 64 pixels of the cell of a character code, 0x00RRGGBB.
std::vector<uint32_t> Cell(int code) {
  const Picture& s = Sheet();
  const int n = code - kSysFontFirstCode;
  // Cells run left to right and then down, so the remainder gives the column and the quotient the
  // row. The code must not lie below kSysFontFirstCode, or the offsets can turn negative.
  const int left = n % kSysFontColumns * kSysFontCell, top = n / kSysFontColumns * kSysFontCell;
  std::vector<uint32_t> out;
  // Row by row, so pixel (x, y) ends up at index y * 8 + x, which the tests rely on. The mask
  // drops the alpha byte to make the values comparable with the colour constants.
  for (int y = 0; y < kSysFontCell; ++y)
    for (int x = 0; x < kSysFontCell; ++x) out.push_back(s.At(left + x, top + y) & 0xFFFFFF);
  return out;
}

int WhiteCount(const std::vector<uint32_t>& cell) {
  int n = 0;
  for (uint32_t c : cell) n += c == kSysFontGlyph;
  return n;
}

TEST(BitmapResources, NamesMatchWithoutCase) {
  const Picture* a = FindBitmapResource("SYSFONT");
  ASSERT_NE(a, nullptr);
  // The pointers are compared, so each spelling must lead to the same object and not to an equal
  // copy.
  EXPECT_EQ(FindBitmapResource("sysfont"), a);
  EXPECT_EQ(FindBitmapResource("SysFont"), a);
  EXPECT_EQ(FindBitmapResource(""), nullptr);
  // One letter more or one less must fail: a match on a prefix is not enough.
  EXPECT_EQ(FindBitmapResource("SYSFONT2"), nullptr);
  EXPECT_EQ(FindBitmapResource("SYSFON"), nullptr);
  EXPECT_EQ(FindBitmapResource("MAIN"), nullptr);
}

TEST(SysFontSheet, SizeAndFormat) {
  const Picture& s = Sheet();
  EXPECT_EQ(s.width, 128);
  EXPECT_EQ(s.height, 48);
  EXPECT_EQ(s.bitsPerPixel, 8);
  EXPECT_FALSE(s.hasAlpha);
  ASSERT_EQ(s.pixels.size(), size_t(128 * 48));
  // Every pixel is one of the palette's colours, and opaque.
  std::set<uint32_t> palette(s.palette.begin(), s.palette.end());
  for (uint32_t p : s.pixels) {
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_TRUE(palette.count(p & 0xFFFFFF)) << std::hex << p;
  }
}

TEST(SysFontSheet, EveryCellIsABevelledBarWithAWhiteGlyph) {
  for (int code = 32; code <= 126; ++code) {
    SCOPED_TRACE(code);
    const std::vector<uint32_t> cell = Cell(code);
    for (int y = 0; y < 8; ++y) {
      // Row 0 is the light edge, row 7 the dark one and rows 1 to 6 the plain bar; glyph pixels
      // may cover any of them.
      const uint32_t bar = y == 0 ? kSysFontBarTop : y == 7 ? kSysFontBarBottom : kSysFontBar;
      for (int x = 0; x < 8; ++x) {
        const uint32_t c = cell[size_t(y * 8 + x)];
        EXPECT_TRUE(c == bar || c == kSysFontGlyph) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(WhiteCount(Cell(' ')), 0);
  EXPECT_GT(WhiteCount(Cell('A')), 0);
}

TEST(SysFontSheet, EveryPrintableGlyphIsDrawnAndDistinct) {
  std::set<std::vector<uint32_t>> seen;
  for (int code = 33; code <= 126; ++code) {
    const std::vector<uint32_t> cell = Cell(code);
    EXPECT_GT(WhiteCount(cell), 0) << char(code);
    // The set compares whole cells, and insert reports false in second when an equal cell is
    // already there.
    EXPECT_TRUE(seen.insert(cell).second) << "glyph " << char(code) << " repeats an earlier one";
  }
}

TEST(SysFontSheet, LeadInCellHasALightLeftEdgeAndAMark) {
  const std::vector<uint32_t> cell = Cell(kSysFontLeadInCode);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(cell[size_t(y * 8)], kSysFontBarTop) << y;
  EXPECT_GT(WhiteCount(cell), 0);
  EXPECT_LE(WhiteCount(cell), 9);
}

}  // namespace
