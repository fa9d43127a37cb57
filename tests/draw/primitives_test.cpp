/*
 * Checks the pixel, line and ellipse routines at 16 and 32 bits through the PixelPrimitives table.
 * SetUp opens a screen of the tested depth and selects the matching routines. Most tests draw
 * through a helper that clears the target, locks it, draws, unlocks and returns the set of pixels
 * touched, which is compared with an exact set or a slow reference walk. Drawing works only while
 * the lock is held, and the tests clear and read back outside it.
 */
#include "draw/primitives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "draw/image_fixture.h"
#include "draw/pixel_format.h"

namespace {

using Points = std::set<std::pair<int32_t, int32_t>>;

// The set of non-zero pixels of a surface.
Points Drawn(const Surface* s) {
  // A pixel drawn in black cannot be told from the cleared target, so what is drawn must have a
  // non-zero colour.
  Points p;
  for (int32_t y = 0; y < s->height; ++y)
    for (int32_t x = 0; x < s->width; ++x)
      if (GetSurfacePixel(s, x, y) != 0) p.emplace(x, y);
  return p;
}

class PrimitivesTest : public ImageTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    OpenScreen(GetParam());
    // The depth is known only once the screen is open, so this has to follow OpenScreen.
    voDraw::SelectPixelPrimitives(BackBufferBits());
  }
  void TearDown() override {
    // A test may end with the lock still held, so it is released before the base class takes the
    // screen down.
    voDraw::UnlockScreen();
    ImageTest::TearDown();
  }
  // Clears the target, draws with the lock held and returns what was drawn.
  template <typename F>
  Points Draw(F draw) {
    // Releases a lock left over from earlier, since a second lockScreen would return 0 and fail
    // the check below.
    voDraw::UnlockScreen();
    FillSurface(RenderTarget, nullptr, 0);
    EXPECT_EQ(PixelPrimitives.lockScreen(), 1);
    draw();
    voDraw::UnlockScreen();
    return Drawn(RenderTarget);
  }
  const PixelPrimitiveSet& P() { return PixelPrimitives; }
};

}  // namespace

TEST_P(PrimitivesTest, LinePixelSets) {
  constexpr int32_t kWhite = 0xFFFFFF;
  // Lines come in pairs with their ends swapped: the pixels must not depend on the direction. Flat
  // lines include both ends, while steep ones leave out the end with the larger y.
  struct Case {
    int32_t x1, y1, x2, y2;
    Points want;
  } cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},  // the lower end is left out
      {2, 5, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
      {7, 7, 7, 7, {{7, 7}}},
  };
  for (const Case& c : cases)
    for (auto line : {P().drawLine, P().drawLineAdd})
      EXPECT_EQ(Draw([&] { EXPECT_EQ(line(c.x1, c.y1, c.x2, c.y2, kWhite, 0), 1); }), c.want)
          << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  EXPECT_EQ(Draw([&] { P().drawLine(10, 10, 20, 10, kWhite, 0); }).size(), 11u);
  // Rows 10 to 19 only, where the horizontal line of the same length has 11 pixels.
  Points vertical = Draw([&] { P().drawLine(10, 10, 10, 20, kWhite, 0); });
  EXPECT_EQ(vertical.size(), 10u);
  EXPECT_EQ(vertical.count({10, 19}), 1u);
  EXPECT_EQ(vertical.count({10, 20}), 0u);
  EXPECT_EQ(Draw([&] { P().drawLine(10, 20, 10, 10, kWhite, 0); }), vertical);
  const Points drawn = Draw([&] { P().drawLine(0, 0, 0, 0, 0x0000FF, 0); });
  // A line of no length still draws its one point, so the converted colour can be read there.
  EXPECT_EQ(GetSurfacePixel(RenderTarget, 0, 0), ColorToPixel(PixelFormat, 0x0000FF));
  EXPECT_EQ(drawn.size(), 1u);
}

