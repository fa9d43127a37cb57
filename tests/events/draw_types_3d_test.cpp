// The 3D draw types drawn through the software rasteriser in both colour
// depths: the pixels each blend mode gives, where the zoomed, snapped and
// sized sprites land, the afterimage trail and its cap, numbers, free quads,
// text, the blended backgrounds, and events without a flat.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "common/do_nothing.h"
#include "draw/draw_state.h"
#include "draw/pixel_format.h"
#include "events/draw_type_fixture.h"
#include "events/map_draw_table.h"
#include "gamedata/scene_resources.h"
#include "particles/emitter_buffers.h"
#include "particles/particle_renderers.h"
#include "particles/particle_slot.h"
#include "particles/particle_tables.h"
#include "render3d/device3d.h"
#include "render3d/flats.h"
#include "render3d/render3d_state.h"
#include "render3d/textures.h"
#include "scene/scene_loader.h"
#include "support/image_writer.h"
#include "system/script_work.h"
#include "system/system_state.h"

namespace {

// The texture's colour at (x, y): never black (the colour key), exact in 5 bits.
uint32_t TexelRgb(int32_t x, int32_t y) {
  return static_cast<uint32_t>((40 + 8 * x) << 16 | (40 + 8 * y) << 8 | 200);
}
uint32_t White(int32_t, int32_t) { return 0xFFFFFF; }

struct Rgb {
  double r, g, b;
};
Rgb Channels(uint32_t rgb) {
  return {static_cast<double>(rgb >> 16 & 0xFF), static_cast<double>(rgb >> 8 & 0xFF),
          static_cast<double>(rgb & 0xFF)};
}

class Draw3D : public DrawTypeTest {
 protected:
  void SetUp() override {
    DrawTypeTest::SetUp();
    Draw3DOn = true;
    SetDrawTypeTable(GetParam());
    ASSERT_EQ(vo4D::Init(), 1);
    ASSERT_EQ(vo4D::BeginScene(), 1);
    vo4D::SetViewport(0, 0, kW, kH);
    vo4D::SetTextureFilter(1, 1);
    minFilterMode = magFilterMode = 1;
    OneCodedImage();
  }
  void TearDown() override {
    vo4D::EndScene();
    DrawTypeTest::TearDown();
  }

  // A w x h picture of rgb(x, y) in the game folder, loaded as a texture with
  // colour-key alpha, made the flat of event 0.
  int32_t TexturedFlat(uint32_t (*rgb)(int32_t, int32_t) = TexelRgb, int32_t w = 16, int32_t h = 16) {
    PngSpec png;
    png.width = w;
    png.height = h;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t c = rgb(x, y);
        png.samples.push_back(static_cast<uint16_t>(c >> 16 & 0xFF));
        png.samples.push_back(static_cast<uint16_t>(c >> 8 & 0xFF));
        png.samples.push_back(static_cast<uint16_t>(c & 0xFF));
      }
    dir_.Write("t.png", WritePng(png));
    int32_t hasAlpha = -1;
    texture_ = vo4D::LoadTexture("t.png", 1, &hasAlpha);
    EXPECT_NE(texture_, 0);
    const int32_t flat = vo4D::Flat::Load(texture_);
    EXPECT_NE(flat, 0);
    EventFlatTable = {flat, 0};
    return flat;
  }

  int32_t texture_ = 0;

