// The row path of upright rectangles: every tile of the row is set up once as
// the rasteriser sets up the first triangle of its quad (the planes of u and
// v, the filter), and clipped as the rasteriser clips an upright rectangle.
// Then each pixel row walks the tiles: the texels of each tile's span come
// from the rasteriser's own fetch with the tile's planes, and spans that meet
// end to start are blended and written in one call of its span writer. A
// span's pixels get the same texels and the same blend as the quad's, in the
// same order where tiles overlap.
#include "platform/raster3d_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/raster3d_spans.h"

namespace {

using raster3d_spans::FetchFn;
using raster3d_spans::Plane;
using raster3d_spans::Setup;

using raster3d_spans::Ceil;

// A tile as its quad draws it: the pixels [left, right) of each row, the
// planes of its texture coordinates and its texel fetch.
struct TileSpan {
  int32_t left, right;
  FetchFn fetch;
  Plane uq, vq;
};

// Tiles set up at a time; texels of a run of touching spans blended at a time.
constexpr int32_t kGroup = 256;
constexpr int32_t kRun = 1024;

}  // namespace

bool Raster3DDrawRectRow(const Raster3DState& state, float top, float bottom, uint32_t diffuse,
                         const Raster3DRowRect* rects, int32_t count) {
  if (count <= 0) return true;
  if (!rects || !state.texture) return false;
  // Rectangles with a side not finite draw nothing (as their quads): the rest must be narrow.
  for (int32_t k = 0; k < count; ++k)
    if (std::isfinite(rects[k].left) && std::isfinite(rects[k].right) &&
        !(std::fabs(rects[k].right - rects[k].left) < kRaster3DRowRectMaxWidth))
      return false;
  raster3d_spans::SpanFunctions fn;
  if (!raster3d_spans::SpanFunctionsFor(state, &fn)) return true;  // the quads would draw nothing
  if (!fn.fetchPoint) return false;  // an unusable texture: the quads draw white
  if (!std::isfinite(top) || !std::isfinite(bottom)) return true;
  const PixelRect& clip = fn.clip;
  // The rows of an upright rectangle, the same for every tile of the row.
  const double rowTop = std::min(top, bottom), rowBottom = std::max(top, bottom);
  const double firstRow = std::max<double>(Ceil(rowTop), clip.top);
  const double endRow = std::min<double>(Ceil(rowBottom), clip.bottom);
  if (!(firstRow < endRow)) return true;
  const int32_t y0 = static_cast<int32_t>(firstRow), y1 = static_cast<int32_t>(endRow);

  const Surface& texture = *state.texture;
  Setup s{};
  s.state = &state;
  s.constantColour = true;
  s.flatColour = diffuse;
  s.perspective = false;
  s.texels = texture.pixels.data();
  s.texPitch = texture.pitch;
  s.texW = texture.width;
  s.texH = texture.height;

  TileSpan tiles[kGroup];
  uint32_t run[kRun];
  for (int32_t done = 0; done < count;) {
    // Set up the next group of tiles.
    int32_t n = 0;
    for (; done < count && n < kGroup; ++done) {
      const Raster3DRowRect& r = rects[done];
      if (!std::isfinite(r.left) || !std::isfinite(r.right)) continue;
      // The quad's first triangle: vertices 0, 1, 2.
      Raster3DVertex v0{}, v1{}, v2{};
      v0.x = r.left, v0.y = bottom, v0.u = r.uLeft, v0.v = r.vBottom;
      v1.x = r.left, v1.y = top, v1.u = r.uLeft, v1.v = r.vTop;
      v2.x = r.right, v2.y = bottom, v2.u = r.uRight, v2.v = r.vBottom;
      const Raster3DVertex* tri[3] = {&v0, &v1, &v2};
      const double area = (static_cast<double>(v1.x) - v0.x) * (static_cast<double>(v2.y) - v0.y) -
                          (static_cast<double>(v2.x) - v0.x) * (static_cast<double>(v1.y) - v0.y);
      if (!(area != 0.0) || !std::isfinite(area)) continue;
      if (state.cullMode == kRaster3DCullCounterClockwise && area < 0) continue;
      if (state.cullMode == kRaster3DCullClockwise && area > 0) continue;
      const double l = std::max<double>(Ceil(std::min(r.left, r.right)), clip.left);
      const double rr = std::min<double>(Ceil(std::max(r.left, r.right)), clip.right);
      if (!(l < rr)) continue;
      TileSpan& t = tiles[n++];
      t.left = static_cast<int32_t>(l);
      t.right = static_cast<int32_t>(rr);
      const double u[3] = {v0.u, v1.u, v2.u}, v[3] = {v0.v, v1.v, v2.v};
      s.uq = t.uq = raster3d_spans::MakePlane(tri, u, area);
      s.vq = t.vq = raster3d_spans::MakePlane(tri, v, area);
      // The texels per pixel choose between the two filters (one filter for
      // both needs no choice).
      int32_t filter = state.magFilter;
      if (state.minFilter != state.magFilter) {
        const double cx = (static_cast<double>(v0.x) + v1.x + v2.x) / 3.0;
        const double cy = (static_cast<double>(v0.y) + v1.y + v2.y) / 3.0;
        if (raster3d_spans::TexelsPerPixelAt(s, cx, cy) > 1.0) filter = state.minFilter;
      }
      t.fetch = filter == kRaster3DFilterPoint ? fn.fetchPoint : fn.fetchLinear;
    }
    // Draw them row by row; a run ends where the next span does not start at its end.
    for (int32_t y = y0; y < y1; ++y) {
      int32_t runStart = 0, runEnd = 0, runLength = 0;
      for (int32_t k = 0; k < n; ++k) {
        const TileSpan& t = tiles[k];
        const int32_t width = t.right - t.left;
        if (runLength > 0 && (t.left != runEnd || runLength + width > kRun)) {
          fn.write(s, runStart, y, runLength, run);
          runLength = 0;
        }
        if (runLength == 0) runStart = t.left;
        s.uq = t.uq;
        s.vq = t.vq;
        uint32_t* at = run + runLength;
        const uint32_t* texels = t.fetch(s, t.left, y, width, at);
        if (texels != at) std::memcpy(at, texels, static_cast<size_t>(width) * sizeof(uint32_t));
        runLength += width;
        runEnd = t.right;
      }
      if (runLength > 0) fn.write(s, runStart, y, runLength, run);
    }
  }
  return true;
}
