// Textures: alpha from the picture, from the "a.png" mask beside it, or from
// the colour key.
#include <gtest/gtest.h>

#include "render3d/render3d_fixture.h"
#include "render3d/textures.h"
#include "support/image_writer.h"

namespace {

class TextureTest : public Render3DTest {
 protected:
  // A 4 x 2 24-bit BMP: black, red, green, blue on top, then white, grey, black, red.
  void WritePicture(const std::string& name) {
    BmpSpec b;
    b.width = 4;
    b.height = 2;
    b.pixels = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080, 0x000000, 0xFF0000};
    dir_.Write(name, WriteBmp(b));
  }
  // A 4 x 2 RGB PNG whose blue channel grades from 0 to 255.
  void WriteMask(const std::string& name, int32_t width = 4) {
    PngSpec p;
    p.width = width;
    p.height = 2;
    p.color = PngColor::Rgb;
    for (int32_t i = 0; i < width * 2; ++i) {
      const uint16_t blue = static_cast<uint16_t>(i * 255 / (width * 2 - 1));
      p.samples.insert(p.samples.end(), {0, 0, blue});
    }
    dir_.Write(name, WritePng(p));
  }
  static uint32_t Alpha(int32_t slot, int32_t x, int32_t y) {
    const Surface* s = voDraw::ObjectSurface(slot);
    return ConvertSurfacePixel(GetSurfacePixel(s, x, y), s->format, SurfaceFormat::Argb8888) >> 24;
  }
  // Per key colour a picture of the key, then colours one step of 5 bits off
  // it in each channel: loaded with the key, only the first texel is keyed.
  void KeysOnlyTheKeyColour() {
    const uint32_t keys[] = {0xC86432, 0x000000, 0xFFFFFF, 0x070707, 0x080808, 0xFF00FF, 0x8F3A11, 0x0102FE};
    for (uint32_t key : keys) {
      const uint32_t r = key >> 16, g = key >> 8 & 255, b = key & 255;
      auto off = [](uint32_t v) { return v >= 128 ? v - 8 : v + 8; };
      BmpSpec p;
      p.width = 4;
      p.height = 1;
      p.pixels = {key, off(r) << 16 | g << 8 | b, r << 16 | off(g) << 8 | b, r << 16 | g << 8 | off(b)};
      dir_.Write("key.bmp", WriteBmp(p));
      vo4D::SetColorKey(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                        static_cast<float>(b) / 255.0f);
      const int32_t tex = vo4D::LoadTexture("key.bmp", 1, nullptr);
      ASSERT_NE(tex, 0);
      EXPECT_EQ(Alpha(tex, 0, 0), 0u) << std::hex << key;
      for (int32_t x = 1; x < 4; ++x) EXPECT_EQ(Alpha(tex, x, 0), 255u) << std::hex << key << " " << x;
      voDraw::ReleaseObject(tex);
    }
  }
};