  // The screen pixel at (x, y) as 0xRRGGBB.
  static uint32_t RgbAt(int32_t x, int32_t y) {
    const uint32_t c = PixelToColor(PixelFormat, At(x, y));
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  }
  static uint32_t PixelOfRgb(uint32_t rgb) {
    return Pixel((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
  }
  // Within a step of the screen's format, per channel.
  static bool Near(uint32_t rgb, const Rgb& want) {
    const double step = GetParam() == 16 ? 9.0 : 2.0;
    const Rgb got = Channels(rgb);
    return std::fabs(got.r - want.r) <= step && std::fabs(got.g - want.g) <= step &&
           std::fabs(got.b - want.b) <= step;
  }
};

// Per channel (0..255) the result of texel t over destination d.
using BlendFormula = double (*)(double t, double d);

struct BlendCase {
  int32_t type;
  int32_t blend;
  BlendFormula result;
};

double Clamp255(double v) { return std::fmin(255.0, std::fmax(0.0, v)); }

const BlendCase kBlendCases[] = {
    {35, 100, [](double t, double) { return t; }},
    {35, 50, [](double t, double d) { return t * 0.5 + d * 0.5; }},
    {36, 50, [](double t, double d) { return Clamp255(d + t * 0.5); }},
    {36, -50, [](double, double d) { return d * 0.5; }},
    {41, 50, [](double t, double d) { return Clamp255(t * d / 255.0 + d * 0.5); }},
    {48, 0, [](double t, double) { return t; }},
    {48, 30, [](double t, double) { return Clamp255(t + t * 0.3); }},
    {48, -30, [](double t, double) { return t * (1.0 - t / 255.0); }},
};

}  // namespace

TEST_P(Draw3D, SpriteTypesBlendTheCelOverItsBox) {
  TexturedFlat();
  const uint32_t background = 0x804020;
  for (const BlendCase& c : kBlendCases) {
    Sprite(c.type, 20.0f, 16.0f).dBlend = c.blend;
    EXPECT_TRUE(SameRect(DrawnBox(PixelOfRgb(background)), {20, 16, 28, 24})) << c.type << " " << c.blend;
    const Rgb d = Channels(RgbAt(0, 0));
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        const Rgb t = Channels(TexelRgb(x, y));
        const Rgb want{c.result(t.r, d.r), c.result(t.g, d.g), c.result(t.b, d.b)};
        ASSERT_TRUE(Near(RgbAt(20 + x, 16 + y), want)) << c.type << " " << c.blend << " at " << x << ", " << y;
      }
  }
}

TEST_P(Draw3D, ZoomSizeAndPointFilterPlaceTheSprite) {
  TexturedFlat();
  struct Case {
    float x, zoom, sx, sy;
    PixelRect box;
  };
  const Case cases[] = {
      {10.7f, 100.0f, 0, 0, {10, 16, 18, 24}},   // point magnification: whole pixels
      {20.0f, 200.0f, 0, 0, {16, 12, 32, 28}},   // centred on the cel box
      {20.0f, 50.0f, 0, 0, {22, 18, 26, 22}},
      {20.0f, 9999.0f, 12, 6, {18, 17, 30, 23}},  // exactly dSXsiz x dSYsiz
  };
  for (const Case& c : cases) {
    EventRecord& r = Sprite(35, c.x, 16.0f);
    r.dZoom = c.zoom;
    r.dSXsiz = c.sx;
    r.dSYsiz = c.sy;
    const PixelRect box = DrawnBox(Pixel(0x202020));
    EXPECT_TRUE(SameRect(box, c.box)) << c.zoom << ": " << RectText(box);
  }
}

TEST_P(Draw3D, AfterimagesShareTheBlendForEveryCount) {
  TexturedFlat(White);
  struct Case {
    int32_t afterimages, blend, percent;
  };
  // trunc(50 / 4 + 0.999) = 13; trunc(100 / 64 + 0.999) = 2; 1 from 100 images on.
  const Case cases[] = {{4, 50, 13}, {64, 100, 2}, {100, 100, 1}, {1000, 100, 1}};
  for (const Case& c : cases) {
    // A one-pixel cel that moved one pixel per image to the right.
    EventRecord& r = Sprite(35, 63.0f, 10.0f, 1, 1);
    r.dWaveMd = c.afterimages;
    r.dBlend = c.blend;
    r.cXpos = 0.0f;
    r.cXnpos = static_cast<float>(c.afterimages);
    r.trailAngle = 0;
    r.trailZoom = 100.0f;
    const int64_t draws = FlatDrawCount;
    const PixelRect box = DrawnBox(Pixel(0));
    EXPECT_EQ(FlatDrawCount - draws, c.afterimages);
    const int32_t left = std::max(0, 64 - c.afterimages);
    // 1 percent of white over black is below a step of 5 bits.
    if (GetParam() == 32 || c.percent > 1)
      EXPECT_TRUE(SameRect(box, {left, 10, 64, 11})) << c.afterimages << ": " << RectText(box);
    const double v = 255.0 * c.percent / 100.0;
    for (int32_t x = left; x < 64; ++x)
      ASSERT_TRUE(Near(RgbAt(x, 10), {v, v, v})) << c.afterimages << " at " << x;
    EXPECT_EQ(r.dBlend, c.blend);
    EXPECT_EQ(r.dWaveMd, c.afterimages);
    EXPECT_EQ(r.dXdwpos, 63.0f);
    EXPECT_EQ(r.trailZoom, 100.0f);
  }
}

