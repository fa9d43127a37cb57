#include "sample_images.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/sysfont_art.h"
#include "support/image_writer.h"

namespace {

// An RGB canvas; black (0) is the colour key of the sheets.
struct Canvas {
  int32_t width;
  int32_t height;
  std::vector<uint32_t> pixels;

  Canvas(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}

  void Put(int32_t x, int32_t y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<size_t>(y) * width + x] = rgb;
  }
  void Fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb) {
    for (int32_t y = y1; y < y2; ++y)
      for (int32_t x = x1; x < x2; ++x) Put(x, y, rgb);
  }
};

uint32_t Rgb(int32_t r, int32_t g, int32_t b) {
  auto c = [](int32_t v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

// A character of the system font art, each pixel drawn as a scale x scale block.
void Glyph(Canvas& c, char code, int32_t x, int32_t y, int32_t scale, uint32_t rgb) {
  const int32_t cell = static_cast<unsigned char>(code) - 32;
  if (cell < 0 || cell >= kSysFontArtCells) return;
  for (int32_t row = 0; row < 8; ++row)
    for (int32_t col = 0; col < 8; ++col)
      if (kSysFontArt[cell][row][col] == '#')
        c.Fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, rgb);
}

std::vector<uint8_t> ToPng(const Canvas& c) {
  PngSpec spec;
  spec.width = c.width;
  spec.height = c.height;
  spec.color = PngColor::Rgb;
  spec.samples.reserve(c.pixels.size() * 3);
  for (uint32_t p : c.pixels) {
    spec.samples.push_back(static_cast<uint16_t>(p >> 16 & 0xFF));
    spec.samples.push_back(static_cast<uint16_t>(p >> 8 & 0xFF));
    spec.samples.push_back(static_cast<uint16_t>(p & 0xFF));
  }
  return WritePng(spec);
}

void PaintShip(Canvas& c) {
  const SampleCel s = kShipCel;
  // A cyan arrow head pointing up, with a darker core and an orange flame.
  for (int32_t y = 2; y < 28; ++y) {
    const int32_t half = (y - 2) * 13 / 26;
    for (int32_t x = 16 - half; x <= 15 + half; ++x) {
      const bool edge = x == 16 - half || x == 15 + half;
      c.Put(s.x1 + x, s.y1 + y, edge ? Rgb(200, 255, 255) : Rgb(40, 170 + y * 3, 220));
    }
  }
  c.Fill(s.x1 + 13, s.y1 + 12, s.x1 + 19, s.y1 + 20, Rgb(20, 60, 120));
  c.Fill(s.x1 + 11, s.y1 + 28, s.x1 + 21, s.y1 + 31, Rgb(255, 150, 30));
}

void PaintOrb(Canvas& c) {
  const SampleCel s = kOrbCel;
  // A shaded orange ball with a white stripe so that its rotation shows.
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const double dx = x - 15.5, dy = y - 15.5;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > 15.0) continue;
      const int32_t light = static_cast<int32_t>(255 - d * 9);
      uint32_t rgb = Rgb(light, light / 2 + 40, 30);
      if (std::fabs(dx - dy) < 2.5) rgb = Rgb(255, 255, 255);
      c.Put(s.x1 + x, s.y1 + y, rgb);
    }
}

void PaintFlag(Canvas& c) {
  const SampleCel s = kFlagCel;
  // Green and white bands; the wave draw type bends them row by row.
  for (int32_t y = 0; y < s.y2 - s.y1; ++y)
    for (int32_t x = 0; x < s.x2 - s.x1; ++x)
      c.Put(s.x1 + x, s.y1 + y, (x / 6) % 2 == 0 ? Rgb(40, 200, 90) : Rgb(240, 240, 240));
}

void PaintCrate(Canvas& c) {
  const SampleCel s = kCrateCel;
  const int32_t w = s.x2 - s.x1, h = s.y2 - s.y1;
  // Planks with a dark frame and a cross brace.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool frame = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      const bool brace = std::abs(x - y) < 2 || std::abs(x + y - (w - 1)) < 2;
      uint32_t rgb = (y / 5) % 2 == 0 ? Rgb(190, 130, 60) : Rgb(170, 112, 48);
      if (brace) rgb = Rgb(140, 90, 35);
      if (frame) rgb = Rgb(100, 60, 25);
      c.Put(s.x1 + x, s.y1 + y, rgb);
    }
}

