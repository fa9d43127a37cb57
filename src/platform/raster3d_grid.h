// A row of upright textured rectangles sharing their top and bottom edges
// (the tiles of one map row), drawn pixel row by pixel row: each tile's span
// and texel steps as the rasteriser finds them for that tile's quad, the
// texels of touching spans blended together in one pass.
#pragma once
#include <cstdint>

#include "platform/raster3d.h"

// One rectangle of a row: its left and right edges and the texture
// coordinates of its sides.
struct Raster3DRowRect {
  float left, right;
  float uLeft, uRight;
  float vTop, vBottom;
};

// Rectangles narrower than this many pixels take the row path: their spans
// stay shorter than any the rasteriser blends straight from a texture row.
constexpr float kRaster3DRowRectMaxWidth = 14.0f;

// Draws the rectangles in order, each exactly as Raster3DDrawIndexed draws
// the quad of vertices 0 (left, bottom), 1 (left, top), 2 (right, bottom),
// 3 (right, top), indexed 0 1 2, 1 3 2, every vertex of colour `diffuse` and
// one rhw. False, having drawn nothing, when a rectangle with finite sides is
// not narrower than kRaster3DRowRectMaxWidth or the state's texture is
// missing or unusable: the caller draws the quads instead.
bool Raster3DDrawRectRow(const Raster3DState& state, float top, float bottom, uint32_t diffuse,
                         const Raster3DRowRect* rects, int32_t count);