TEST_P(Draw3D, AStandingTrailIsItsImagesDrawnOneByOne) {
  TexturedFlat(White);
  // n images in one place at trunc(100 / n + 0.999) percent each, against the
  // plain sprite drawn n times at that percent.
  for (int32_t n : {3, 100, 250}) {
    const int32_t percent = static_cast<int32_t>(100.0 / n + 0.999);
    FillSurface(BackBuffer, nullptr, Pixel(0));
    for (int32_t k = 0; k < n; ++k) {
      EventRecord& r = Sprite(35, 20.0f, 10.0f, 4, 4);
      r.dBlend = percent;
      Draw(0);
    }
    TestSurfacePtr plain = Snapshot();
    EventRecord& r = Sprite(35, 20.0f, 10.0f, 4, 4);
    r.dWaveMd = n;
    r.trailZoom = 100.0f;
    r.trailSXsiz = r.dSXsiz;
    r.trailSYsiz = r.dSYsiz;
    FillSurface(BackBuffer, nullptr, Pixel(0));
    Draw(0);
    EXPECT_TRUE(SameRect(ChangedBox(plain.get(), BackBuffer), {0, 0, 0, 0})) << n;
  }
}

TEST_P(Draw3D, TrailCountsOfZeroOrBelowAndRunawayCountsEnd) {
  TexturedFlat(White);
  struct Case {
    int32_t afterimages;
    int64_t workLeft;
    int64_t draws;
  };
  const Case cases[] = {
      {0, kScriptWorkPerFrame, 1},                     // the plain sprite
      {-1, kScriptWorkPerFrame, 0},                    // the loop runs no image
      {std::numeric_limits<int32_t>::min(), kScriptWorkPerFrame, 0},
      {std::numeric_limits<int32_t>::max(), 0, 1001},  // work used up: the sure thousand, then the sprite
      {1500, 0, 1001},
      {1500, kScriptWorkPerFrame, 1500},
  };
  for (const Case& c : cases) {
    EventRecord& r = Sprite(35, 20.0f, 10.0f, 4, 4);
    r.dWaveMd = c.afterimages;
    r.dAngle = 5;
    r.trailZoom = 100.0f;
    ScriptWorkLeft = c.workLeft;
    const int64_t draws = FlatDrawCount;
    Draw(0);
    EXPECT_EQ(FlatDrawCount - draws, c.draws) << c.afterimages;
    EXPECT_EQ(r.dWaveMd, c.afterimages);
    EXPECT_EQ(r.dBlend, 100);
    EXPECT_EQ(r.dXdwpos, 20.0f);
    if (c.afterimages != 0) EXPECT_EQ(r.trailAngle, 5);
    if (c.workLeft > 0 && c.afterimages > 0) EXPECT_LT(ScriptWorkLeft, c.workLeft) << c.afterimages;
  }
  BeginScriptFrame();
}