void PaintEnemy(Canvas& c) {
  const SampleCel s = kEnemyCel;
  // A purple blob with a pale belly and two eyes.
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const double dx = x - 15.5, dy = (y - 15.5) * 1.15;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > 14.5) continue;
      uint32_t rgb = Rgb(170 - static_cast<int32_t>(d * 4), 60, 200 - static_cast<int32_t>(d * 3));
      if (y > 18 && d < 10.0) rgb = Rgb(230, 170, 240);
      c.Put(s.x1 + x, s.y1 + y, rgb);
    }
  for (int32_t eye = 0; eye < 2; ++eye) {
    const int32_t ex = eye == 0 ? 9 : 19;
    c.Fill(s.x1 + ex, s.y1 + 9, s.x1 + ex + 5, s.y1 + 15, Rgb(255, 255, 255));
    c.Fill(s.x1 + ex + 2, s.y1 + 11, s.x1 + ex + 4, s.y1 + 14, Rgb(20, 20, 40));
  }
}

// Earth below row `surface` of a tile column, grass in the four rows under it.
void PaintGround(Canvas& c, int32_t tile, int32_t x, int32_t surface) {
  for (int32_t y = surface < 0 ? 0 : surface; y < kTileSize; ++y) {
    uint32_t rgb = ((x * 7 + y * 13) % 11 == 0) ? Rgb(110, 70, 40) : Rgb(140, 92, 52);
    if (y - surface < 4) rgb = y - surface == 0 ? Rgb(150, 240, 110) : Rgb(60, 180, 60);
    c.Put(tile * kTileSize + x, y, rgb);
  }
}

// Ground whose surface runs from `left` to `left` - 8 across the tile (a
// ramp rising one pixel every two); surfaces above the tile show only earth.
void PaintRamp(Canvas& c, int32_t tile, int32_t left) {
  for (int32_t x = 0; x < kTileSize; ++x) PaintGround(c, tile, x, left - x / 2);
}

void PaintBrick(Canvas& c, int32_t tile) {
  for (int32_t y = 0; y < kTileSize; ++y)
    for (int32_t x = 0; x < kTileSize; ++x) {
      const int32_t shift = (y / 8) % 2 == 0 ? 0 : 4;
      const bool mortar = y % 8 == 7 || (x + shift) % 8 == 7;
      c.Put(tile * kTileSize + x, y, mortar ? Rgb(90, 90, 100) : Rgb(170 + (x + y) % 3 * 10, 70, 50));
    }
}

}  // namespace

std::vector<uint8_t> BackgroundBmp(int32_t width, int32_t height) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bitsPerPixel = 24;
  spec.pixels.resize(static_cast<size_t>(width) * height);
  // A night-blue gradient with a faint grid.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint32_t rgb = Rgb(10 + y / 6, 16 + y / 5, 60 + y * 100 / height);
      if (x % 20 == 0 || y % 20 == 0) rgb = Rgb(40 + y / 6, 50 + y / 5, 110 + y * 100 / height);
      spec.pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | rgb;
    }
  return WriteBmp(spec);
}

std::vector<uint8_t> SpriteSheetPng() {
  Canvas c(256, 80);
  PaintShip(c);
  PaintOrb(c);
  c.Fill(kBulletCel.x1 + 2, kBulletCel.y1, kBulletCel.x2 - 2, kBulletCel.y2, Rgb(255, 240, 80));
  PaintFlag(c);
  PaintCrate(c);
  PaintEnemy(c);
  static constexpr char kDigits[] = "0123456789-";
  for (int32_t i = 0; i < 11; ++i) Glyph(c, kDigits[i], i * kDigitCelSize, kDigitRowY, 2, Rgb(255, 220, 60));
  return ToPng(c);
}

