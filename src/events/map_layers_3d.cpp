// The 3D form of map layers (map draw types 4 and 5 with 3D on): tiles drawn
// through the layer's flat, zoomed by dZoom about the centre cCentX, cCentY.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "common/trunc.h"
#include "draw/draw_state.h"
#include "draw/image_objects.h"
#include "events/draw_type_support.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "events/map_draw_table.h"
#include "gamedata/scene_resources.h"
#include "platform/raster3d_grid.h"
#include "render3d/device3d.h"
#include "render3d/flats.h"
#include "render3d/render3d_state.h"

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

// One covered grid line of an axis: a column (row) whose zoomed tile holds
// at least one pixel centre of the scissor, with its screen edge.
struct Line {
  int64_t cell;  // map column (row)
  float edge;    // zoomed screen x (y) of its left (top) edge
};

// The drawn tile's pixel centres along an axis: ceil(edge) to ceil(edge +
// size), within lo..hi, as the rasteriser takes an upright rectangle's.
bool Covers(float edge, float size, int32_t lo, int32_t hi, double* first, double* end) {
  const float far = edge + size;
  *first = std::max<double>(std::ceil(static_cast<double>(edge)), lo);
  *end = std::min<double>(std::ceil(static_cast<double>(far)), hi);
  return *first < *end;
}

// The lines of an axis that cover a pixel of lo..hi, in grid order; false
// when the list cannot be had.
bool CoveredLines(const Axis3D& a, bool rows, int32_t tile, float z, float centre, float drawn, int32_t lo,
                  int32_t hi, std::vector<Line>* out) {
  out->clear();
  try {
    out->reserve(static_cast<size_t>(std::max<int64_t>(a.bound - a.first, 0)));
  } catch (const std::bad_alloc&) {
    return false;
  }
  int64_t p = a.start;
  for (int64_t k = a.first; k < a.bound; ++k, p += tile) {
    const float f = static_cast<float>(p);
    // The two axes sum in their own orders.
    const float edge = rows ? centre + z * f - z * centre : z * f - z * centre + centre;
    double first, end;
    if (Covers(edge, drawn, lo, hi, &first, &end)) out->push_back({k, edge});
  }
  return true;
}

// Grid lines kept between frames, so that a frame allocates nothing.
std::vector<Line> coveredColumns, coveredRows;

// The scissor the rasteriser draws within: the viewport on the back buffer.
PixelRect Scissor() {
  if (!BackBuffer) return PixelRect{0, 0, 0, 0};
  return IntersectRects(RenderStates.viewport, PixelRect{0, 0, BackBuffer->width, BackBuffer->height});
}

// The grid tile over each pixel of an axis.
struct PixelTile {
  int32_t slot;  // index into the covered lines, -1 for none
  int32_t texel; // texel offset within the tile
};
std::vector<PixelTile> pixelColumns, pixelRows;
Surface scratch{};

// Tiles handed to the flat at a time: a map row holds at most this many.
constexpr int32_t kTileBatch = static_cast<int32_t>(kMaxCellsPerSide);
vo4D::Flat::ScaledSprite tileBatch[kTileBatch];

bool ResolvesPixels(const Surface& image) {
  return FormatMasks(image.format).alpha != 0 && RenderStates.blendEnable != 0 &&
         RenderStates.srcBlend == kBlendSrcAlpha &&
         (RenderStates.dstBlend == kBlendInvSrcAlpha || RenderStates.dstBlend == kBlendOne);
}

// The pixels lo..hi of an axis, each with the last covered line over it.
void PixelLines(const std::vector<Line>& lines, float drawn, int32_t tile, int32_t lo, int32_t hi,
                std::vector<PixelTile>* out) {
  out->assign(static_cast<size_t>(hi - lo), PixelTile{-1, 0});
  for (size_t k = 0; k < lines.size(); ++k) {
    double first, end;
    if (!Covers(lines[k].edge, drawn, lo, hi, &first, &end)) continue;
    for (int32_t p = static_cast<int32_t>(first); p < static_cast<int32_t>(end); ++p) {
      const double at = (p - static_cast<double>(lines[k].edge)) / drawn * tile;
      const int32_t texel = static_cast<int32_t>(std::clamp(at, 0.0, static_cast<double>(tile - 1)));
      (*out)[static_cast<size_t>(p - lo)] = {static_cast<int32_t>(k), texel};
    }
  }
}

