// Map layers (kind 12): a tile map of the scene scrolled by the layer's
// position, drawn through the map draw table in 2D.
#include <algorithm>

#include "common/trunc.h"
#include "draw/blits.h"
#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "events/draw_type_support.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "events/layers.h"
#include "events/map_draw_table.h"
#include "events/view_clip.h"
#include "gamedata/scene_resources.h"
#include "system/system_state.h"

// Indexed by a layer's dDrawFn. The entries start out null, so SetMapDrawTable must run before
// UpdateMapLayer calls through them.
MapDrawHandler MapDrawTable[kMapDrawTypeCount];

namespace {

void DrawNoMap(int32_t, int32_t, int32_t, int64_t, int64_t, int32_t, int32_t, int32_t, int32_t) {}

// The first of the tiles at start + k x tile (k >= 0) that reaches past `edge`.
int64_t FirstTileReaching(int64_t start, int64_t tile, int64_t edge) { return std::max<int64_t>(0, (edge - start) / tile); }

// Draws nothing when TileSource rejects the cell, so a cell number beyond the tile image leaves a
// gap.
void BlitTile(const MapRecord& map, int32_t slot, const Surface& image, int64_t c, int32_t x, int32_t y, bool keyed) {
  int32_t left, top;
  if (!TileSource(map, image, c, &left, &top)) return;
  const int32_t size = map.tileSize;
  if (keyed)
    voDraw::BlitKeyed(x, y, slot, left, top, left + size, top + size);
  else
    voDraw::BlitOpaque(x, y, slot, left, top, left + size, top + size);
}

// The cells from (firstCol, firstRow) on, covering the clip rectangle with a
// cell to spare on every side; only those reaching into ClipRect are visited.
void DrawMapTiles(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow, int32_t l, int32_t t,
                  int32_t r, int32_t b, bool keyed) {
  const EventRecord* layer = FindEventOrSpare(e);
  if (!layer) return;
  const MapRecord* map = DrawableMap(layer->b[0]);
  if (!map) return;
  const int32_t slot = SceneImageObject(map->tileImage, ImageCopy::First);
  const Surface* image = voDraw::ObjectSurface(slot);
  if (slot == 0 || !image) return;
  const int64_t tile = map->tileSize;
  // The 3 extra cells pay for the truncated division, the spare cell before the edge and the shift
  // by offX. A width of 640 with 32-pixel tiles gives 20 + 3 = 23 columns.
  const int64_t cols = (int64_t{r} - l) / tile + 3, rows = (int64_t{b} - t) / tile + 3;
  // Starts one tile before the clip edge because firstCol and firstRow already name the cell
  // before the one at that edge. Changing one without the other shifts the whole map by a tile.
  const int64_t x0 = int64_t{l} - tile - offX, y0 = int64_t{t} - tile - offY;
  // Skips whole rows above ClipRect: with y0 = -40, tile 32 and top 0 it starts at i = 1, whose
  // row spans -8 to 24.
  for (int64_t i = FirstTileReaching(y0, tile, ClipRect.top); i < rows; ++i) {
    const int64_t y = y0 + i * tile;
    if (y >= ClipRect.bottom) break;
    for (int64_t k = FirstTileReaching(x0, tile, ClipRect.left); k < cols; ++k) {
      const int64_t x = x0 + k * tile;
      if (x >= ClipRect.right) break;
      // Cell 0 means no tile, both inside the map and as the border cell.
      const int64_t c = DrawnCell(*map, firstCol + k, firstRow + i);
      if (c != 0) BlitTile(*map, slot, *image, c, static_cast<int32_t>(x), static_cast<int32_t>(y), keyed);
    }
  }
}

}  // namespace

// Cells are stored row by row. Positions outside the map give borderCell, while a position inside
// it but past the end of cells counts as empty.
int64_t DrawnCell(const MapRecord& map, int64_t j, int64_t i) {
  if (j < 0 || i < 0 || j >= map.width || i >= map.height) return map.borderCell;
  const size_t at = static_cast<size_t>(i * map.width + j);
  return at < map.cells.size() ? map.cells[at] : 0;
}

// Cell 10 with 8 tiles per row and 32-pixel tiles has its source at (64, 32). A negative cell
// makes x or y negative and is rejected. The outputs are written only on success, and tilesPerRow
// must not be 0, which DrawableMap ensures.
bool TileSource(const MapRecord& map, const Surface& image, int64_t c, int32_t* left, int32_t* top) {
  const int64_t tile = map.tileSize;
  const int64_t x = tile * (c % map.tilesPerRow), y = tile * (c / map.tilesPerRow);
  if (x < 0 || y < 0 || x + tile > image.width || y + tile > image.height) return false;
  *left = static_cast<int32_t>(x);
  *top = static_cast<int32_t>(y);
  return true;
}