TEST_P(Draw3D, TrailTurnsTheShortWayAndBecomesTheNextStart) {
  TexturedFlat(White);
  // A long thin cel from angle 250 to 10 (of 256): through 0 in steps of 4,
  // so every afterimage stays nearly level.
  EventRecord& r = Sprite(36, 20.0f, 20.0f, 16, 2);
  r.dWaveMd = 4;
  r.dAngle = 10;
  r.trailAngle = 250;
  r.trailZoom = 100.0f;
  r.trailSXsiz = 5.0f;
  r.dSXsiz = 32.0f;
  r.cXpos = r.cXnpos = 0.0f;
  const PixelRect box = DrawnBox(Pixel(0));
  EXPECT_LE(box.bottom - box.top, 7) << RectText(box);
  EXPECT_GT(box.right - box.left, 14) << RectText(box);
  EXPECT_EQ(r.dAngle, 10);
  EXPECT_EQ(r.trailAngle, 10);
  EXPECT_EQ(r.trailSXsiz, 32.0f);
}

TEST_P(Draw3D, NumbersDrawDigitCelsLeftwardsFromTheOnes) {
  TexturedFlat();
  // Cels of 4 x 4, four to a row; l0 = -45: 5 at x, 4 at x - 5, the minus at x - 10.
  EventRecord& r = Sprite(42, 40.0f, 20.0f, 4, 4);
  r.celsPerRow = 4;
  r.dGapSz = 1;
  r.l[0] = -45;
  EXPECT_TRUE(SameRect(DrawnBox(Pixel(0)), {30, 20, 44, 24}));
  struct Cel {
    int32_t x, cel;
  };
  for (const Cel& c : {Cel{40, 5}, Cel{35, 4}, Cel{30, 10}})
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        const Rgb want = Channels(TexelRgb(4 * (c.cel % 4) + x, 4 * (c.cel / 4) + y));
        ASSERT_TRUE(Near(RgbAt(c.x + x, 20 + y), want)) << "cel " << c.cel << " at " << x << ", " << y;
      }
  // No cels per row draws nothing.
  r.celsPerRow = 0;
  EXPECT_TRUE(SameRect(DrawnBox(Pixel(0)), {0, 0, 0, 0}));
}

TEST_P(Draw3D, FreeQuadCoversItsFourCornersAndPutsTheRhwBack) {
  const int32_t flat = TexturedFlat();
  EventRecord& r = Sprite(45, 0.0f, 0.0f, 16, 16);
  const float corners[8] = {10, 8, 30, 8, 10, 20, 30, 20};  // top-left, top-right, bottom-left, bottom-right
  std::memcpy(r.f, corners, sizeof corners);
  EXPECT_TRUE(SameRect(DrawnBox(Pixel(0)), {10, 8, 30, 20}));
  for (const Raster3DVertex& v : FlatTable[flat].vertices) EXPECT_EQ(v.rhw, 1.0f);
  // A trapezoid narrower at the top: the top is farther away, so the upper
  // half of the texture takes less than half the height.
  const float trapezoid[8] = {16, 8, 24, 8, 8, 24, 32, 24};
  std::memcpy(r.f, trapezoid, sizeof trapezoid);
  r.dDrawFn = 44;
  const PixelRect box = DrawnBox(Pixel(0));
  EXPECT_TRUE(SameRect(box, {9, 8, 32, 24})) << RectText(box);
  EXPECT_EQ(At(9, 8), Pixel(0));
  EXPECT_NE(At(20, 8), Pixel(0));
  const uint32_t middleRow = 40 + 8 * 8;
  EXPECT_GT(RgbAt(20, 16) >> 8 & 0xFF, middleRow + 8) << std::hex << RgbAt(20, 16);
}

TEST_P(Draw3D, TextDrawsTheFormattedCells) {
  TexturedFlat();
  // Cells of 2 x 2, eight to a row: "7" is cell 23 at (14, 4) of the sheet.
  EventRecord& r = Sprite(46, 20.0f, 10.0f, 2, 2);
  r.celsPerRow = 8;
  r.dGapSz = 1;
  r.l[0] = 7;
  std::memset(r.drawText, 0, sizeof r.drawText);
  std::memcpy(r.drawText, "%d%d", 4);
  r.drawText[11] = 'x';
  EXPECT_TRUE(SameRect(DrawnBox(Pixel(0)), {20, 10, 25, 12}));
  EXPECT_EQ(r.drawText[11], '\0');
  for (int32_t x0 : {20, 23})
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 2; ++x) ASSERT_TRUE(Near(RgbAt(x0 + x, 10 + y), Channels(TexelRgb(14 + x, 4 + y))));
  r.celsPerRow = 0;
  EXPECT_TRUE(SameRect(DrawnBox(Pixel(0)), {0, 0, 0, 0}));
}

