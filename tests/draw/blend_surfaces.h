// Small memory surfaces for the blender, rotation and raster-effect tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/surface.h"

// Gives TestSurfacePtr ownership: the surface goes back through ReleaseSurface.
struct TestSurfaceDeleter {
  void operator()(Surface* s) const { ReleaseSurface(s); }
};
using TestSurfacePtr = std::unique_ptr<Surface, TestSurfaceDeleter>;

// A fill of 0 makes no FillSurface call, so tests that expect 0 in untouched pixels rely on
// CreateSurface handing out zeroed ones.
inline TestSurfacePtr MakeSurface(int32_t w, int32_t h, SurfaceFormat f, uint32_t fill = 0) {
  TestSurfacePtr s(CreateSurface(w, h, f));
  if (s && fill != 0) FillSurface(s.get(), nullptr, fill);
  return s;
}

// Every pixel as a value(x, y) function gives it.
template <typename F>
void PaintSurface(Surface* s, F value) {
  // Row by row, so a painter drawing from a seeded generator repeats its picture.
  for (int32_t y = 0; y < s->height; ++y)
    for (int32_t x = 0; x < s->width; ++x) PutSurfacePixel(s, x, y, value(x, y));
}

// Pixel (x, y) lands at index y * width + x.
inline std::vector<uint32_t> SurfacePixels(const Surface* s) {
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < s->height; ++y)
    for (int32_t x = 0; x < s->width; ++x) out.push_back(GetSurfacePixel(s, x, y));
  return out;
}

inline PixelRect WholeSurface(const Surface* s) { return {0, 0, s->width, s->height}; }
