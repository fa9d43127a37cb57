// A headless screen with the 3D device set up and a scene open, in a game
// folder of its own (the image-object fixture).
#pragma once
#include <gtest/gtest.h>

#include "draw/image_fixture.h"
#include "draw/screen.h"
#include "render3d/device3d.h"
#include "render3d/flats.h"
#include "system/system_state.h"

class Render3DTest : public ImageTest {
 protected:
  // The screen at `bits`, the device, 3D drawing on and the scene begun.
  void Open3D(int32_t bits, int32_t width = 64, int32_t height = 48) {
    OpenScreen(bits, width, height);
    ASSERT_EQ(vo4D::Init(), 1);
    Draw3DOn = true;
    ASSERT_EQ(vo4D::BeginScene(), 1);
    vo4D::SetTextureFilter(1, 1);
  }
  // A texture image object of w x h in the device's format, every texel `argb`.
  int32_t SolidTexture(int32_t w, int32_t h, uint32_t argb) {
    TextureSurfaceRules.useTextureFormat = 1;
    const int32_t slot = voDraw::CreateObject(w, h, kMemoryTexture);
    Surface* s = voDraw::ObjectSurface(slot);
    EXPECT_NE(s, nullptr);
    if (s) FillSurface(s, nullptr, ConvertSurfacePixel(argb, SurfaceFormat::Argb8888, s->format));
    ImageWidthTable[slot] = w;
    ImageHeightTable[slot] = h;
    return slot;
  }
  // The back buffer's pixel at (x, y) as 0xRRGGBB.
  static uint32_t Rgb(int32_t x, int32_t y) {
    return ConvertSurfacePixel(GetSurfacePixel(BackBuffer, x, y), BackBuffer->format, SurfaceFormat::Xrgb8888) &
           0xFFFFFF;
  }
  static void FillBack(uint32_t rgb) {
    FillSurface(BackBuffer, nullptr, ConvertSurfacePixel(rgb, SurfaceFormat::Xrgb8888, BackBuffer->format));
  }
};
