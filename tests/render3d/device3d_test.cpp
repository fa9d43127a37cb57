// The 3D device: its choice on device lists, the set-up on the screen and
// the render states.
#include <gtest/gtest.h>

#include <vector>

#include "draw/draw_state.h"
#include "render3d/device3d.h"
#include "render3d/render3d_state.h"
#include "render3d/render3d_fixture.h"
#include "shell/engine_state.h"

namespace {

// Everything but the id and the hardware flag stays zero, so a test sets just the capabilities it
// is about.
Raster3DDeviceDesc Device(bool hardware, int32_t id) {
  Raster3DDeviceDesc d{};
  d.id = id;
  d.deviceCaps = hardware ? kRaster3DHardwareRasterization : 0;
  return d;
}

// The values are the flags, the bits per pixel, the four-character code and the masks of red,
// green, blue and alpha.
constexpr Raster3DPixelFormat kArgb4444{kRaster3DPfRgb | kRaster3DPfAlphaPixels, 16, 0, 0x0F00, 0x00F0, 0x000F,
                                        0xF000};
constexpr Raster3DPixelFormat kArgb1555{kRaster3DPfRgb | kRaster3DPfAlphaPixels, 16, 0, 0x7C00, 0x03E0, 0x001F,
                                        0x8000};
constexpr Raster3DPixelFormat kRgb565{kRaster3DPfRgb, 16, 0, 0xF800, 0x07E0, 0x001F, 0};
constexpr Raster3DPixelFormat kArgb8888{kRaster3DPfRgb | kRaster3DPfAlphaPixels, 32, 0, 0xFF0000, 0xFF00, 0xFF,
                                        0xFF000000};

// These tests pass hand-made lists and open no device. The state is reset before and after because
// the render states are globals that would otherwise leak into other tests.
class DeviceChoice : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  void TearDown() override { ResetEngineState(); }
};

TEST_F(DeviceChoice, HardwareFirstThenTheFirstSoftwareDevice) {
  const Raster3DDeviceDesc softFirst[] = {Device(false, 1), Device(false, 2), Device(true, 3), Device(true, 4)};
  // The result is an index into the list, not a device id: index 2 is the device with id 3, the
  // first of the two hardware ones.
  EXPECT_EQ(vo4D::ChooseDevice(softFirst, 4), 2);
  const Raster3DDeviceDesc soft[] = {Device(false, 1), Device(false, 2)};
  EXPECT_EQ(vo4D::ChooseDevice(soft, 2), 0);
  // An empty list gives -1, as index 0 would be a valid choice.
  EXPECT_EQ(vo4D::ChooseDevice(soft, 0), -1);
}

TEST_F(DeviceChoice, CapsRecordBlendPairsAndTextureRules) {
  Raster3DDeviceDesc d = Device(true, 7);
  d.textureCaps = kRaster3DTexturePow2;
  d.rasterCaps = kRaster3DAntialiasSortDependent;
  // A blend mode counts as supported only when the device offers both of its factors. Source alpha
  // with inverse source alpha gives mode 2, and zero with inverse source alpha gives mode 4. Mode
  // 3 needs one as its destination factor, which is not offered here.
  d.srcBlendCaps = Raster3DBlendBit(kBlendSrcAlpha) | Raster3DBlendBit(kBlendZero);
  d.dstBlendCaps = Raster3DBlendBit(kBlendInvSrcAlpha);
  const DeviceCapsRecord c = vo4D::CapsOfDevice(d);
  EXPECT_EQ(c.hardwareRasterization, 1);
  EXPECT_EQ(c.powerOfTwoOnly, 1);
  EXPECT_EQ(c.squareOnly, 0);
  EXPECT_EQ(c.antialiasMode, 2);
  EXPECT_EQ(c.deviceId, 7);
  const int32_t expected[7] = {0, 0, 1, 0, 1, 0, 0};  // alpha and subtract have both factors
  for (int32_t mode = 2; mode <= 6; ++mode) EXPECT_EQ(c.blendSupported[mode], expected[mode]) << mode;
}

