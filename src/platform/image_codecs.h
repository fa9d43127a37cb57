// Picture decoders (BMP, PNG) and the conversion of a decoded picture into
// the pixel formats of surfaces and textures. Callers read the file; the
// decoders only see bytes, and a picture they cannot read is a failed decode,
// never a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/color_channel.h"
#include "platform/surface.h"

// A decoded picture, independent of any surface format.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  // Depth of the bitmap as loaded: 1, 4, 8, 16, 24 or 32. A 2-bit PNG is held
  // as 4 bits and a 16-bit channel PNG as 8 bits per channel.
  int32_t bitsPerPixel = 0;
  // True when the source has an alpha channel (32-bit PNG or BMP with alpha).
  bool hasAlpha = false;
  // Colour table of a palettised source, 0x00RRGGBB; empty for direct colour.
  std::vector<uint32_t> palette;
  // width x height pixels, top row first, 0xAARRGGBB. Alpha is 0xFF where the
  // source has none.
  std::vector<uint32_t> pixels;

  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Decoders refuse pictures beyond what a 2D game's surface can be before
// decoding a row: a side of a surface at most, 16 M pixels (4096 x 4096, a
// 64 MB surface at 32 bits) at most. Run-length BMP and PNG files can declare
// any size in a few bytes, so the header alone must not decide the memory
// and time a picture costs.
constexpr int32_t kMaxPictureSide = kMaxSurfaceSide;
constexpr int64_t kMaxPicturePixels = int64_t(1) << 24;

// A BMP file, or the same file preceded by the one marker byte "K".
bool DecodeBmp(const uint8_t* data, size_t size, Picture* out);
inline bool DecodeBmp(const std::vector<uint8_t>& bytes, Picture* out) {
  return DecodeBmp(bytes.data(), bytes.size(), out);
}

// A PNG file, which may also begin with the marker byte "K". Transparency
// chunks are not turned into alpha; only colour types with alpha bring it.
bool DecodePng(const uint8_t* data, size_t size, Picture* out);
inline bool DecodePng(const std::vector<uint8_t>& bytes, Picture* out) {
  return DecodePng(bytes.data(), bytes.size(), out);
}

// Pixel formats of screen surfaces (Rgb565, Xrgb8888) and textures.
enum class PixelLayout : int32_t {
  Rgb565,    // 16 bits: red 11-15, green 5-10, blue 0-4
  Xrgb8888,  // 32 bits: red 16-23, green 8-15, blue 0-7, top byte 0
  Argb1555,  // 16 bits: alpha 15, red 10-14, green 5-9, blue 0-4
  Argb4444,  // 16 bits: alpha 12-15, red 8-11, green 4-7, blue 0-3
  Argb8888,  // 32 bits: alpha 24-31, red 16-23, green 8-15, blue 0-7
};

int32_t PixelLayoutBytes(PixelLayout layout);

// One 0xAARRGGBB pixel in the layout. Each channel keeps its top bits; in the
// layouts without alpha the unused bits are 0.
uint32_t PackPixel(uint32_t argb, PixelLayout layout);


// Writes row y of the picture into dst (width x PixelLayoutBytes bytes).
void ConvertPictureRow(const Picture& picture, int32_t y, PixelLayout layout, void* dst);
// Writes every row; rows are pitch bytes apart.
void ConvertPicture(const Picture& picture, PixelLayout layout, void* dst, size_t pitch);
