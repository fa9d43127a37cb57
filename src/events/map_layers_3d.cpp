// The 3D form of map layers (map draw types 4 and 5 with 3D on): tiles drawn
// through the layer's flat, zoomed by dZoom about the centre cCentX, cCentY.
#include <algorithm>

#include "common/trunc.h"
#include "draw/image_objects.h"
#include "events/draw_type_support.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "events/map_draw_table.h"
#include "gamedata/scene_resources.h"
#include "render3d/device3d.h"
#include "render3d/flats.h"

namespace {

// Cells per side at the smallest zooms stay within this many: smaller tiles
// than that cover the clip rectangle with fewer than one pixel each.
constexpr int64_t kMaxCellsPerSide = 4096;

struct Axis3D {
  int64_t first;  // first map column (row)
  int64_t bound;  // column (row) bound
  int64_t start;  // unzoomed screen position of the first
};

// One axis of the zoomed grid: centre c, clip from lo to hi, tile size, zoom z.
Axis3D ZoomedAxis(int32_t c, int32_t lo, int32_t hi, int32_t off, int64_t first, int32_t tile, float z) {
  const float drawn = z * static_cast<float>(tile);
  const float h = (static_cast<float>(c) - static_cast<float>(lo)) * (1.0f - z) / drawn;
  const int64_t shift = TruncToInt32(static_cast<float>(tile) * h);
  Axis3D a;
  a.start = int64_t{lo} + shift % tile - tile - shift - off;
  a.first = first - TruncToInt32(h);
  const int64_t count = std::min<int64_t>(TruncToInt32((static_cast<float>(hi) - static_cast<float>(lo)) / drawn) + 4,
                                          kMaxCellsPerSide);
  a.bound = a.first + count;
  return a;
}

}  // namespace

void DrawMap3D(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow, int32_t l, int32_t t,
               int32_t r, int32_t b) {
  const EventRecord* layer = FindEventOrSpare(e);
  if (!layer || !(layer->dZoom > 0.0f)) return;
  const MapRecord* map = DrawableMap(layer->b[0]);
  // In 3D the tile image is loaded as a texture only.
  const Surface* image = voDraw::ObjectSurface(SceneTextureObject(map ? map->tileImage : -1));
  if (!map || !image) return;
  const int32_t flat = EventFlat(e);

  // Linear filters sample half a texel in, and zoomed tiles are inset so
  // that neighbouring tiles do not bleed into one another.
  const bool unzoomed = layer->dZoom == 100.0f;
  float inset = unzoomed ? 0.0f : -0.5f, offset = 0.0f;
  minFilterMode = magFilterMode = 1;
  if (layer->dWaveWt != 0) {
    minFilterMode = 2;
    offset = 0.5f;
    if (!unzoomed) inset = -0.9f;
  }
  if (layer->dWaveSz != 0) {
    magFilterMode = 2;
    offset = 0.5f;
    if (!unzoomed) inset = -0.9f;
  }
  vo4D::SetTextureFilter(minFilterMode, magFilterMode);
  if (flat == 0) return;  // the tile image has no texture
  vo4D::SetBlendMode(layer->dDrawFn == 5 ? 3 : 2);
  vo4D::Flat::SetAlpha(flat, static_cast<float>(static_cast<double>(layer->dBlend) * 0.01));

  const float z = static_cast<float>(static_cast<double>(layer->dZoom) * 0.01);
  const int32_t tile = map->tileSize;
  const float drawn = z * static_cast<float>(tile);
  const Axis3D cols = ZoomedAxis(layer->cCentX, l, r, offX, firstCol, tile, z);
  const Axis3D rows = ZoomedAxis(layer->cCentY, t, b, offY, firstRow, tile, z);
  const float cx = static_cast<float>(layer->cCentX), cy = static_cast<float>(layer->cCentY);
  int64_t y = rows.start;
  for (int64_t i = rows.first; i < rows.bound; ++i, y += tile) {
    int64_t x = cols.start;
    for (int64_t j = cols.first; j < cols.bound; ++j, x += tile) {
      const int64_t c = DrawnCell(*map, j, i);
      int32_t left, top;
      if (c == 0 || !TileSource(*map, *image, c, &left, &top)) continue;
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float u1 = offset + static_cast<float>(left), v1 = offset + static_cast<float>(top);
      const float u2 = static_cast<float>(tile + left) + inset, v2 = static_cast<float>(tile + top) + inset;
      vo4D::Flat::DrawSpriteScaled(z * fx - z * cx + cx, cy + z * fy - z * cy, flat, u1, v1, u2, v2, drawn, drawn);
    }
  }
}