TEST_P(Draw3D, BlendedBackgroundsTileTheScreenThroughTheFlat) {
  TexturedFlat();
  EventRecord& r = Sprite(27, 0.0f, 0.0f, 16, 16);
  r.dSXsiz = r.dSYsiz = 16.0f;
  EXPECT_TRUE(SameRect(DrawnBox(Pixel(0)), {0, 0, kW, kH}));
  for (int32_t y = 0; y < kH; y += 5)
    for (int32_t x = 0; x < kW; x += 3) ASSERT_TRUE(Near(RgbAt(x, y), Channels(TexelRgb(x % 16, y % 16))));
}

TEST_P(Draw3D, WithoutAFlatNothingIsDrawnAndOnlyTheAngleIsMasked) {
  TexturedFlat();
  EventFlatTable = {0, 0};
  for (int32_t type : {35, 36, 41, 42, 43, 44, 45, 46, 47, 48}) {
    EventRecord& r = Sprite(type, 20.0f, 16.0f);
    r.dAngle = 300;
    r.dWaveMd = type == 35 ? 4 : 0;
    r.trailAngle = 700;
    r.l[0] = 12;
    std::strcpy(r.drawText, "%d");
    EventRecord expected = r;
    if (type != 44 && type != 45 && type != 46 && type != 47) expected.dAngle = 300 & 255;
    EXPECT_TRUE(SameRect(DrawnBox(Pixel(0)), {0, 0, 0, 0})) << type;
    EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0) << type;
  }
}

TEST_P(Draw3D, With3DOffTheTypesDoNothing) {
  Draw3DOn = false;
  SetDrawTypeTable(GetParam());
  const DrawTypeHandler nothing = DoNothing;
  for (int32_t type : {35, 36, 41, 42, 43, 44, 45, 46, 47, 48}) EXPECT_EQ(DrawTypeTable[type], nothing) << type;
  EXPECT_NE(DrawTypeTable[0], nothing);
}

TEST_P(Draw3D, MapLayersDrawTheirTilesFromTheTexture) {
  const int32_t flat = TexturedFlat();
  SetSceneImages({0}, {0});  // in 3D the tile image is loaded as a texture only
  ImageInfoTable = {ImageInfo{texture_, 0, 0}};
  EventFlatTable = {0, flat};
  constexpr int32_t kTile = kTestMapTile;
  MapTable = {TestMap(0)};
  EventRecord& layer = Ev(1);
  layer.kind = kKindMapLayer;
  layer.cNowSt = kStateRunning;
  layer.dDrawFn = 4;
  layer.dZoom = 100.0f;
  layer.dBlend = 100;
  const uint32_t background = 0x202020;
  FillSurface(BackBuffer, nullptr, PixelOfRgb(background));
  DrawMap3D(1, 0, 0, -1, -1, 0, 0, kW, kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const int32_t c = x < 32 && y < 24 ? kTestMapCells[y / kTile][x / kTile] : 0;
      const uint32_t want = c == 0 ? background : TexelRgb(kTile * (c % 2) + x % kTile, kTile * (c / 2) + y % kTile);
      ASSERT_TRUE(Near(RgbAt(x, y), Channels(want))) << x << ", " << y;
    }
  // A tile image without texture: the layer has no flat and draws nothing.
  EventFlatTable = {0, 0};
  FillSurface(BackBuffer, nullptr, PixelOfRgb(background));
  DrawMap3D(1, 0, 0, -1, -1, 0, 0, kW, kH);
  EXPECT_EQ(RgbAt(0, 0) & 0xF0F0F0, background & 0xF0F0F0);
}

