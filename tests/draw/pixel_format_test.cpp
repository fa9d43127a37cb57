/*
 * Checks the conversion between 0x00BBGGRR colours and the pixels of 5-6-5 and 8-8-8 surfaces. The
 * channel layout is first derived from the format's masks, and the conversions then work from that
 * layout. Going to a pixel drops low bits, coming back fills them by repeating the high ones, and
 * the last test holds the display's own 5-6-5 conversion to the same result.
 */
#include <gtest/gtest.h>

#include "draw/pixel_format.h"
#include "platform/display.h"

namespace {
// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
PixelFormatInfo Format(SurfaceFormat f) {
  PixelFormatInfo info{};
  EXPECT_TRUE(FillPixelFormatInfo(FormatMasks(f), &info));
  return info;
}
}  // namespace

TEST(PixelFormat, ReadsChannelsFromTheMasks) {
  PixelFormatInfo f = Format(SurfaceFormat::Rgb565);
  EXPECT_EQ(f.red.max, 31u);
  EXPECT_EQ(f.red.shift, 11);
  EXPECT_EQ(f.red.shift5, 11);
  EXPECT_EQ(f.green.max, 63u);
  EXPECT_EQ(f.green.shift, 5);
  EXPECT_EQ(f.green.shift5, 6);
  EXPECT_EQ(f.blue.shift, 0);
  // The mask clears the top bit of each channel, bits 15, 10 and 4. After a pixel is shifted right
  // by one, it removes the bits that slid in from the channel above. halfMask2 is the same for two
  // pixels in one 32-bit word.
  EXPECT_EQ(f.halfMask, 0x7BEFu);
  EXPECT_EQ(f.halfMask2, 0x7BEF7BEFu);
  EXPECT_EQ(f.whitePixel, 0xFFFFu);

  PixelFormatInfo g = Format(SurfaceFormat::Xrgb8888);
  EXPECT_EQ(g.red.max, 255u);
  EXPECT_EQ(g.red.shift, 16);
  EXPECT_EQ(g.green.shift5, 8);
  EXPECT_EQ(g.halfMask, 0x7F7F7Fu);
  EXPECT_EQ(g.whitePixel, 0xFFFFFFu);

  PixelFormatInfo none{};
  EXPECT_FALSE(FillPixelFormatInfo(FormatMasks(SurfaceFormat::None), &none));
}

TEST(PixelFormat, ColorrefToPixelKeepsTheTopBits) {
  PixelFormatInfo f565 = Format(SurfaceFormat::Rgb565);
  PixelFormatInfo f888 = Format(SurfaceFormat::Xrgb8888);
  // 0x00804020 is blue 0x80, green 0x40, red 0x20. In 5-6-5 that is 4 << 11 | 16 << 5 | 16 =
  // 0x2210. Bits are cut, not rounded: red 7 becomes 0.
  struct Case {
    uint32_t colorref, p565, p888;
  } cases[] = {
      {0x00FFFFFF, 0xFFFF, 0xFFFFFF}, {0x000000FF, 0xF800, 0xFF0000}, {0x00000700, 0x0020, 0x000700},
      {0x00000007, 0x0000, 0x070000}, {0x00FF0000, 0x001F, 0x0000FF}, {0x00804020, 0x2210, 0x204080},
      {0xFF000000, 0x0000, 0x000000},  // the top byte is not a channel
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToPixel(f565, c.colorref), c.p565) << std::hex << c.colorref;
    EXPECT_EQ(ColorToPixel(f888, c.colorref), c.p888) << std::hex << c.colorref;
  }
}

TEST(PixelFormat, PixelToColorrefWidensByBitReplication) {
  PixelFormatInfo f565 = Format(SurfaceFormat::Rgb565);
  PixelFormatInfo f888 = Format(SurfaceFormat::Xrgb8888);
  EXPECT_EQ(PixelToColor(f565, 0xFFFF), 0x00FFFFFFu);
  EXPECT_EQ(PixelToColor(f565, 0xF800), 0x000000FFu);
  EXPECT_EQ(PixelToColor(f565, 0x8000), 0x00000084u);  // red 16 -> 132
  EXPECT_EQ(PixelToColor(f565, 0x0020), 0x00000400u);  // green 1 -> 4
  EXPECT_EQ(PixelToColor(f565, 0x0400), 0x00008200u);  // green 32 -> 130
  EXPECT_EQ(PixelToColor(f888, 0x123456), 0x00563412u);
  // A round trip of the narrow format's own values is exact.
  for (uint32_t p : {0x0000u, 0x1234u, 0xABCDu, 0xFFFFu}) EXPECT_EQ(ColorToPixel(f565, PixelToColor(f565, p)), p);
  EXPECT_EQ(WidenChannel(31, 5), 255u);
  EXPECT_EQ(WidenChannel(1, 5), 8u);
  EXPECT_EQ(WidenChannel(63, 6), 255u);
  // A single bit is repeated through all eight, so a one-bit channel is either 0 or 255.
  EXPECT_EQ(WidenChannel(1, 1), 255u);
  EXPECT_EQ(WidenChannel(0xAB, 8), 0xABu);
}

TEST(PixelFormat, PresentWidensTheSameWay) {
  PixelFormatInfo f565 = Format(SurfaceFormat::Rgb565);
  for (uint32_t p : {0x0000u, 0x8000u, 0x0420u, 0x7BEFu, 0xFFFFu}) {
    uint32_t c = PixelToColor(f565, p);
    // Red is the lowest byte of a colour but sits at bit 16 of the display pixel, so red and blue
    // change places; the top byte is opaque.
    uint32_t expected = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    EXPECT_EQ(Rgb565ToXrgb8888(static_cast<uint16_t>(p)), expected) << std::hex << p;
  }
}