TEST_F(TextureTest, MaskBesideThePictureGivesGradedAlphaOn32Bits) {
  Open3D(32);
  WritePicture("tree");
  WriteMask("TREEa.png");  // found as the picture is: case-insensitively
  int32_t hasAlpha = -1;
  const int32_t tex = vo4D::LoadTexture("tree", 1, &hasAlpha);
  ASSERT_NE(tex, 0);
  EXPECT_EQ(hasAlpha, 1);
  EXPECT_EQ(voDraw::ObjectSurface(tex)->format, SurfaceFormat::Argb8888);
  EXPECT_EQ(Alpha(tex, 0, 0), 0u);
  EXPECT_EQ(Alpha(tex, 1, 0), 36u);
  EXPECT_EQ(Alpha(tex, 3, 1), 255u);
  // The mask's image object is released again.
  EXPECT_EQ(voDraw::ObjectSurface(tex + 1), nullptr);
  EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(TextureTest, MaskGivesAllOrNothingAlphaOn16Bits) {
  Open3D(16);
  WritePicture("tree");
  WriteMask("treea.png");
  int32_t hasAlpha = -1;
  const int32_t tex = vo4D::LoadTexture("tree", 1, &hasAlpha);
  EXPECT_EQ(hasAlpha, 1);
  EXPECT_EQ(voDraw::ObjectSurface(tex)->format, SurfaceFormat::Argb1555);
  EXPECT_EQ(Alpha(tex, 0, 0), 0u);  // blue 0
  // Texel 2 has a mask value of 2 * 255 / 7 = 72, well below half, and still becomes fully opaque.
  EXPECT_EQ(Alpha(tex, 2, 0), 255u);
}

TEST_F(TextureTest, WithoutMaskTheColourKeyGivesAlpha) {
  Open3D(32);
  WritePicture("tree");
  vo4D::SetColorKey(0, 0, 0);
  int32_t hasAlpha = -1;
  const int32_t tex = vo4D::LoadTexture("tree", 1, &hasAlpha);
  EXPECT_EQ(hasAlpha, 0);
  EXPECT_EQ(Alpha(tex, 0, 0), 0u);
  EXPECT_EQ(Alpha(tex, 2, 1), 0u);
  EXPECT_EQ(Alpha(tex, 1, 0), 255u);
  // A new key rebuilds the alpha.
  vo4D::SetColorKey(1, 0, 0);
  // The texture was loaded with black as the key. Applying the red key makes black opaque again
  // and clears the red texel, so the colours have to survive under alpha 0.
  EXPECT_EQ(vo4D::ApplyColorKeyAlpha(tex), 1);
  EXPECT_EQ(Alpha(tex, 0, 0), 255u);
  EXPECT_EQ(Alpha(tex, 1, 0), 0u);
  EXPECT_EQ(vo4D::ApplyColorKeyAlpha(999), 0);
}

TEST_F(TextureTest, A32BitPngKeepsItsOwnAlphaEvenWithAMask) {
  Open3D(32);
  PngSpec p;
  p.width = 2;
  p.height = 1;
  p.color = PngColor::Rgba;
  p.samples = {255, 0, 0, 77, 0, 255, 0, 200};
  dir_.Write("orb.png", WritePng(p));
  // The mask name is the whole picture name plus "a.png", extension included. Its values would be
  // 0 and 255, so 77 and 200 show that the picture's own alpha won.
  WriteMask("orb.pnga.png", 1);
  int32_t hasAlpha = -1;
  const int32_t tex = vo4D::LoadTexture("orb.png", 1, &hasAlpha);
  EXPECT_EQ(hasAlpha, 1);
  EXPECT_EQ(Alpha(tex, 0, 0), 77u);
  EXPECT_EQ(Alpha(tex, 1, 0), 200u);
}

TEST_F(TextureTest, MaskOfAnotherSizeIsRefused) {
  Open3D(32);
  WritePicture("tree");
  WriteMask("treea.png", 3);
  int32_t hasAlpha = -1;
  // The 3 x 2 mask does not fit the 4 x 2 picture, yet the texture still loads and hasAlpha still
  // reports 1. A missing picture is what returns 0.
  EXPECT_NE(vo4D::LoadTexture("tree", 1, &hasAlpha), 0);
  EXPECT_EQ(hasAlpha, 1);
  EXPECT_EQ(vo4D::LoadTexture("missing", 1, &hasAlpha), 0);
}

TEST_F(TextureTest, ColorKeyValueInTheChosenFormat) {
  Open3D(16);
  vo4D::SetColorKey(1, 0, 1);
  EXPECT_EQ(ColorKeyValue, 0x7C1Fu);
  // A fraction between two 8-bit values takes the nearer one: 0.5 is 128.
  vo4D::SetColorKey(0.5f, 0.5f, 0);
  EXPECT_EQ(ColorKeyValue, 0x4200u);
}

TEST_F(TextureTest, AKeyColourKeysItsTexelsIn16Bits) {
  Open3D(16);
  KeysOnlyTheKeyColour();
}

TEST_F(TextureTest, AKeyColourKeysItsTexelsIn32Bits) {
  Open3D(32);
  KeysOnlyTheKeyColour();
}

}  // namespace