template <int32_t Bytes>
void FillScratchRows(const MapRecord& map, const Surface& image, const PixelRect& area) {
  const int32_t w = area.right - area.left;
  // Where each cell value's tile lies in the image; -1 for none.
  int32_t tileLeft[256], tileTop[256];
  for (int32_t c = 0; c < 256; ++c)
    if (c == 0 || !TileSource(map, image, c, &tileLeft[c], &tileTop[c])) tileLeft[c] = -1;
  for (int32_t y = 0; y < scratch.height; ++y) {
    uint8_t* out = scratch.pixels.data() + static_cast<ptrdiff_t>(y) * scratch.pitch;
    const PixelTile row = pixelRows[static_cast<size_t>(y)];
    if (row.slot < 0) {
      std::memset(out, 0, static_cast<size_t>(w) * Bytes);
      continue;
    }
    const int64_t i = coveredRows[static_cast<size_t>(row.slot)].cell;
    for (int32_t x = 0; x < w; ++x) {
      const PixelTile col = pixelColumns[static_cast<size_t>(x)];
      uint8_t texel[4] = {0, 0, 0, 0};
      if (col.slot >= 0) {
        const int64_t c = DrawnCell(map, coveredColumns[static_cast<size_t>(col.slot)].cell, i);
        int32_t left = -1, top = 0;
        if (c >= 0 && c < 256) {
          left = tileLeft[c];
          top = tileTop[c];
        } else if (c != 0 && !TileSource(map, image, c, &left, &top)) {
          left = -1;
        }
        if (left >= 0)
          std::memcpy(texel,
                      image.pixels.data() + static_cast<ptrdiff_t>(top + row.texel) * image.pitch +
                          static_cast<ptrdiff_t>(left + col.texel) * Bytes,
                      Bytes);
      }
      std::memcpy(out + static_cast<ptrdiff_t>(x) * Bytes, texel, Bytes);
    }
  }
}

// Tiles smaller than a pixel: each pixel centre lies in at most one tile of
// a row and one of a column, so the picture is resolved pixel by pixel into
// a scratch surface of the tile image's format (a texel of alpha 0 where no
// tile is) and blended in one draw. Per pixel it shows the last grid tile
// over it (an empty cell leaves the pixel), at the texel nearest its place in
// the tile. False when it cannot
// (no alpha in the format, a blend that would not keep uncovered pixels,
// memory): the tiles are then drawn one by one.
bool DrawSubPixelTiles(const MapRecord& map, const Surface& image, int32_t flat, float drawn, const PixelRect& area) {
  if (!ResolvesPixels(image) || RectIsEmpty(area)) return false;
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  const int32_t bytes = FormatBytesPerPixel(image.format);
  if (bytes != 2 && bytes != 4) return false;
  try {
    PixelLines(coveredColumns, drawn, map.tileSize, area.left, area.right, &pixelColumns);
    PixelLines(coveredRows, drawn, map.tileSize, area.top, area.bottom, &pixelRows);
    scratch.width = w;
    scratch.height = h;
    scratch.format = image.format;
    scratch.bytesPerPixel = bytes;
    scratch.pitch = w * bytes;
    scratch.pixels.resize(static_cast<size_t>(scratch.pitch) * static_cast<size_t>(h));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (bytes == 2) FillScratchRows<2>(map, image, area);
  else FillScratchRows<4>(map, image, area);
  vo4D::Flat::DrawPicture(flat, &scratch, area.left, area.top);
  return true;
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
  if (rows.first >= rows.bound || cols.first >= cols.bound) return;
  // Only tiles that hold a pixel centre of the scissor draw anything: the
  // others are passed over, column by column and row by row.
  const PixelRect area = Scissor();
  if (!CoveredLines(cols, false, tile, z, cx, drawn, area.left, area.right, &coveredColumns) ||
      !CoveredLines(rows, true, tile, z, cy, drawn, area.top, area.bottom, &coveredRows)) {
    coveredColumns.clear();
    coveredRows.clear();
  }
  if (drawn < 1.0f && DrawSubPixelTiles(*map, *image, flat, drawn, area)) return;
  // The tiles in drawing order: small ones a map row at a time (drawn a
  // pixel row at a time across it), larger ones in batches of quads.
  const bool byRow = drawn < kRaster3DRowRectMaxWidth;
  int32_t n = 0;
  for (const Line& row : coveredRows) {
    for (const Line& col : coveredColumns) {
      const int64_t c = DrawnCell(*map, col.cell, row.cell);
      int32_t left, top;
      if (c == 0 || !TileSource(*map, *image, c, &left, &top)) continue;
      const float u1 = offset + static_cast<float>(left), v1 = offset + static_cast<float>(top);
      const float u2 = static_cast<float>(tile + left) + inset, v2 = static_cast<float>(tile + top) + inset;
      tileBatch[n++] = {col.edge, row.edge, u1, v1, u2, v2, drawn, drawn};
      if (n == kTileBatch) {
        vo4D::Flat::DrawSpritesScaled(flat, tileBatch, n);
        n = 0;
      }
    }
    if (byRow && n > 0) {
      vo4D::Flat::DrawSpriteRowScaled(flat, tileBatch, n);
      n = 0;
    }
  }
  vo4D::Flat::DrawSpritesScaled(flat, tileBatch, n);
}