const MapRecord* DrawableMap(int32_t mapNumber) {
  if (mapNumber < 0 || mapNumber >= MapCount()) return nullptr;
  const MapRecord& map = MapTable[static_cast<size_t>(mapNumber)];
  // Both values are divisors in the drawing code, so a map without them is refused here.
  if (map.tileSize <= 0 || map.tilesPerRow <= 0) return nullptr;
  return &map;
}

void DrawMapLayer(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow, int32_t l, int32_t t,
                  int32_t r, int32_t b) {
  DrawMapTiles(e, offX, offY, firstCol, firstRow, l, t, r, b, true);
}

void DrawMapLayerOpaque(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow, int32_t l,
                        int32_t t, int32_t r, int32_t b) {
  DrawMapTiles(e, offX, offY, firstCol, firstRow, l, t, r, b, false);
}

// Types 7 and 8 test dHalfAB in opposite ways, so for a given value just one of them draws.
void DrawMapLayerOdd(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow, int32_t l,
                     int32_t t, int32_t r, int32_t b) {
  if (dHalfAB != 0) DrawMapTiles(e, offX, offY, firstCol, firstRow, l, t, r, b, true);
}

void DrawMapLayerEven(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow, int32_t l,
                      int32_t t, int32_t r, int32_t b) {
  if (dHalfAB == 0) DrawMapTiles(e, offX, offY, firstCol, firstRow, l, t, r, b, true);
}

void SetMapDrawTable() {
  // Fills every entry first, so that types without a line of their own still have a handler.
  std::fill(std::begin(MapDrawTable), std::end(MapDrawTable), static_cast<MapDrawHandler>(DrawMapLayer));
  MapDrawTable[1] = DrawMapLayerOpaque;
  // Draw3DOn is read here and not at draw time, so a change to it takes effect only when the table
  // is filled again.
  MapDrawTable[4] = MapDrawTable[5] = Draw3DOn ? DrawMap3D : DrawMapLayer;
  MapDrawTable[6] = DrawNoMap;
  MapDrawTable[7] = DrawMapLayerOdd;
  MapDrawTable[8] = DrawMapLayerEven;
}

void UpdateMapLayer(int32_t e) {
  EventRecord* layer = StartLayerDraw(e);
  if (!layer) return;
  const MapRecord* map = DrawableMap(layer->b[0]);
  // Checked before the clip is changed, so this return has nothing to restore; it also keeps the
  // table index in range.
  if (!map || layer->dDrawFn < 0 || layer->dDrawFn >= kMapDrawTypeCount) return;
  const int32_t* clip = EventTrailer.viewClip;
  // Declared outside the branch because clip may point to it until the edges are read below.
  const int32_t own[4] = {layer->dDrawX1, layer->dDrawY1, layer->dDrawX2, layer->dDrawY2};
  if (layer->dDwType != 0) {
    SetViewClipRect(own[0], own[1], own[2], own[3]);
    clip = own;
  }
  const int32_t l = clip[0], t = clip[1], r = clip[2], b = clip[3];
  // A scroll that puts the left or top edge at a negative position is
  // reduced by 0.999, so that the truncations below round it downward.
  float x = layer->cXnpos, y = layer->cYnpos;
  // With l = 0, a scroll of -10.5 becomes -11.499 and truncates to -11, while -10 becomes -10.999
  // and stays -10.
  if (x + static_cast<float>(l) < 0.0f) x = static_cast<float>(static_cast<double>(x) - 0.999);
  if (y + static_cast<float>(t) < 0.0f) y = static_cast<float>(static_cast<double>(y) - 0.999);
  const float sx = static_cast<float>(l) + x, sy = static_cast<float>(t) + y;
  const float tile = static_cast<float>(map->tileSize);
  // The remainder takes the sign of the scroll. At -11 with 32-pixel tiles, offX is -11 and
  // firstCol is -1, so column -1 is drawn at -21 and column 0 at 11.
  const int32_t offX = TruncToInt32(sx) % map->tileSize, offY = TruncToInt32(sy) % map->tileSize;
  const int64_t firstCol = int64_t{TruncToInt32(sx / tile)} - 1, firstRow = int64_t{TruncToInt32(sy / tile)} - 1;
  MapDrawTable[layer->dDrawFn](e, offX, offY, firstCol, firstRow, l, t, r, b);
  RestoreViewClipRect();
}
