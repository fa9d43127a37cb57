// The draw functions of map layers, indexed by their map draw type dDrawFn.
#pragma once
#include <cstdint>

#include "gamedata/map_file.h"
#include "platform/surface.h"

// A map draw function takes the map layer's event index, the pixel offset of
// the first drawn cell within its tile (offX, offY), the map column and row of
// that cell (one before the first whole cell) and the clip rectangle.
using MapDrawHandler = void (*)(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow,
                                int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom);
constexpr int32_t kMapDrawTypeCount = 10;

extern MapDrawHandler MapDrawTable[kMapDrawTypeCount];

// Fills the table once at start-up, after the 3D decision: types 4 and 5 are
// DrawMap3D with 3D on, else drawn like type 0.
void SetMapDrawTable();

// The map of scene map number `b0` when it can be drawn (a loaded map with a
// tile size and tiles per row above 0), else nullptr.
const MapRecord* DrawableMap(int32_t mapNumber);
// The cell drawn at map column j, row i: the border cell outside the map.
int64_t DrawnCell(const MapRecord& map, int64_t j, int64_t i);
// The top-left corner of cell c's tile in the tile image (tiles in rows of
// tilesPerRow); false when the tile does not lie wholly inside the image.
bool TileSource(const MapRecord& map, const Surface& image, int64_t c, int32_t* left, int32_t* top);

// Tiles with the colour key (0, 2, 3, 9), without (1), on odd and even frames
// by dHalfAB (7, 8), and the 3D form (4 alpha, 5 additive).
void DrawMapLayer(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow, int32_t l, int32_t t,
                  int32_t r, int32_t b);
void DrawMapLayerOpaque(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow, int32_t l,
                        int32_t t, int32_t r, int32_t b);
void DrawMapLayerOdd(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow, int32_t l,
                     int32_t t, int32_t r, int32_t b);
void DrawMapLayerEven(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow, int32_t l,
                      int32_t t, int32_t r, int32_t b);
void DrawMap3D(int32_t e, int32_t offX, int32_t offY, int64_t firstCol, int64_t firstRow, int32_t l, int32_t t,
               int32_t r, int32_t b);