std::vector<uint8_t> FontSheetPng() {
  Canvas c(kFontColumns * kFontCelSize, 6 * kFontCelSize);
  for (int32_t code = 32; code < 127; ++code) {
    const int32_t n = code - 32;
    Glyph(c, static_cast<char>(code), (n % kFontColumns) * kFontCelSize, (n / kFontColumns) * kFontCelSize, 2,
          Rgb(255, 255, 255));
  }
  return ToPng(c);
}

std::vector<uint8_t> TileSheetPng() {
  Canvas c(kTilesPerRow * kTileSize, kTileSize);
  for (int32_t x = 0; x < kTileSize; ++x) {
    PaintGround(c, kTileGrass, x, 0);
    PaintGround(c, kTileFlatFloor, x, 0);
    PaintGround(c, kTileDirt, x, -kTileSize);
  }
  PaintBrick(c, kTileBrick);
  PaintRamp(c, kTileRampLow, 16);
  PaintRamp(c, kTileRampHigh, 8);
  PaintRamp(c, kTileRampFillLow, 0);
  PaintRamp(c, kTileRampFillHigh, -8);
  return ToPng(c);
}

// Soft shapes in RGBA: every pixel's alpha is its coverage; uncovered pixels
// stay black, the colour key of the 2D form.
std::vector<uint8_t> GlowSheetPng() {
  constexpr int32_t kW = 256, kH = 64;
  std::vector<uint32_t> rgb(static_cast<size_t>(kW) * kH, 0);
  std::vector<uint8_t> alpha(rgb.size(), 0);
  auto put = [&](int32_t x, int32_t y, uint32_t colour, double a) {
    if (x < 0 || y < 0 || x >= kW || y >= kH || a <= 0.0) return;
    const size_t i = static_cast<size_t>(y) * kW + x;
    const auto v = static_cast<uint8_t>(std::lround(std::fmin(a, 1.0) * 255.0));
    if (v <= alpha[i]) return;
    alpha[i] = v;
    rgb[i] = colour;
  };
  // The cloud: overlapping puffs, white on top, grey-blue underneath.
  static constexpr double kPuffs[][3] = {{24, 40, 20}, {46, 28, 24}, {70, 34, 20}, {58, 46, 16}, {34, 48, 14}};
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 96; ++x) {
      double a = 0.0;
      for (const auto& p : kPuffs) {
        const double d = std::hypot(x - p[0], y - p[1]) / p[2];
        a = std::fmax(a, 1.0 - d * d);
      }
      const int32_t shade = 255 - std::max(0, y - 30) * 3;
      put(kCloudFirstTile * kCloudTileSize + x, y, Rgb(shade, shade, 255 - std::max(0, y - 30)), a * 1.6);
    }
  // The star: five soft points around a bright core.
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const double dx = x - 15.5, dy = y - 15.5;
      const double r = std::hypot(dx, dy) / 15.5;
      const double arm = 0.45 + 0.55 * std::pow(std::fabs(std::cos(2.5 * std::atan2(dy, dx))), 3.0);
      const double a = std::fmax(1.0 - r / arm, 0.0) * 1.2 + std::fmax(0.3 - r, 0.0) * 3.0;
      put(kStarCel.x1 + x, kStarCel.y1 + y, r < 0.25 ? Rgb(255, 255, 220) : Rgb(255, 170, 40), a);
    }
  // The halo: a white ring fading inwards and out, tinted by the script.
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const double r = std::hypot(x - 15.5, y - 15.5) / 15.5;
      put(kHaloCel.x1 + x, kHaloCel.y1 + y, Rgb(255, 255, 255), 1.0 - std::fabs(r - 0.75) * 4.0);
    }

  PngSpec spec;
  spec.width = kW;
  spec.height = kH;
  spec.color = PngColor::Rgba;
  spec.samples.reserve(rgb.size() * 4);
  for (size_t i = 0; i < rgb.size(); ++i) {
    spec.samples.push_back(static_cast<uint16_t>(rgb[i] >> 16 & 0xFF));
    spec.samples.push_back(static_cast<uint16_t>(rgb[i] >> 8 & 0xFF));
    spec.samples.push_back(static_cast<uint16_t>(rgb[i] & 0xFF));
    spec.samples.push_back(alpha[i]);
  }
  return WritePng(spec);
}