// The map layer's 3D tiles by the plain steps: every tile of the zoomed grid
// drawn one by one through the flat.
void ReferenceMap3D(int32_t flat, const Surface& image, int32_t e, int32_t offX, int32_t offY, int64_t firstCol,
                    int64_t firstRow, int32_t l, int32_t t, int32_t r, int32_t b) {
  const EventRecord& m = Ev(e);
  const MapRecord& map = MapTable[static_cast<size_t>(m.b[0])];
  int32_t minMode = 1, magMode = 1;
  float o = m.dZoom == 100.0f ? 0.0f : -0.5f, u = 0.0f;
  if (m.dWaveWt != 0) minMode = 2, u = 0.5f, o = m.dZoom == 100.0f ? o : -0.9f;
  if (m.dWaveSz != 0) magMode = 2, u = 0.5f, o = m.dZoom == 100.0f ? o : -0.9f;
  vo4D::SetTextureFilter(minMode, magMode);
  vo4D::SetBlendMode(m.dDrawFn == 5 ? 3 : 2);
  vo4D::Flat::SetAlpha(flat, static_cast<float>(static_cast<double>(m.dBlend) * 0.01));
  const float z = static_cast<float>(static_cast<double>(m.dZoom) * 0.01);
  const int32_t tile = map.tileSize;
  const float f = z * static_cast<float>(tile);
  const float cx = static_cast<float>(m.cCentX), cy = static_cast<float>(m.cCentY);
  const float h = (cx - static_cast<float>(l)) * (1.0f - z) / f;
  const int64_t hi = static_cast<int64_t>(static_cast<float>(tile) * h);
  const int64_t x0 = l + hi % tile - tile - hi - offX;
  const int64_t col0 = firstCol - static_cast<int64_t>(h);
  const int64_t colEnd = static_cast<int64_t>((static_cast<float>(r) - static_cast<float>(l)) / f) + col0 + 4;
  const float c = (cy - static_cast<float>(t)) * (1.0f - z) / f;
  const int64_t ci = static_cast<int64_t>(static_cast<float>(tile) * c);
  int64_t y = t + ci % tile - tile - ci - offY;
  const int64_t row0 = firstRow - static_cast<int64_t>(c);
  const int64_t rowEnd = static_cast<int64_t>((static_cast<float>(b) - static_cast<float>(t)) / f) + row0 + 4;
  for (int64_t i = row0; i < rowEnd; ++i, y += tile) {
    int64_t x = x0;
    for (int64_t j = col0; j < colEnd; ++j, x += tile) {
      const bool inside = j >= 0 && i >= 0 && j < map.width && i < map.height;
      const int64_t cell = inside ? map.cells[static_cast<size_t>(i * map.width + j)] : map.borderCell;
      const int64_t sx = tile * (cell % map.tilesPerRow), sy = tile * (cell / map.tilesPerRow);
      if (cell == 0 || sx + tile > image.width || sy + tile > image.height) continue;
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      vo4D::Flat::DrawSpriteScaled(z * fx - z * cx + cx, cy + z * fy - z * cy, flat, u + static_cast<float>(sx),
                                   u + static_cast<float>(sy), static_cast<float>(tile + sx) + o,
                                   static_cast<float>(tile + sy) + o, f, f);
    }
  }
}

// Textures made from here on take format f (one the device offers).
bool UseTextureFormat(SurfaceFormat f) {
  for (int32_t k = 0; k < TextureFormatCount; ++k)
    if (Raster3DSurfaceFormatOf(TextureFormatList[k]) == f) {
      ChosenTextureFormat = k;
      TextureSurfaceRules.textureFormat = f;
      return true;
    }
  return false;
}

