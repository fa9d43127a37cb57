// Conversion of decoded pictures into surface and texture pixel formats.
#include "platform/image_codecs.h"

#include <cstring>

// Packs a picture's 32-bit ARGB pixels into 16-bit or 32-bit layouts, row by row. ConvertPicture
// steps through the destination by pitch and hands each row to ConvertPictureRow, which picks the
// store width and calls PackPixel for each pixel.
int32_t PixelLayoutBytes(PixelLayout layout) {
  return layout == PixelLayout::Xrgb8888 || layout == PixelLayout::Argb8888 ? 4 : 2;
}

uint32_t PackPixel(uint32_t argb, PixelLayout layout) {
  const uint32_t a = argb >> 24, r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
  switch (layout) {
    case PixelLayout::Rgb565:
      // Low bits are dropped, not rounded: 0xFFFF8040 gives 31, 32 and 8, packed as 0xFC08.
      return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case PixelLayout::Xrgb8888:
      return r << 16 | g << 8 | b;
    case PixelLayout::Argb1555:
      return (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case PixelLayout::Argb4444:
      return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
    case PixelLayout::Argb8888:
      return argb;
  }
  return 0;
}

void ConvertPictureRow(const Picture& picture, int32_t y, PixelLayout layout, void* dst) {
  if (y < 0 || y >= picture.height) return;
  const uint32_t* src = picture.pixels.data() + size_t(y) * size_t(picture.width);
  uint8_t* out = static_cast<uint8_t*>(dst);
  if (PixelLayoutBytes(layout) == 2) {
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint16_t v = uint16_t(PackPixel(src[x], layout));
      // Copying bytes lets the destination have any alignment; values land in the machine's own
      // byte order.
      std::memcpy(out + size_t(x) * 2, &v, 2);
    }
  } else {
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint32_t v = PackPixel(src[x], layout);
      std::memcpy(out + size_t(x) * 4, &v, 4);
    }
  }
}

void ConvertPicture(const Picture& picture, PixelLayout layout, void* dst, size_t pitch) {
  uint8_t* out = static_cast<uint8_t*>(dst);
  // The pitch is in bytes, and padding after a row's pixels is left untouched.
  for (int32_t y = 0; y < picture.height; ++y) ConvertPictureRow(picture, y, layout, out + size_t(y) * pitch);
}