TEST_P(PrimitivesTest, LineClipModes) {
  voDraw::SetClipRect(4, 4, 20, 20);
  for (auto line : {P().drawLine, P().drawLineAdd}) {
    // Clip mode 0 is all or nothing: one end outside means no pixel and a return of 0. The right
    // and bottom edges of the clip are exclusive, so x = 20 is outside.
    EXPECT_TRUE(Draw([&] { EXPECT_EQ(line(5, 5, 20, 5, 0xFFFFFF, 0), 0); }).empty());  // end at clip right
    Points partial = Draw([&] { EXPECT_EQ(line(0, 5, 30, 5, 0xFFFFFF, 1), 1); });
    EXPECT_EQ(partial.size(), 16u);  // x = 4 .. 19
    EXPECT_EQ(partial.begin()->first, 4);
    // The line passes through (0, 10) and rises only 24 rows in 200000 columns, so between x = 4
    // and 19 it stays on row 10 and gives 16 pixels.
    EXPECT_EQ(Draw([&] { EXPECT_EQ(line(-100000, -2, 100000, 22, 0xFFFFFF, 2), 1); }).size(), 16u);
  }
}

// The whole walk of a line, plotted where it meets the clip: what a line of
// clip mode 1 must draw, however far off its end points are.
Points ReferenceLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const PixelRect& clip) {
  Points p;
  auto plot = [&](int64_t x, int64_t y) {
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
      p.emplace(static_cast<int32_t>(x), static_cast<int32_t>(y));
  };
  const int64_t dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
  // Equal lengths count as steep, so an exact diagonal also leaves out its lower end.
  bool xMajor = dy < dx;
  int64_t a = xMajor ? x1 : y1, b = xMajor ? y1 : x1, endA = xMajor ? x2 : y2, endB = xMajor ? y2 : x2;
  // Always walks towards the larger major coordinate, which makes the result the same for both
  // orders of the end points.
  if (a > endA) std::swap(a, endA), std::swap(b, endB);
  const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx, step = endB > b ? 1 : -1;
  const int64_t last = xMajor ? endA : endA - 1;
  auto at = [&](int64_t u, int64_t v) { xMajor ? plot(u, v) : plot(v, u); };
  at(a, b);
  // Starting at half the major length centres the steps. For (0,0)-(5,2) err starts at 2 and runs
  // 0, -2 + 5 = 3, 1, -1 + 5 = 4, 2, so y steps at x = 2 and x = 4.
  int64_t err = dMajor >> 1;
  for (++a; a <= last; ++a) {
    err -= dMinor;
    if (err < 0) err += dMajor, b += step;
    at(a, b);
  }
  return p;
}

TEST_P(PrimitivesTest, LinesFromFarOffPointsDrawTheirVisiblePartOnly) {
  const PixelRect clip{4, 4, 20, 20};
  voDraw::SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
  const int32_t lines[][4] = {{-5000, -1234, 6000, 3000}, {3000, 7000, -2500, -4000}, {-7, 30000, 25, -30000},
                              {-40000, 12, 40000, 9},     {10, -9999, 11, 9999},      {-3, -3, 33, 33}};
  for (const auto& l : lines)
    EXPECT_EQ(Draw([&] { P().drawLine(l[0], l[1], l[2], l[3], 0xFFFFFF, 1); }),
              ReferenceLine(l[0], l[1], l[2], l[3], clip))
        << l[0] << "," << l[1] << "-" << l[2] << "," << l[3];
  // End points near the int32 limits: only the visible steps are walked.
  const Points far = Draw([&] { P().drawLine(INT32_MIN + 2, INT32_MIN / 2 + 1, INT32_MAX, INT32_MAX / 2, 0xFFFFFF, 1); });
  ASSERT_FALSE(far.empty());
  // The ends lie on y = x / 2, so 2y - x stays near 0. Here x spans 2^32 - 3, more than an int32
  // holds, and the reference walk would need billions of steps, so only the slope is checked.
  for (const auto& [x, y] : far) EXPECT_LE(std::abs(2 * y - x), 3) << x << "," << y;
}

