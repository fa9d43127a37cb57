// The pictures of the sample game, painted procedurally.
#pragma once
#include <cstdint>
#include <vector>

// Sheet layout of "sprites.png" (x1, y1, x2, y2 of each cel).
struct SampleCel {
  int32_t x1, y1, x2, y2;
};
inline constexpr SampleCel kShipCel = {0, 0, 32, 32};
inline constexpr SampleCel kOrbCel = {32, 0, 64, 32};
inline constexpr SampleCel kBulletCel = {64, 0, 72, 8};
inline constexpr SampleCel kFlagCel = {96, 0, 160, 64};
inline constexpr SampleCel kCrateCel = {160, 0, 184, 24};
inline constexpr SampleCel kEnemyCel = {192, 0, 224, 32};
// Digits 0-9 and the minus sign in 16 x 16 cels from this row on.
inline constexpr int32_t kDigitRowY = 64;
inline constexpr int32_t kDigitCelSize = 16;

// The font sheet "font.png": 16 columns of 16 x 16 cels from code 32.
inline constexpr int32_t kFontColumns = 16;
inline constexpr int32_t kFontCelSize = 16;

// The tile sheet "tiles.png": one row of 16 x 16 tiles, tile n showing the
// map cells of value n (0 is empty).
inline constexpr int32_t kTileSize = 16;
inline constexpr int32_t kTilesPerRow = 16;
enum SampleTile : uint8_t {
  kTileGrass = 1,       // solid ground with grass on top
  kTileDirt = 2,        // solid ground
  kTileBrick = 3,       // solid wall
  kTileRampLow = 4,     // floor slope rising to the right, lower half of a 1:2 ramp
  kTileRampHigh = 5,    // its upper half
  kTileRampFillLow = 6, // ground under the ramp, carrying the ramp's line above it
  kTileRampFillHigh = 7,
  kTileFlatFloor = 8,   // grass floor that lets bodies slide on from the ramp
};

// The glow sheet "glow.png", with an alpha channel and loaded as a 3D
// texture: a cloud of 2 x 3 tiles of 32 x 32 (tile n at column n mod 8, row
// n / 8, tile 0 left empty) for the cloud map, a star and a white halo.
inline constexpr int32_t kCloudTileSize = 32;
inline constexpr int32_t kCloudTilesPerRow = 8;
inline constexpr uint8_t kCloudFirstTile = 1;  // tiles 1-3 over 9-11
inline constexpr SampleCel kStarCel = {128, 0, 160, 32};
inline constexpr SampleCel kHaloCel = {160, 0, 192, 32};

std::vector<uint8_t> BackgroundBmp(int32_t width, int32_t height);
std::vector<uint8_t> SpriteSheetPng();
std::vector<uint8_t> FontSheetPng();
std::vector<uint8_t> TileSheetPng();
std::vector<uint8_t> GlowSheetPng();