// Random map layers drawn both ways over a random background, with tiles in
// each texture format. From a pixel per tile up the pictures are the same;
// below it they differ only in pixels that a tile covers, and not at all
// where each tile is one colour.
TEST_P(Draw3D, MapLayerTilesMatchTheTileByTileDrawing) {
  std::mt19937 random(GetParam());
  const SurfaceFormat formats[] = {SurfaceFormat::Argb4444, SurfaceFormat::Argb1555, SurfaceFormat::Rgb565,
                                   SurfaceFormat::Argb8888};
  for (int32_t round = 0; round < 240; ++round) {
    ASSERT_TRUE(UseTextureFormat(formats[round % 4]));
    // Rounds 160 on: tiles of one colour each, opaque, no empty cells.
    const bool plain = round >= 160;
    auto texel = plain ? +[](int32_t x, int32_t y) { return TexelRgb(x / 8 * 8, y / 8 * 8); } : TexelRgb;
    const int32_t flat = TexturedFlat(texel);
    ASSERT_EQ(voDraw::ObjectSurface(texture_)->format, formats[round % 4]);
    const Surface& image = *voDraw::ObjectSurface(texture_);
    ImageInfoTable = {ImageInfo{texture_, 0, 0}};
    EventFlatTable = {0, flat};
    MapRecord map = TestMap(static_cast<uint8_t>(random() % 4));
    map.width = 1 + static_cast<int32_t>(random() % 30);
    map.height = 1 + static_cast<int32_t>(random() % 30);
    map.cells.resize(static_cast<size_t>(map.width * map.height));
    for (uint8_t& cell : map.cells) cell = static_cast<uint8_t>(random() % (plain ? 3 : 5) + (plain ? 1 : 0));
    if (plain) map.borderCell = 1 + random() % 3;
    MapTable = {map};
    EventRecord& layer = Ev(1);
    layer = EventRecord{};
    layer.kind = kKindMapLayer;
    layer.cNowSt = kStateRunning;
    layer.dDrawFn = 4 + static_cast<int32_t>(random() % 2);
    // Tiles from 0.08 to 40 pixels (zoom 1 to 500 percent), every other
    // round from 1 to 8 pixels, and exactly 8, 1 and 0.5.
    const float zooms[] = {100.0f, 12.5f, 6.25f};
    const int32_t kind = round / 4 % 9;
    layer.dZoom = kind < 3   ? zooms[kind]
                  : kind % 2 ? std::uniform_real_distribution<float>(12.5f, 100.0f)(random)
                             : std::exp(std::uniform_real_distribution<float>(0.0f, std::log(500.0f))(random));
    layer.dBlend = plain ? 100 : static_cast<int32_t>(random() % 101);
    layer.dWaveWt = plain ? 0 : static_cast<int32_t>(random() % 2);
    layer.dWaveSz = plain ? 0 : static_cast<int32_t>(random() % 2);
    layer.cCentX = static_cast<int32_t>(random() % 100) - 20;
    layer.cCentY = static_cast<int32_t>(random() % 80) - 20;
    const int32_t l = static_cast<int32_t>(random() % 20), t = static_cast<int32_t>(random() % 16);
    const int32_t r = l + 1 + static_cast<int32_t>(random() % (kW - l)), b = t + 1 + static_cast<int32_t>(random() % (kH - t));
    const int32_t offX = static_cast<int32_t>(random() % 8), offY = static_cast<int32_t>(random() % 8);
    const int64_t col = static_cast<int64_t>(random() % 12) - 4, row = static_cast<int64_t>(random() % 12) - 4;
    // The viewport is the clip, or the whole screen past it.
    if (round % 3 == 0) vo4D::SetViewport(0, 0, kW, kH);
    else vo4D::SetViewport(l, t, r, b);
    std::vector<uint32_t> background(static_cast<size_t>(kW * kH));
    for (uint32_t& p : background) p = random() & 0xFFFFFF;
    auto paint = [&] {
      for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) PutSurfacePixel(BackBuffer, x, y, PixelOfRgb(background[y * kW + x]));
    };
    paint();
    ReferenceMap3D(flat, image, 1, offX, offY, col, row, l, t, r, b);
    TestSurfacePtr want = Snapshot();
    // The pixels the tiles cover: added at full strength onto black (no
    // texel is black).
    const EventRecord kept = layer;
    layer.dDrawFn = 5;
    layer.dBlend = 100;
    FillSurface(BackBuffer, nullptr, Pixel(0));
    ReferenceMap3D(flat, image, 1, offX, offY, col, row, l, t, r, b);
    TestSurfacePtr covered = Snapshot();
    layer = kept;
    paint();
    DrawMap3D(1, offX, offY, col, row, l, t, r, b);
    const bool subPixel = layer.dZoom * 0.01f * kTestMapTile < 1.0f;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        if (At(x, y) == GetSurfacePixel(want.get(), x, y)) continue;
        const bool mayDiffer = subPixel && !plain && GetSurfacePixel(covered.get(), x, y) != Pixel(0);
        ASSERT_TRUE(mayDiffer) << "round " << round << " zoom " << layer.dZoom << " at " << x << ", " << y;
      }
    vo4D::Flat::Release(flat);
    voDraw::ReleaseObject(texture_);
  }
  vo4D::SetViewport(0, 0, kW, kH);
}

