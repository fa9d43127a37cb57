// The row path of upright rectangles against the quads it stands for: random
// rows of narrow rectangles (touching, overlapping, apart, mirrored, some
// not finite) drawn both ways must give the same pixels, for every target
// and texture format, blend, filter and cull mode, within odd scissors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/cpu_features.h"
#include "platform/raster3d.h"
#include "platform/raster3d_grid.h"

namespace {

// Every comparison starts from two targets filled with the same seeded noise, one drawn by
// Raster3DDrawRectRow and one by DrawAsQuads with otherwise equal state, and then compares them
// pixel by pixel. The inputs come from one generator seeded by the target format, so a failing
// round comes back on the next run. A second test covers rows that are refused or have nothing to
// draw, where the target must stay as it was.
constexpr int32_t kW = 72, kH = 40;

// The caller releases the surface. Filling it takes w * h numbers from the shared generator, so
// another size changes every later choice of the test.
Surface* PatternTexture(int32_t w, int32_t h, SurfaceFormat f, std::mt19937& random) {
  Surface* s = CreateSurface(w, h, f);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      PutSurfacePixel(s, x, y, ConvertSurfacePixel(static_cast<uint32_t>(random()), SurfaceFormat::Argb8888, f));
  return s;
}

// Uses a generator of its own, so equal seeds give equal pixels on surfaces of one size and
// format, and the caller's sequence does not move.
void Paint(Surface* s, uint32_t seed) {
  std::mt19937 random(seed);
  for (int32_t y = 0; y < s->height; ++y)
    for (int32_t x = 0; x < s->width; ++x)
      PutSurfacePixel(s, x, y,
                      ConvertSurfacePixel(static_cast<uint32_t>(random()) & 0xFFFFFF, SurfaceFormat::Xrgb8888,
                                          s->format));
}

// The rectangles as quads of vertices (left, bottom), (left, top), (right,
// bottom), (right, top), indexed 0 1 2, 1 3 2, drawn one draw each.
void DrawAsQuads(const Raster3DState& st, float top, float bottom, uint32_t diffuse, float rhw,
                 const std::vector<Raster3DRowRect>& rects) {
  // Both triangles wind the same way, so culling keeps or drops the whole quad; swapping left with
  // right, or top with bottom, turns both.
  static const uint16_t kIndices[6] = {0, 1, 2, 1, 3, 2};
  for (const Raster3DRowRect& r : rects) {
    // The row call takes no rhw. One value shared by all four corners keeps u and v linear across
    // the quad, so the two ways stay comparable.
    const Raster3DVertex v[4] = {{r.left, bottom, 0, rhw, diffuse, 0, r.uLeft, r.vBottom},
                                 {r.left, top, 0, rhw, diffuse, 0, r.uLeft, r.vTop},
                                 {r.right, bottom, 0, rhw, diffuse, 0, r.uRight, r.vBottom},
                                 {r.right, top, 0, rhw, diffuse, 0, r.uRight, r.vTop}};
    Raster3DDrawIndexed(st, v, 4, kIndices, 6);
  }
}

struct Blend {
  int32_t enable, src, dst;
};
// The engine's blend pairs, and a pair only the general factors draw.
constexpr Blend kBlends[] = {{0, kBlendOne, kBlendZero},
                             {1, kBlendSrcAlpha, kBlendInvSrcAlpha},
                             {1, kBlendSrcAlpha, kBlendOne},
                             {1, kBlendZero, kBlendInvSrcAlpha},
                             {1, kBlendInvDestColor, kBlendZero},
                             {1, kBlendDestColor, kBlendSrcAlpha},
                             {1, kBlendSrcColor, kBlendInvDestColor}};

constexpr SurfaceFormat kTextures[] = {SurfaceFormat::Argb8888, SurfaceFormat::Argb4444, SurfaceFormat::Argb1555,
                                       SurfaceFormat::Rgb565, SurfaceFormat::Xrgb8888};

class Raster3DRowRects : public ::testing::TestWithParam<SurfaceFormat> {
 protected:
  // The test's last pass leaves narrow vectors forced, and a failed ASSERT can return in the
  // middle of one; resetting here keeps that from later tests.
  void TearDown() override { ForceNarrowVectors(false); }
};

TEST_P(Raster3DRowRects, DrawTheSamePixelsAsTheirQuads) {
  std::mt19937 random(static_cast<uint32_t>(GetParam()) * 7919u);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  Surface* row = CreateSurface(kW, kH, GetParam());
  Surface* quads = CreateSurface(kW, kH, GetParam());
  int32_t drawn = 0;
  for (int32_t round = 0; round < 700; ++round) {
    Surface* tex = PatternTexture(1 + static_cast<int32_t>(random() % 40), 1 + static_cast<int32_t>(random() % 24),
                                  kTextures[round % 5], random);
    Raster3DState st = Raster3DDefaultState();
    st.texture = tex;
    // The texture changes each round and the blend every five, so 35 rounds meet every pair and
    // 700 meet each 20 times. Round 37 takes texture 2 and, as 37 / 5 % 7 is 0, blend 0. The 5 and
    // 7 must follow the lengths of the two tables.
    const Blend& b = kBlends[round / 5 % 7];
    st.blendEnable = b.enable, st.srcBlend = b.src, st.dstBlend = b.dst;
    st.alphaFromTextureOnly = static_cast<int32_t>(random() % 2);
    st.minFilter = 1 + static_cast<int32_t>(random() % 2);
    st.magFilter = 1 + static_cast<int32_t>(random() % 2);
    // Multiples of 11 win over multiples of 13, so round 143 culls nothing.
    st.cullMode = round % 11 == 0 ? kRaster3DCullNone : round % 13 == 0 ? kRaster3DCullClockwise
                                                                        : kRaster3DCullCounterClockwise;
    const int32_t l = static_cast<int32_t>(random() % 30) - 5, t = static_cast<int32_t>(random() % 16) - 3;
    // The rectangle may be empty, start at a negative position or end past the target: l = 24 with
    // a width of 79 reaches 103 on a target 72 wide.
    st.viewport = {l, t, l + static_cast<int32_t>(random() % 80), t + static_cast<int32_t>(random() % 45)};
    const uint32_t diffuse = random() % 3 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
    const float rhw = uniform(0.1f, 1.0f);

    // A row of rectangles 0.1 to 14 pixels wide from a fractional start,
    // each touching, overlapping or leaving a gap after the one before; u
    // and v within the texture or wrapping past it.
    const float top = uniform(-4.0f, kH - 2.0f), height = uniform(0.2f, 12.0f);
    // Puts bottom above top, which turns the winding of the whole row; a rectangle whose left and
    // right are swapped as well turns back.
    const bool mirrored = random() % 17 == 0;
    const float bottom = mirrored ? top - height : top + height;
    std::vector<Raster3DRowRect> rects;
    float x = uniform(-6.0f, 4.0f);
    // About three quarters of the rectangles share this width. One rectangle that is too wide
    // makes the call refuse the whole row, and the ASSERT_TRUE below needs it taken.
    const float width = uniform(0.1f, 13.9f);
    const int32_t count = 1 + static_cast<int32_t>(random() % 48);
    for (int32_t k = 0; k < count; ++k) {
      const float w = random() % 4 == 0 ? uniform(0.1f, 13.9f) : width;
      const float u0 = uniform(-0.5f, 1.2f), v0 = uniform(-0.5f, 1.2f);
      const float du = uniform(-0.3f, 0.6f), dv = uniform(-0.3f, 0.6f);
      Raster3DRowRect r{x, x + w, u0, u0 + du, v0, v0 + dv};
      if (random() % 29 == 0) std::swap(r.left, r.right);
      // Only this rectangle is spoiled: x advances by w, not by the stored edges, so those after
      // it stay finite.
      if (random() % 61 == 0) r.left = std::numeric_limits<float>::quiet_NaN();
      rects.push_back(r);
      const int32_t step = static_cast<int32_t>(random() % 8);
      // Steps 0 to 4 start the next rectangle at this one's right edge, 5 and 6 up to 1.5 pixels
      // before it, 7 up to 3 after it. An overlap wider than w moves back: w = 0.1 less 1.5 steps
      // 1.4 to the left.
      x += step < 5 ? w : step < 7 ? w - uniform(0.0f, 1.5f) : w + uniform(0.0f, 3.0f);
    }
    const uint32_t seed = static_cast<uint32_t>(random());
    for (bool narrow : {false, true}) {
      ForceNarrowVectors(narrow);
      // Most blends read the target, so both surfaces need the same pixels before each pass, or
      // the comparison would show the leftovers of the last one.
      Paint(row, seed);
      Paint(quads, seed);
      st.target = row;
      ASSERT_TRUE(Raster3DDrawRectRow(st, top, bottom, diffuse, rects.data(), static_cast<int32_t>(rects.size())));
      st.target = quads;
      DrawAsQuads(st, top, bottom, diffuse, rhw, rects);
      for (int32_t y = 0; y < kH; ++y)
        for (int32_t px = 0; px < kW; ++px)
          ASSERT_EQ(GetSurfacePixel(row, px, y), GetSurfacePixel(quads, px, y))
              << "round " << round << (narrow ? " (SSE2)" : "") << " at " << px << ", " << y;
    }
    // The row surface becomes the undrawn picture again while quads keeps its last result, so a
    // difference means the round drew something. Without this count, two paths that both drew
    // nothing would pass.
    Paint(row, seed);
    drawn += row->pixels != quads->pixels;
    ReleaseSurface(tex);
  }
  EXPECT_GT(drawn, 300);  // most rounds draw something
  ReleaseSurface(row);
  ReleaseSurface(quads);
}

// Rows the path does not take draw nothing and say so, for the quads to draw.
TEST_P(Raster3DRowRects, LeaveWideRectanglesAndMissingTexturesToTheQuads) {
  std::mt19937 random(1);
  Surface* target = CreateSurface(kW, kH, GetParam());
  Surface* tex = PatternTexture(8, 8, SurfaceFormat::Argb8888, random);
  Paint(target, 3);
  const std::vector<uint8_t> before = target->pixels;
  Raster3DState st = Raster3DDefaultState();
  st.target = target;
  st.viewport = {0, 0, kW, kH};
  st.texture = tex;
  // The wide one measures exactly kRaster3DRowRectMaxWidth, which is already refused: the limit is
  // exclusive.
  const Raster3DRowRect narrow{1.0f, 3.0f, 0, 1, 0, 1}, wide{4.0f, 4.0f + kRaster3DRowRectMaxWidth, 0, 1, 0, 1};
  const Raster3DRowRect both[2] = {narrow, wide};
  // The narrow rectangle comes first, so a path that drew before checking the whole row would
  // leave marks that the comparison with before finds.
  EXPECT_FALSE(Raster3DDrawRectRow(st, 2.0f, 9.0f, 0xFFFFFFFFu, both, 2));
  st.texture = nullptr;
  EXPECT_FALSE(Raster3DDrawRectRow(st, 2.0f, 9.0f, 0xFFFFFFFFu, &narrow, 1));
  EXPECT_EQ(target->pixels, before);
  // An empty row, and a row off the target, are drawn: as nothing.
  st.texture = tex;
  EXPECT_TRUE(Raster3DDrawRectRow(st, 2.0f, 9.0f, 0xFFFFFFFFu, nullptr, 0));
  EXPECT_TRUE(Raster3DDrawRectRow(st, -30.0f, -20.0f, 0xFFFFFFFFu, &narrow, 1));
  EXPECT_EQ(target->pixels, before);
  ReleaseSurface(tex);
  ReleaseSurface(target);
}

INSTANTIATE_TEST_SUITE_P(Targets, Raster3DRowRects, ::testing::Values(SurfaceFormat::Rgb565, SurfaceFormat::Xrgb8888),
                         [](const ::testing::TestParamInfo<SurfaceFormat>& info) {
                           // Test names must be unique within the suite, so a third format in the
                           // list needs a name of its own here.
                           return info.param == SurfaceFormat::Rgb565 ? std::string("Rgb565") : std::string("Xrgb8888");
                         });

}  // namespace
