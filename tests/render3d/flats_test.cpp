// Flats: the table, the corner editors, the sprite placements and the six
// blend modes on the back buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "render3d/flats.h"
#include "render3d/render3d_fixture.h"
#include "render3d/render3d_state.h"

namespace {

// Checks flats in two ways: by reading the vertex record a call leaves in FlatTable, and by
// drawing and reading pixels back from the back buffer. A test opens the device at 16 or 32 bits,
// loads a texture object into a flat, draws it and compares. The device, table, viewport and blend
// mode are global state, so Open3D has to come before the calls that use them. Vertices run
// bottom-left, top-left, bottom-right, top-right, which is what the vertex indices in the
// expectations rely on.
class FlatTest : public Render3DTest {
 protected:
  // A texture whose every texel has its own colour.
  int32_t NumberedTexture(int32_t w, int32_t h) {
    // The solid fill is only a start, since the loop below overwrites each texel. The values go in
    // unconverted in Argb8888 layout, so this helper suits a 32-bit device only.
    const int32_t slot = SolidTexture(w, h, 0);
    Surface* s = voDraw::ObjectSurface(slot);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        PutSurfacePixel(s, x, y, 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40);
    return slot;
  }
};

TEST_F(FlatTest, TheTableHolds4095FlatsAndTheNextFailsWithItsMessage) {
  Open3D(32);
  // Numbers are handed out in rising order from 1. Zero is the failure result, and record 0 stays
  // reserved.
  for (int32_t i = 1; i < kFlatCount; ++i) ASSERT_EQ(vo4D::Flat::Create(), i);
  EXPECT_TRUE(messages_.texts().empty());
  EXPECT_EQ(vo4D::Flat::Create(), 0);
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0], "オブジェクト数が多過ぎます");
  // With one record free in a full table, the next Create has to find exactly that one.
  vo4D::Flat::Release(100);
  EXPECT_EQ(vo4D::Flat::Create(), 100);
  // Numbers outside the table or of free flats do nothing.
  vo4D::Flat::Release(0);
  vo4D::Flat::Release(kFlatCount);
  vo4D::Flat::SetAlpha(-3, 0.5f);
  vo4D::Flat::DrawSprite(0, 0, 5000, 0, 0, 1, 1);
  // Releasing 0 must leave the reserved record marked. If it became free, Create could hand out
  // the number that means failure.
  EXPECT_EQ(FlatTable[0].vertexFormat, kFlatFormatReserved);
}

TEST_F(FlatTest, LoadTakesTheImageSizeAndRefusesAnEmptySlot) {
  Open3D(32);
  const int32_t tex = SolidTexture(40, 20, 0xFFFFFFFF);
  const int32_t flat = vo4D::Flat::Load(tex);
  ASSERT_NE(flat, 0);
  EXPECT_EQ(FlatTable[flat].texture, tex);
  EXPECT_EQ(FlatTable[flat].w, 40.0f);
  EXPECT_EQ(FlatTable[flat].h, 20.0f);
  // A loaded flat's texture corners sit a hundredth inside the image: 0.01 at the left and 0.99 at
  // the bottom, not 0 and 1.
  EXPECT_FLOAT_EQ(FlatTable[flat].vertices[1].u, 0.01f);
  EXPECT_FLOAT_EQ(FlatTable[flat].vertices[2].v, 0.99f);
  EXPECT_EQ(vo4D::Flat::Load(900), 0);
  EXPECT_EQ(vo4D::Flat::Load(-1), 0);
}

TEST_F(FlatTest, DiffuseFromColourAndAlphaLimitedPerChannel) {
  Open3D(32);
  const int32_t flat = vo4D::Flat::Create();
  vo4D::Flat::SetAlpha(flat, 0.5f);
  // Channels are cut, not rounded: 0.5 * 255 = 127.5 gives 0x7F. The colour bytes are the white a
  // new flat starts with.
  EXPECT_EQ(FlatTable[flat].vertices[0].diffuse, 0x7FFFFFFFu);
  vo4D::Flat::SetColor(flat, 2.0f, -1.0f, 0.5f);
  vo4D::Flat::SetAlpha(flat, 7.0f);
  // Each channel is limited to 0..1 by itself: 2.0 gives FF, -1.0 gives 00, 0.5 gives 7F, and
  // alpha 7.0 gives FF.
  EXPECT_EQ(FlatTable[flat].vertices[3].diffuse, 0xFFFF007Fu);
  vo4D::Flat::SetColorTopLeft(flat, 0, 1, 0);
  EXPECT_EQ(FlatTable[flat].vertices[1].diffuse, 0xFF00FF00u);
  EXPECT_EQ(FlatTable[flat].vertices[0].diffuse, 0xFFFF007Fu);
}

