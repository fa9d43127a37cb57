// Cell access of the scene's tile maps for the map collision and the map
// commands. Unlike MapCell (drawing, which shows the border cell), cells
// outside the map read as empty: value 0, kind 0; writes outside do nothing.
#pragma once
#include <cstdint>

#include "gamedata/map_file.h"

// The loaded map numbered `number` (an index from game data) whose cells can
// be addressed by pixel: nullptr when no map has that number or its tile size
// is not above 0.
MapRecord* FindMap(int64_t number);

// Number of cells of the map (width x height; 0 for an empty map).
int64_t MapCellCount(const MapRecord& map);
// True when (col, row) lies inside the map.
bool IsMapCell(const MapRecord& map, int64_t col, int64_t row);

// The value of cell (col, row); 0 outside the map.
int32_t MapCellValue(const MapRecord& map, int64_t col, int64_t row);
// The attribute kind of a cell value: kMapAttributeSolid, ...FloorSlope or
// ...CeilingSlope, else kMapAttributeNone (other kinds act as none; so do
// values outside 0..255).
int32_t MapValueKind(const MapRecord& map, int64_t value);
// The attribute kind of cell (col, row); kMapAttributeNone outside the map
// (whatever the attribute of value 0 says).
int32_t MapCellKind(const MapRecord& map, int64_t col, int64_t row);

// Stores the low byte of `value` into cell (col, row); nothing outside.
void SetMapCellValue(MapRecord& map, int64_t col, int64_t row, int64_t value);
// Stores the low byte of `value` into the cell at row-major `index`; nothing
// for an index outside 0..MapCellCount-1.
void SetMapCellAtIndex(MapRecord& map, int64_t index, int64_t value);

// The cell column (or row) holding pixel coordinate p: trunc(p / tile size),
// toward zero in single precision, so -5 with tile size 16 is cell 0. NaN and
// huge values give INT32_MIN (outside every map). The tile size must be above 0.
int32_t MapCellOfPixel(const MapRecord& map, float p);

// The slope line of the attribute of cell (col, row) at pixel x:
// ts x row + offset + (numerator / denominator) x (x - ts x col), in single
// precision. False (and *y untouched) when the denominator is 0 (no slope)
// or the cell lies outside the map.
bool MapSlopeLineAt(const MapRecord& map, int32_t col, int32_t row, float x, float* y);