TEST_P(PrimitivesTest, EverythingStaysInsideASmallerTarget) {
  // The work object may be smaller than the clip rectangle of the screen.
  const int32_t work = voDraw::CreateObject(8, 6, 2);
  Surface* s = voDraw::ObjectSurface(work);
  FillSurface(s, nullptr, 0);
  RenderTarget = s;
  // The lock is taken after RenderTarget changes, because it applies to the target set at that
  // moment.
  ASSERT_EQ(P().lockScreen(), 1);
  P().drawLine(0, 0, 60, 40, 0xFFFFFF, 1);
  P().drawLineAdd(60, 0, 0, 40, 0xFFFFFF, 1);
  EXPECT_EQ(P().drawLine(1, 1, 20, 1, 0xFFFFFF, 0), 0);  // x = 20 is inside the clip, not the target
  P().drawEllipse(0, 0, 40, 40, 0xFFFFFF, 1);
  // Column 8 and row 6 are the first ones outside the 8 x 6 surface; (7, 5) below is its last
  // pixel.
  EXPECT_EQ(P().putPixel(8, 0, 0xFFFFFF), 0);
  EXPECT_EQ(P().addPixel(0, 6, 0xFFFFFF), 0);
  EXPECT_EQ(P().addPixelFromLeft(8, 0, 0xFFFFFF), 0);
  EXPECT_EQ(P().addColor(100, 100, 0xFFFFFF), 0);
  EXPECT_EQ(P().putPixel(7, 5, 0xFFFFFF), 1);
  voDraw::UnlockScreen();
  // Without this, routines that refused every call would pass as well.
  EXPECT_FALSE(Drawn(s).empty());
}

TEST_P(PrimitivesTest, PixelsAndTheClipRectangle) {
  voDraw::SetClipRect(5, 5, 20, 20);
  Draw([&] {
    EXPECT_EQ(P().putPixel(20, 10, 0xFFFFFF), 0);
    EXPECT_EQ(P().putPixel(5, 10, 0xFFFFFF), 1);
    EXPECT_EQ(P().putPixel(4, 10, 0xFFFFFF), 0);
    EXPECT_EQ(P().putPixel(10, 20, 0xFFFFFF), 0);
    EXPECT_EQ(P().addPixel(19, 19, 0xFFFFFF), 1);
    EXPECT_EQ(P().addPixel(19, 4, 0xFFFFFF), 0);
    EXPECT_EQ(P().addPixelFromLeft(5, 10, 0xFFFFFF), 0);  // needs left < x
    // Adds the colour to the pixel on the left and stores the sum at x. (6, 10) turns white
    // because (5, 10) was made white above, so the order of these calls matters, and x - 1 has to
    // lie inside the clip too.
    EXPECT_EQ(P().addPixelFromLeft(6, 10, 0x000010), 1);
    EXPECT_EQ(P().addPixelFromLeft(19, 10, 0xFFFFFF), 1);
    EXPECT_EQ(P().addPixelFromLeft(20, 10, 0xFFFFFF), 0);
  });
  const uint32_t white = PixelFormat.whitePixel;
  EXPECT_EQ(GetSurfacePixel(RenderTarget, 5, 10), white);
  EXPECT_EQ(GetSurfacePixel(RenderTarget, 6, 10), white);  // white + anything saturates
  EXPECT_EQ(GetSurfacePixel(RenderTarget, 19, 19), white);
  EXPECT_EQ(GetSurfacePixel(RenderTarget, 19, 10), white);
}

TEST_P(PrimitivesTest, SaturatingAdd) {
  const uint32_t grey = ColorToPixel(PixelFormat, 0x808080);
  const uint32_t some = ColorToPixel(PixelFormat, 0x402010);
  PutSurfacePixel(RenderTarget, 1, 1, some);
  PutSurfacePixel(RenderTarget, 2, 1, grey);
  ASSERT_EQ(P().lockScreen(), 1);
  EXPECT_EQ(uint32_t(P().addColor(1, 1, 0xFFFFFF)), PixelFormat.whitePixel);
  // addColor only returns the sum. The pixel still holds its old value after the call above, so
  // adding 0 gives it back.
  EXPECT_EQ(uint32_t(P().addColor(1, 1, 0)), some);
  // Each channel saturates on its own: red 0x80 + 0xA0 is full, blue 0x80 + 0x10 is not.
  const uint32_t sum = uint32_t(P().addColor(2, 1, 0x1000A0));
  EXPECT_EQ(PixelToColor(PixelFormat, sum) & 0xFF, 0xFFu);
  // At 32 bits blue is 128 + 16 = 144. At 16 bits each part is scaled to 5 bits before adding: 16
  // + 2 = 18.
  EXPECT_EQ(sum >> PixelFormat.blue.shift & PixelFormat.blue.max,
            (0x80 * (PixelFormat.blue.max + 1) >> 8) + (0x10 * (PixelFormat.blue.max + 1) >> 8));
  EXPECT_EQ(P().addPixel(2, 1, 0x1000A0), 1);
  voDraw::UnlockScreen();
  // addPixel stores just what addColor returned for the same pixel and colour.
  EXPECT_EQ(GetSurfacePixel(RenderTarget, 2, 1), sum);
}