TEST_F(DeviceChoice, ZBufferFormatWithoutStencil) {
  const Raster3DPixelFormat z[] = {{kRaster3DPfZBuffer | kRaster3DPfStencilBuffer, 32, 0, 0, 0, 0, 0},
                                   {kRaster3DPfZBuffer, 16, 0, 0, 0, 0, 0}};
  // The first format carries a stencil and is passed over. With a count of 1 it is the only one in
  // the list, so nothing can be chosen.
  EXPECT_EQ(vo4D::ChooseZBufferFormat(z, 2), 1);
  EXPECT_EQ(vo4D::ChooseZBufferFormat(z, 1), -1);
}

TEST_F(DeviceChoice, TextureFormatsKeptAndChosen) {
  std::vector<Raster3DPixelFormat> offered = {
      {kRaster3DPfPaletteIndexed8, 8, 0, 0, 0, 0, 0},
      {kRaster3DPfFourCC, 16, 0x31545844, 0, 0, 0, 0},
      {kRaster3DPfLuminance | kRaster3DPfAlphaPixels, 16, 0, 0xFF, 0, 0, 0xFF00},
      kArgb4444,
      kArgb1555,
  };
  Raster3DPixelFormat kept[kTextureFormatListSize];
  // The palette, four-character and luminance formats are dropped, the last one in spite of its
  // alpha. The others keep their order, so 4-4-4-4 comes first.
  ASSERT_EQ(vo4D::KeepTextureFormats(offered.data(), 5, kept), 2);
  EXPECT_EQ(kept[0].alphaMask, 0xF000u);
  // 16 bits: 1-5-5-5 is preferred to 4-4-4-4; with only 4-4-4-4 that one.
  EXPECT_EQ(vo4D::ChooseTextureFormat(kept, 2, 16), 1);
  EXPECT_EQ(vo4D::ChooseTextureFormat(kept, 1, 16), 0);
  // 32 bits without a 32-bit alpha format: the first alpha format.
  const Raster3DPixelFormat mixed[] = {kRgb565, kArgb4444, kArgb1555};
  EXPECT_EQ(vo4D::ChooseTextureFormat(mixed, 3, 32), 1);
  const Raster3DPixelFormat full[] = {kRgb565, kArgb1555, kArgb8888};
  EXPECT_EQ(vo4D::ChooseTextureFormat(full, 3, 32), 2);
  // Only 5-6-5 is in reach here; a format without alpha is not taken even as a last resort.
  EXPECT_EQ(vo4D::ChooseTextureFormat(full, 1, 32), -1);
  // At most 16 are kept.
  std::vector<Raster3DPixelFormat> many(20, kArgb1555);
  // The limit also protects the array kept, which has exactly this many entries.
  EXPECT_EQ(vo4D::KeepTextureFormats(many.data(), 20, kept), kTextureFormatListSize);
}