TEST_F(FlatTest, AlphaKeepsEachCornersOwnColour) {
  Open3D(16);
  const int32_t flat = vo4D::Flat::Create();
  vo4D::Flat::SetColorTopLeft(flat, 1.0f, 0.0f, 0.25f);
  vo4D::Flat::SetColorTopRight(flat, 0.1f, 0.9f, 3.0f);
  vo4D::Flat::SetColorBottomLeft(flat, -2.0f, 0.5f, 0.75f);
  // Fractions cut down as for alpha: 0.33 * 255 = 84.15 gives 0x54, 0.66 gives 168 or 0xA8, and
  // 0.99 gives 252 or 0xFC.
  vo4D::Flat::SetColorBottomRight(flat, 0.33f, 0.66f, 0.99f);
  // Corner k's colour bytes, worked out from the colours set above.
  const uint32_t rgb[4] = {0x007FBF, 0xFF003F, 0x54A8FC, 0x19E5FF};  // bottom-left, top-left, bottom-right, top-right
  const struct {
    float alpha;
    uint32_t top;
  } cases[] = {{0.5f, 0x7F}, {0.0f, 0x00}, {-1.0f, 0x00}, {1.0f, 0xFF}, {9.0f, 0xFF}, {0.999f, 0xFE}, {0.3f, 0x4C}};
  // The order matters: alpha goes to 0 and back up, so a corner colour that was lost or scaled at
  // alpha 0 would show in the later cases.
  for (const auto& c : cases) {
    vo4D::Flat::SetAlpha(flat, c.alpha);
    for (int32_t k = 0; k < 4; ++k)
      EXPECT_EQ(FlatTable[flat].vertices[k].diffuse, c.top << 24 | rgb[k]) << "alpha " << c.alpha << " corner " << k;
  }
  // A colour set after the alpha keeps the alpha.
  vo4D::Flat::SetColorTopLeft(flat, 0.0f, 0.0f, 1.0f);
  // The last case left alpha at 0.3, and 0.3 * 255 = 76.5 is cut to 0x4C.
  EXPECT_EQ(FlatTable[flat].vertices[1].diffuse, 0x4C0000FFu);
}

TEST_F(FlatTest, SpriteTextureCoordinatesWithHalfTexelOffsets) {
  Open3D(32);
  const int32_t flat = vo4D::Flat::Load(SolidTexture(64, 64, 0xFFFFFFFF));
  // A reference, not a copy, so f shows the corners as placed by the latest draw.
  const FlatRecord& f = FlatTable[flat];
  vo4D::Flat::DrawSprite(3, 4, flat, 0, 0, 32, 32);
  // For an unscaled sprite u = (sx + 0.5) / (W + 0.5), so source columns 0 and 32 of a 64-wide
  // image give 0.5 / 64.5 and 32.5 / 64.5.
  EXPECT_FLOAT_EQ(f.vertices[1].u, 0.5f / 64.5f);
  EXPECT_FLOAT_EQ(f.vertices[3].u, 32.5f / 64.5f);
  EXPECT_EQ(f.vertices[1].x, 3.0f);
  EXPECT_EQ(f.vertices[0].y, 36.0f);
  // Rotated at the source size: offset 0.5; at twice the width: sx / W exactly.
  vo4D::Flat::DrawSpriteRotated(0, 0, 0, flat, 0, 0, 16, 16, 16, 16, 0);
  EXPECT_FLOAT_EQ(f.vertices[3].u, 16.5f / 64.5f);
  vo4D::Flat::DrawSpriteRotated(0, 0, 0, flat, 0, 0, 16, 16, 32, 16, 0);
  EXPECT_FLOAT_EQ(f.vertices[3].u, 16.0f / 64.0f);
  // The offset is chosen per axis: the width is doubled and loses it, while the height is still
  // the source's and keeps it.
  EXPECT_FLOAT_EQ(f.vertices[1].v, 0.5f / 64.5f);
  // Flip 1: the left corners take the right edge, with the offset taken off.
  vo4D::Flat::DrawSpriteRotated(0, 0, 0, flat, 0, 0, 16, 16, 16, 16, 1);
  EXPECT_FLOAT_EQ(f.vertices[0].u, 15.5f / 63.5f);
  EXPECT_FLOAT_EQ(f.vertices[1].u, 15.5f / 63.5f);
  EXPECT_FLOAT_EQ(f.vertices[1].v, 0.5f / 64.5f);
  // A quarter turn clockwise about the centre moves the top-left corner to the top right.
  vo4D::Flat::DrawSpriteRotated(10, 10, 1.5707964f, flat, 0, 0, 16, 8, 16, 8, 0);
  // The 16 x 8 sprite at (10, 10) has its centre at (18, 14). The top-left corner lies (-8, -4)
  // from it, which a clockwise quarter turn with y pointing down makes (4, -8), hence (22, 6).
  EXPECT_NEAR(f.vertices[1].x, 22.0f, 1e-4);
  EXPECT_NEAR(f.vertices[1].y, 6.0f, 1e-4);
}