TEST_P(PrimitivesTest, Ellipses) {
  Points square;
  // At a radius of 2 the ellipse is the full outline of its 5 x 5 box, corners included.
  for (int32_t i = 10; i <= 14; ++i) square.insert({{i, 10}, {i, 14}, {10, i}, {14, i}});
  EXPECT_EQ(Draw([&] { EXPECT_EQ(P().drawEllipse(10, 10, 14, 14, 0xFFFFFF, 0), 1); }), square);
  EXPECT_EQ(Draw([&] { EXPECT_EQ(P().drawEllipse(14, 14, 10, 10, 0xFFFFFF, 1), 1); }), square);
  EXPECT_TRUE(Draw([&] { EXPECT_EQ(P().drawEllipse(10, 10, 11, 20, 0xFFFFFF, 0), 0); }).empty());  // rx 0
  // Clip mode 0 refuses the whole ellipse when its box leaves the clip, here by one column on the
  // left.
  EXPECT_TRUE(Draw([&] { EXPECT_EQ(P().drawEllipse(-1, 10, 14, 20, 0xFFFFFF, 0), 0); }).empty());
  // A wide ellipse is symmetric and touches its box at the ends of both axes.
  const Points wide = Draw([&] { EXPECT_EQ(P().drawEllipse(2, 10, 32, 20, 0xFFFFFF, 0), 1); });
  for (auto p : {std::pair{2, 15}, {32, 15}, {17, 10}, {17, 20}}) EXPECT_EQ(wide.count(p), 1u) << p.first;
  // The centre is (17, 15), so x mirrors to 34 - x and y to 30 - y.
  for (auto [x, y] : wide) {
    EXPECT_EQ(wide.count({34 - x, y}), 1u);
    EXPECT_EQ(wide.count({x, 30 - y}), 1u);
  }
  // Partly outside with clip mode 1: only the inside is drawn.
  voDraw::SetClipRect(0, 0, 12, 48);
  const Points cut = Draw([&] { EXPECT_EQ(P().drawEllipse(0, 0, 30, 30, 0xFFFFFF, 1), 1); });
  EXPECT_FALSE(cut.empty());
  for (auto [x, y] : cut) EXPECT_LT(x, 12);
}

TEST_P(PrimitivesTest, LockState) {
  EXPECT_EQ(P().putPixel(1, 1, 0xFFFFFF), 0);  // no lock: nothing drawn
  EXPECT_EQ(P().drawLine(0, 0, 3, 3, 0xFFFFFF, 1), 0);
  ASSERT_EQ(P().lockScreen(), 1);
  EXPECT_EQ(LockedSurface, BackBuffer);
  // The locked pitch counts pixels, not bytes, so it can be used directly to step a typed pixel
  // pointer by rows.
  EXPECT_EQ(LockedPitch, BackBuffer->pitch / BackBuffer->bytesPerPixel);
  EXPECT_EQ(P().lockScreen(), 0);  // already locked
  voDraw::UnlockScreen();
  EXPECT_EQ(LockedPixels16, nullptr);
  EXPECT_EQ(LockedPixels32, nullptr);
  // The other depth's lock refuses this target.
  EXPECT_EQ(GetParam() == 16 ? voDraw::LockScreen32() : voDraw::LockScreen16(), 0);
  EXPECT_EQ(GetParam() == 16 ? voDraw::PutPixel32(1, 1, 1) : voDraw::PutPixel16(1, 1, 1), 0);
  MarkSurfaceLost(BackBuffer);
  // A lost surface cannot be locked until RestoreSurfaces has run.
  EXPECT_EQ(P().lockScreen(), 0);
  voDraw::RestoreSurfaces();
  EXPECT_EQ(P().lockScreen(), 1);
}

// Runs every test above once for each depth; SetUp gets the value from GetParam.
INSTANTIATE_TEST_SUITE_P(Depths, PrimitivesTest, ::testing::Values(16, 32));
