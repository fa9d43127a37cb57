// The rasteriser's span pieces shared with the grid path (raster3d_grid.cpp):
// the planes of a triangle, what its spans read, and the texel fetch and blend
// functions one draw picks. Internal to platform/.
#pragma once
#include <cmath>
#include <cstdint>

#include "platform/raster3d.h"
#include "platform/surface.h"

namespace raster3d_spans {

// std::ceil and std::floor without SSE4.1's rounding instruction: through the
// integers where the value fits them (the same result), else the library's.
inline double Ceil(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return std::ceil(v);  // 2^52, and NaN
  const double t = static_cast<double>(static_cast<int64_t>(v));
  return t < v ? t + 1.0 : t;
}
inline double Floor(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return std::floor(v);
  const double t = static_cast<double>(static_cast<int64_t>(v));
  return t > v ? t - 1.0 : t;
}

// A value that varies linearly over the screen.
struct Plane {
  double at0;  // at (x0, y0)
  double dx, dy;
  double x0, y0;
  double At(double x, double y) const { return at0 + dx * (x - x0) + dy * (y - y0); }
};

inline Plane MakePlane(const Raster3DVertex* v[3], const double a[3], double area) {
  const double x10 = v[1]->x - v[0]->x, y10 = v[1]->y - v[0]->y;
  const double x20 = v[2]->x - v[0]->x, y20 = v[2]->y - v[0]->y;
  Plane p;
  p.at0 = a[0];
  p.dx = ((a[1] - a[0]) * y20 - (a[2] - a[0]) * y10) / area;
  p.dy = ((a[2] - a[0]) * x10 - (a[1] - a[0]) * x20) / area;
  p.x0 = v[0]->x;
  p.y0 = v[0]->y;
  return p;
}

// Everything the spans of one triangle read.
struct Setup {
  const Raster3DState* state;
  Plane colour[4];  // a, r, g, b in 0..255
  bool constantColour;
  uint32_t flatColour;  // 0xAARRGGBB when constantColour
  bool perspective;     // rhw differs between the corners
  Plane q, uq, vq;      // rhw, u x rhw, v x rhw (perspective); else uq, vq hold u, v
  const uint8_t* texels;
  int32_t texPitch, texW, texH;
};

// Texels of n pixels of row y from x: the buffer given, filled, or the
// texture's own row where it holds them as they are.
using FetchFn = const uint32_t* (*)(const Setup&, int32_t x, int32_t y, int32_t n, uint32_t* out);
// Writes n pixels of row y from x: texels (nullptr: white) times the diffuse,
// blended onto the target.
using WriteFn = void (*)(const Setup&, int32_t x, int32_t y, int32_t n, const uint32_t* tex);

// What the spans of one draw use, as Raster3DDrawIndexed picks it.
struct SpanFunctions {
  PixelRect clip;          // the scissor
  FetchFn fetchPoint;      // nullptr without a texture
  FetchFn fetchLinear;
  WriteFn write;
};

// False when the draw draws nothing: no usable target, an empty scissor or a
// texture of no known format.
bool SpanFunctionsFor(const Raster3DState& state, SpanFunctions* out);

// Texels per pixel along the screen axes at (x, y): above 1 the minification
// filter applies, else the magnification one.
double TexelsPerPixelAt(const Setup& s, double x, double y);

}  // namespace raster3d_spans
