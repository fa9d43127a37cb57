// A headless screen with a game folder of its own for image-object tests:
// the current directory is a temporary folder and message boxes are captured.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/screen_fixture.h"
#include "platform/display.h"
#include "support/current_dir.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

class ImageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    cwd_ = std::make_unique<ScopedCurrentDirectory>(dir_.path());
  }
  void TearDown() override {
    cwd_.reset();
    ScreenTest::TearDown();
  }
  // A window screen of the desktop depth 16 or 32.
  void OpenScreen(int32_t bits, int32_t width = 64, int32_t height = 48) {
    SetDesktopBitsOverride(bits);
    ASSERT_EQ(Open(width, height, width, height), 1);
  }

  static constexpr TextureRules kNoTextureRules{0, 0, 1, kMaxSurfaceSide, 1, kMaxSurfaceSide, 0, SurfaceFormat::None};
  TempDir dir_;
  CapturedMessages messages_;
  std::unique_ptr<ScopedCurrentDirectory> cwd_;
};

// Every pixel of two surfaces equal (same size and format).
inline ::testing::AssertionResult SameSurfacePixels(const Surface* a, const Surface* b) {
  if (!a || !b) return ::testing::AssertionFailure() << "missing surface";
  if (a->width != b->width || a->height != b->height || a->format != b->format)
    return ::testing::AssertionFailure() << "size or format differs";
  for (int32_t y = 0; y < a->height; ++y)
    for (int32_t x = 0; x < a->width; ++x)
      if (GetSurfacePixel(a, x, y) != GetSurfacePixel(b, x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
  return ::testing::AssertionSuccess();
}
