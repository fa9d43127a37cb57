// A headless screen of 64 x 48 in 16 or 32 bits (the test parameter) with the
// work object, the system font, a table of two events and scene images made
// in memory, for the draw types.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/random.h"
#include "draw/blend_surfaces.h"
#include "draw/clip_rect.h"
#include "draw/image_fixture.h"
#include "draw/image_objects.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "events/angles.h"
#include "events/draw_types.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "gamedata/scene_resources.h"
#include "scene/scene_loader.h"
#include "system/system_state.h"

// The box of the pixels that differ between two surfaces; empty when none do.
inline PixelRect ChangedBox(const Surface* before, const Surface* after) {
  PixelRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  bool any = false;
  for (int32_t y = 0; y < after->height; ++y)
    for (int32_t x = 0; x < after->width; ++x)
      if (GetSurfacePixel(before, x, y) != GetSurfacePixel(after, x, y)) {
        any = true;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return any ? box : PixelRect{0, 0, 0, 0};
}

inline std::string RectText(const PixelRect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// A 4 x 3 map of 8-pixel tiles of scene image 0, two tiles to a row of the
// tile image; cells outside the map read `border`.
constexpr int32_t kTestMapTile = 8;
constexpr uint8_t kTestMapCells[3][4] = {{1, 2, 0, 3}, {2, 0, 1, 1}, {3, 3, 3, 3}};
inline MapRecord TestMap(uint8_t border) {
  MapRecord map;
  map.width = 4;
  map.height = 3;
  map.cells.assign(&kTestMapCells[0][0], &kTestMapCells[0][0] + 12);
  map.tileSize = kTestMapTile;
  map.tileImage = 0;
  map.tilesPerRow = 2;
  map.borderCell = border;
  return map;
}

class DrawTypeTest : public ImageTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  static constexpr int32_t kW = 64;
  static constexpr int32_t kH = 48;

  void SetUp() override {
    ImageTest::SetUp();
    OpenScreen(GetParam(), kW, kH);
    GameWidth = kW;
    GameHeight = kH;
    SetDrawTypeTable(GetParam());
    BuildAllAngleTables();
    WorkObject = voDraw::CreateObject(kW, kW, 1);
    SysFontObject = voDraw::LoadObject("SYSFONT", 2, nullptr);
    AllocateEventTable(2);
    EventHeader.passCount = 2;
    dHalfAB = 1;
    voDraw::SetClipRect(0, 0, kW, kH);
  }
  void TearDown() override { ImageTest::TearDown(); }

  // The pixel of a COLORREF in the screen's format.
  static uint32_t Pixel(uint32_t colorref) { return ColorToPixel(PixelFormat, colorref); }
  // A colour per source pixel (x, y < 16), distinct in both formats and never 0.
  static uint32_t Code(int32_t x, int32_t y) {
    return Pixel(static_cast<uint32_t>((40 + 8 * x) | (40 + 8 * y) << 8 | 200 << 16));
  }

  // A w x h object whose pixel (x, y) is value(x, y).
  template <typename F>
  static int32_t MakeImage(int32_t w, int32_t h, F value) {
    const int32_t slot = voDraw::CreateObject(w, h, 2);
    Surface* s = voDraw::ObjectSurface(slot);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) PutSurfacePixel(s, x, y, value(x, y));
    return slot;
  }
  static int32_t CodedImage(int32_t w = 16, int32_t h = 16) { return MakeImage(w, h, Code); }

  // The scene's images: entry i of `first` and `second` are the two copies of
  // image i (0 = not loaded).
  static void SetSceneImages(const std::vector<int32_t>& first, const std::vector<int32_t>& second) {
    ImageSlotTable = first;
    ImageSlotTable.insert(ImageSlotTable.end(), second.begin(), second.end());
  }
  // Scene image 0 in both copies, the same picture.
  static void OneCodedImage(int32_t w = 16, int32_t h = 16) { SetSceneImages({CodedImage(w, h)}, {CodedImage(w, h)}); }

  // Event 0: a sprite of image 0 at (x, y), its cel w x h at the sheet's corner.
  static EventRecord& Sprite(int32_t type, float x, float y, int32_t w = 8, int32_t h = 8) {
    EventRecord& r = Ev(0);
    r = EventRecord{};
    r.kind = kKindSprite;
    r.cNowSt = kStateRunning;
    r.dLayer = -1;
    r.dDrawFn = type;
    r.dXdwpos = x;
    r.dYdwpos = y;
    r.dDrawX1 = 0;
    r.dDrawY1 = 0;
    r.dDrawX2 = w;
    r.dDrawY2 = h;
    r.celWidth = w;
    r.celHeight = h;
    r.celsPerRow = 2;
    r.dZoom = 100.0f;
    r.dBlend = 100;
    r.dSXsiz = static_cast<float>(2 * w);
    r.dSYsiz = static_cast<float>(2 * h);
    return r;
  }

  static void Draw(int32_t e = 0) { DrawTypeTable[Ev(e).dDrawFn](e); }

  // A copy of the back buffer as it stands.
  static TestSurfacePtr Snapshot() {
    TestSurfacePtr s(CreateSurface(BackBuffer->width, BackBuffer->height, BackBuffer->format));
    BlitSurface(s.get(), 0, 0, BackBuffer, WholeSurface(BackBuffer), false);
    return s;
  }
  // What drawing event e changes on a back buffer filled with `background`.
  static PixelRect DrawnBox(uint32_t background, int32_t e = 0) {
    FillSurface(BackBuffer, nullptr, background);
    TestSurfacePtr before = Snapshot();
    Draw(e);
    return ChangedBox(before.get(), BackBuffer);
  }
  static uint32_t At(int32_t x, int32_t y) { return GetSurfacePixel(BackBuffer, x, y); }
};

inline bool SameRect(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