TEST_P(Draw3D, EventsWhoseImageHasNoTextureGetNoFlat) {
  TexturedFlat();
  ImageInfoTable = {ImageInfo{texture_, 0, 0}, ImageInfo{0, 0, 0}};
  MapTable.assign(2, MapRecord{});
  MapTable[0].tileImage = 1;
  MapTable[1].tileImage = 0;
  AllocateEventTable(7);
  struct Case {
    int32_t kind, drawType, number;  // image, or map of a map layer
    bool flat;
  };
  const Case cases[] = {{kKindSprite, 35, 0, true},    {kKindSprite, 35, 1, false},  {kKindSprite, 48, 9, false},
                        {kKindSprite, 27, 1, false},   {kKindSprite, 0, 0, false},   {kKindMapLayer, 4, 0, false},
                        {kKindMapLayer, 5, 1, true}};
  for (int32_t i = 0; i < 7; ++i) {
    EventRecord& r = Ev(i);
    r.kind = cases[i].kind;
    r.dDrawFn = cases[i].drawType;
    r.dBMPID = cases[i].number;
    r.b[0] = cases[i].number;
  }
  CreateEventFlats();
  ASSERT_EQ(EventFlatTable.size(), 7u);
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(EventFlatTable[static_cast<size_t>(i)] != 0, cases[i].flat) << i;
  UnloadGameData();
}

TEST_P(Draw3D, ParticleTemplatesOfA3DTypeDrawThroughTheirFlat) {
  const int32_t flat = TexturedFlat();
  constexpr int32_t kTemplate = 1, kEmitter = 2;
  const EventRecord sprite = Sprite(35, 0.0f, 0.0f);
  AllocateEventTable(3);
  EventFlatTable = {0, flat, 0};
  Ev(kTemplate) = sprite;
  Ev(kTemplate).baseSrcX2 = Ev(kTemplate).baseSrcY2 = 8;  // the cel the template draws
  EventRecord& r = Ev(kEmitter);
  r.kind = kKindEmitter;
  EmitterRecord& em = AsEmitter(r);
  em.ringSize = 1;
  em.particleLife = 9;
  em.templateEvent = kTemplate;
  AllocEmitterBuffers();
  EmitterRing(kEmitter).slots[0] = {4, 20.0f, 16.0f, 8.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0};
  if (GetParam() == 32) SetParticleRenderers32();
  else SetParticleRenderers16();
  FillSurface(BackBuffer, nullptr, Pixel(0));
  TestSurfacePtr before = Snapshot();
  DrawParticle(16, kEmitter, 0, kEmitter);
  EXPECT_TRUE(SameRect(ChangedBox(before.get(), BackBuffer), {20, 16, 28, 24}));
  ASSERT_TRUE(Near(RgbAt(21, 18), Channels(TexelRgb(1, 2))));
}

INSTANTIATE_TEST_SUITE_P(Depths, Draw3D, ::testing::Values(16, 32));
