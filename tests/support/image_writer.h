// Writers of BMP and PNG files for tests, in every variant the readers accept.
#pragma once
#include <cstdint>
#include <vector>

enum class BmpHeader { Core12, Info40, V3Info56, V4Info108, V5Info124 };
enum class BmpCompression { Rgb, Rle, Bitfields };

struct BmpSpec {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 24;  // 1, 4, 8, 16, 24, 32
  BmpHeader header = BmpHeader::Info40;
  BmpCompression compression = BmpCompression::Rgb;  // Rle: RLE8 at 8 bpp, RLE4 at 4 bpp
  bool topDown = false;
  // Channel masks of Bitfields (the alpha mask only in headers of 56 bytes and
  // more); also written into V4/V5 headers.
  uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
  // Palettised images: colours 0x00RRGGBB and one index per pixel, top row first.
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
  // Direct-colour images: 0xAARRGGBB, top row first. Each channel is stored
  // as its top bits at the mask's width.
  std::vector<uint32_t> pixels;
  // RLE only: start each row with a delta escape that skips this many pixels.
  int32_t rleSkip = 0;
};

std::vector<uint8_t> WriteBmp(const BmpSpec& spec);

// The same bytes preceded by the marker byte "K".
std::vector<uint8_t> WithMarker(const std::vector<uint8_t>& bytes);

enum class PngColor { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

struct PngSpec {
  int32_t width = 0;
  int32_t height = 0;
  PngColor color = PngColor::Rgb;
  int32_t bitDepth = 8;
  bool interlaced = false;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  // Samples at the bit depth, width x channels per row, top row first.
  std::vector<uint16_t> samples;
};

std::vector<uint8_t> WritePng(const PngSpec& spec);
