// A decoded picture converted into every layout, as the loaders do.
#pragma once
#include <cstdlib>
#include <vector>

#include "platform/image_codecs.h"

inline void ConvertEveryLayout(const Picture& picture) {
  // A successful decode must give positive sizes and exactly width * height pixels; the abort
  // turns anything else into a crash the fuzzer reports.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
    std::abort();
  // Kept between calls to reuse its capacity; each row overwrites the one before.
  static std::vector<uint8_t> row;
  for (PixelLayout layout : {PixelLayout::Rgb565, PixelLayout::Xrgb8888, PixelLayout::Argb1555,
                             PixelLayout::Argb4444, PixelLayout::Argb8888}) {
    row.resize(size_t(picture.width) * size_t(PixelLayoutBytes(layout)));
    for (int32_t y = 0; y < picture.height; ++y) ConvertPictureRow(picture, y, layout, row.data());
  }
}