TEST_F(FlatTest, PointSpriteCoversExactlyItsRectangleTexelForTexel) {
  Open3D(32);
  const int32_t flat = vo4D::Flat::Load(NumberedTexture(64, 64));
  FillBack(0);
  vo4D::Flat::DrawSprite(5, 7, flat, 0, 0, 32, 32);
  // The scan covers the whole back buffer, so a row or column too many fails as surely as one too
  // few.
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const bool inside = x >= 5 && x < 37 && y >= 7 && y < 39;
      const uint32_t expected = inside ? uint32_t(x - 5) << 16 | uint32_t(y - 7) << 8 | 0x40 : 0;
      ASSERT_EQ(Rgb(x, y), expected) << x << ", " << y;
    }
}

// A row of sprites drawn at once gives each sprite's pixels, in order where
// they overlap, counts each draw and leaves the flat placed as the last one,
// whether the row path takes it or the quads do (corners of two colours or
// two rhw, sprites of two heights, wide sprites).
class FlatRowTest : public FlatTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(FlatRowTest, ARowOfSpritesDrawsAsEachSpriteInTurn) {
  struct Case {
    const char* name;
    bool shaded, tilted, uneven, wide;
  };
  const Case cases[] = {{"row", false, false, false, false},
                        {"corner colours", true, false, false, false},
                        {"rhw", false, true, false, false},
                        {"heights", false, false, true, false},
                        {"wide", false, false, false, true}};
  const int32_t bits = GetParam();
  Open3D(bits);
  // Texels 8 steps apart, so that a neighbour differs in 5 bits too.
  const int32_t tex = SolidTexture(32, 32, 0);
  Surface* t = voDraw::ObjectSurface(tex);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      PutSurfacePixel(t, x, y,
                      ConvertSurfacePixel(0xFF000040u | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8,
                                          SurfaceFormat::Argb8888, t->format));
  for (const Case& c : cases) {
    // A fresh flat per case keeps one case's corner colours and rhw out of the next.
    const int32_t flat = vo4D::Flat::Load(tex);
    vo4D::Flat::SetAlpha(flat, 0.6f);
    if (c.shaded) vo4D::Flat::SetColorTopLeft(flat, 1.0f, 0.5f, 0.25f);
    if (c.tilted) vo4D::Flat::SetRhw(flat, 0.5f, 1.0f, 0.5f, 1.0f);
    // Mode 2 mixes with what is already there, so at alpha 0.6 the pixels where sprites overlap
    // depend on the drawing order.
    vo4D::SetBlendMode(2);
    std::vector<vo4D::Flat::ScaledSprite> row;
    // Starting at a negative fraction puts the first sprite partly off the left edge and the
    // others at fractional positions.
    float x = -1.3f;
    for (int32_t k = 0; k < 24; ++k) {
      // Narrow widths run from 1.0 to 3.22 in a cycle of seven, while the source columns below
      // cycle through 0, 4, 8, 12 and 16.
      const float w = c.wide ? 20.0f : 1.0f + 0.37f * static_cast<float>(k % 7);
      const float sx = static_cast<float>(k % 5 * 4);
      row.push_back({x, 3.6f, sx, 2.0f, sx + 3.0f, 7.0f, w, c.uneven && k == 5 ? 9.0f : 5.5f});
      x += k % 3 == 0 ? w - 0.6f : w;  // every third one overlaps the next
    }
    FillBack(0x203040);
    for (const vo4D::Flat::ScaledSprite& p : row)
      vo4D::Flat::DrawSpriteScaled(p.x, p.y, flat, p.sx1, p.sy1, p.sx2, p.sy2, p.w, p.h);
    // Copies of the pixels and of the record, because the second pass overwrites both.
    const std::vector<uint8_t> want = BackBuffer->pixels;
    const FlatRecord placed = FlatTable[flat];
    const int64_t draws = FlatDrawCount;
    // The background has to be restored first, or the second pass would blend over the first one's
    // result.
    FillBack(0x203040);
    vo4D::Flat::DrawSpriteRowScaled(flat, row.data(), static_cast<int32_t>(row.size()));
    EXPECT_EQ(FlatDrawCount - draws, 24) << c.name;
    EXPECT_TRUE(BackBuffer->pixels == want) << bits << " " << c.name;
    for (int32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(FlatTable[flat].vertices[k].x, placed.vertices[k].x) << c.name;
      EXPECT_EQ(FlatTable[flat].vertices[k].u, placed.vertices[k].u) << c.name;
      EXPECT_EQ(FlatTable[flat].vertices[k].v, placed.vertices[k].v) << c.name;
    }
    vo4D::Flat::Release(flat);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, FlatRowTest, ::testing::Values(16, 32));

TEST_F(FlatTest, AnEmptyOrInvertedViewportDrawsNothing) {
  Open3D(32);
  const int32_t flat = vo4D::Flat::Load(SolidTexture(8, 8, 0xFFFFFFFF));
  FillBack(0);
  for (const PixelRect v : {PixelRect{10, 10, 10, 30}, PixelRect{30, 30, 5, 5}}) {
    vo4D::SetViewport(v.left, v.top, v.right, v.bottom);
    vo4D::Flat::DrawSpriteScaled(0, 0, flat, 0, 0, 8, 8, 64, 48);
  }
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(Rgb(x, y), 0u);
  // The clamped viewport is columns 0 to 63 and rows 40 to 47, so row 39 stays black although the
  // sprite covers it.
  vo4D::SetViewport(-100, 40, 1000, 1000);  // clamped to the back buffer
  vo4D::Flat::DrawSpriteScaled(0, 0, flat, 0, 0, 8, 8, 64, 48);
  EXPECT_EQ(Rgb(63, 47), 0xFFFFFFu);
  EXPECT_EQ(Rgb(0, 40), 0xFFFFFFu);
  EXPECT_EQ(Rgb(0, 39), 0u);
}

TEST_F(FlatTest, NothingIsDrawnOutsideTheScene) {
  Open3D(32);
  const int32_t flat = vo4D::Flat::Load(SolidTexture(8, 8, 0xFFFFFFFF));
  FillBack(0);
  // The flat is loaded while the scene is open, so the closed scene is the one thing that can stop
  // the draw.
  vo4D::EndScene();
  vo4D::Flat::DrawSprite(0, 0, flat, 0, 0, 8, 8);
  EXPECT_EQ(Rgb(0, 0), 0u);
}

struct BlendCase {
  int32_t mode;
  uint32_t expected;
};

class BlendModeTest : public Render3DTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendModeTest, WhiteOpaqueTextureAtHalfAlphaOverTheDestination) {
  Open3D(32);
  const int32_t flat = vo4D::Flat::Load(SolidTexture(8, 8, 0xFFFFFFFF));
  FillBack(0x804020);
  vo4D::Flat::SetAlpha(flat, 0.5f);
  vo4D::SetBlendMode(GetParam().mode);
  vo4D::Flat::DrawSprite(0, 0, flat, 0, 0, 8, 8);
  const uint32_t got = Rgb(3, 3), want = GetParam().expected;
  // Each channel is compared alone with a tolerance of 1, which allows for rounding in the blend.
  for (int32_t s = 0; s < 24; s += 8)
    EXPECT_LE(std::abs(int32_t(got >> s & 255) - int32_t(want >> s & 255)), 1)
        << "mode " << GetParam().mode << std::hex << ": " << got;
  EXPECT_EQ(Rgb(9, 9), 0x804020u);
}

