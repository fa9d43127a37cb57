// How the picture is fitted into the output, the same rule for presenting and
// for reading the mouse back.
#include <gtest/gtest.h>

#include "platform/display.h"

namespace {

TEST(Display, TheAreaIsScaledToFitAndCentredWithBars) {
  struct Case {
    int32_t areaW, areaH, outW, outH;
    double scale, offsetX, offsetY;
  } const cases[] = {
      {640, 480, 1920, 1080, 2.25, 240.0, 0.0},  // bars left and right
      {640, 480, 640, 480, 1.0, 0.0, 0.0},
      {320, 240, 640, 960, 2.0, 0.0, 240.0},     // bars above and below
  };
  for (const Case& c : cases) {
    Letterbox box;
    ASSERT_TRUE(FitArea(c.areaW, c.areaH, c.outW, c.outH, &box));
    EXPECT_DOUBLE_EQ(box.scale, c.scale);
    EXPECT_DOUBLE_EQ(box.offsetX, c.offsetX);
    EXPECT_DOUBLE_EQ(box.offsetY, c.offsetY);
  }
  Letterbox box;
  EXPECT_FALSE(FitArea(0, 480, 640, 480, &box));
  EXPECT_FALSE(FitArea(640, 480, 640, -1, &box));
}

TEST(Display, WithoutADisplayAWindowPointStaysAsItIs) {
  int32_t x = 101, y = 51;
  DisplayWindowToArea(&x, &y);
  EXPECT_EQ(x, 101);
  EXPECT_EQ(y, 51);
}

}  // namespace