TEST_F(DeviceChoice, RenderStates) {
  // The first number is for shrinking and the second for enlarging; -1 makes the second follow the
  // first. 1 is point and 2 is linear.
  vo4D::SetTextureFilter(2, -1);
  EXPECT_EQ(RenderStates.minFilter, kRaster3DFilterLinear);
  EXPECT_EQ(RenderStates.magFilter, kRaster3DFilterLinear);
  vo4D::SetTextureFilter(1, 2);
  EXPECT_EQ(RenderStates.minFilter, kRaster3DFilterPoint);
  EXPECT_EQ(RenderStates.magFilter, kRaster3DFilterLinear);
  vo4D::SetTextureFilter(7, 1);  // an unknown filter is left
  EXPECT_EQ(RenderStates.minFilter, kRaster3DFilterPoint);
  EXPECT_EQ(RenderStates.magFilter, kRaster3DFilterPoint);

  vo4D::SetClearColor(1.0f, 0.5f, 0.0f);
  // Channels are cut and not rounded: 0.5 * 255 = 127.5 becomes 0x7F. The alpha byte is full.
  EXPECT_EQ(ClearColor, 0xFFFF7F00u);
  vo4D::SetClearColor(2.0f, -1.0f, 0.0f);  // limited per channel
  EXPECT_EQ(ClearColor, 0xFFFF0000u);

  vo4D::SetBlendMode(3);
  EXPECT_EQ(RenderStates.srcBlend, kBlendSrcAlpha);
  EXPECT_EQ(RenderStates.dstBlend, kBlendOne);
  vo4D::SetBlendMode(9);  // changes nothing
  EXPECT_EQ(CurrentBlendMode, 3);
  // Mode 1 is plain drawing and switches blending off altogether.
  vo4D::SetBlendMode(1);
  EXPECT_EQ(RenderStates.blendEnable, 0);

  ClearFlags = kClearTarget | kClearZBuffer;
  vo4D::SetZEnable(2);  // on, but the clear keeps the z-buffer only for 1
  EXPECT_EQ(ClearFlags, kClearTarget);

  float a[16], b[16], out[16];
  // b has 2 on its diagonal, indices 0, 5, 10 and 15, and 0 elsewhere. The product is a doubled in
  // either order of the factors, so this checks the sums but not the order.
  for (int32_t i = 0; i < 16; ++i) a[i] = static_cast<float>(i), b[i] = (i % 5 == 0) ? 2.0f : 0.0f;
  vo4D::MultiplyMatrix(out, a, b);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(out[i], 2.0f * i);
}

class DeviceSetUp : public Render3DTest {};
class DeviceSetUpByDepth : public Render3DTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DeviceSetUpByDepth, TakesTheTextureFormatOfTheDepth) {
  {
    const int32_t bits = GetParam();
    Open3D(bits);
    EXPECT_EQ(vo4D::HasDevice(), 1);
    EXPECT_EQ(TextureSurfaceRules.textureFormat, bits == 16 ? SurfaceFormat::Argb1555 : SurfaceFormat::Argb8888);
    // Entry 0 is taken from the start, which leaves the number 0 free to mean that there is no
    // flat.
    EXPECT_EQ(FlatTable[0].vertexFormat, kFlatFormatReserved);
    EXPECT_EQ(ViewportRect[2], 64);
    EXPECT_EQ(ViewportRect[3], 48);
    EXPECT_EQ(ClearColor, 0xFF000000u);
    EXPECT_EQ(OtherRenderStates.ambient, 0xFF7F7F7Fu);
    EXPECT_EQ(RenderModeWord, 1);
    // Open3D leaves a scene open, so a further begin is refused with 0. The same 0 comes back
    // below when there is no device at all.
    EXPECT_EQ(vo4D::BeginScene(), 0);  // already open
    vo4D::EndScene();
    vo4D::Uninit();
    EXPECT_EQ(vo4D::HasDevice(), 0);
    EXPECT_EQ(vo4D::BeginScene(), 0);
  }
}
INSTANTIATE_TEST_SUITE_P(Depths, DeviceSetUpByDepth, ::testing::Values(16, 32));

TEST_F(DeviceSetUp, ClearFillsTheViewport) {
  Open3D(32);
  FillBack(0x123456);
  vo4D::SetClearColor(1.0f, 0.0f, 0.0f);
  // The numbers are left, top, right and bottom, the last two exclusive: (19, 14) is the last
  // pixel cleared and (20, 14) keeps the old colour.
  vo4D::SetViewport(10, 10, 20, 15);
  vo4D::Clear();
  EXPECT_EQ(Rgb(10, 10), 0xFF0000u);
  EXPECT_EQ(Rgb(19, 14), 0xFF0000u);
  EXPECT_EQ(Rgb(20, 14), 0x123456u);
  EXPECT_EQ(Rgb(9, 10), 0x123456u);
}

}  // namespace