// Worked on red, destination 0x80 and alpha 0.5: mode 1 ignores alpha and gives FF, 2 averages to
// BF, 3 adds 7F for FF, 4 halves to 40, 5 inverts to 7F, and 6 brightens by half to BF.
INSTANTIATE_TEST_SUITE_P(Modes, BlendModeTest,
                         ::testing::Values(BlendCase{1, 0xFFFFFF}, BlendCase{2, 0xBF9F8F}, BlendCase{3, 0xFFBF9F},
                                           BlendCase{4, 0x402010}, BlendCase{5, 0x7FBFDF},
                                           BlendCase{6, 0xBF5F2F}));

TEST_F(FlatTest, SubtractWithAlphaZeroKeepsAndWithAlphaOneBlackens) {
  Open3D(16);
  const int32_t flat = vo4D::Flat::Load(SolidTexture(8, 8, 0xFFFFFFFF));
  FillBack(0x8040F8);
  // Read back rather than written out, since a 16-bit buffer cannot hold 0x8040F8 exactly.
  const uint32_t before = Rgb(2, 2);
  vo4D::Flat::SetAlpha(flat, 0.0f);
  vo4D::SetBlendMode(4);
  vo4D::Flat::DrawSprite(0, 0, flat, 0, 0, 4, 4);
  EXPECT_EQ(Rgb(2, 2), before);
  vo4D::Flat::SetAlpha(flat, 1.0f);
  // DrawBlend takes its mode as an argument, draws the flat where DrawSprite left it, and leaves
  // the current mode at 1.
  vo4D::Flat::DrawBlend(flat, 4);
  EXPECT_EQ(Rgb(2, 2), 0u);
  EXPECT_EQ(CurrentBlendMode, 1);
}

}  // namespace
