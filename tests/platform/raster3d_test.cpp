// The rasteriser against a plain per-pixel reference of the same rules: edge
// functions with the top-left rule at integer pixel centres, barycentric
// interpolation (u, v through rhw), the filters with wrap, the modulation and
// the blend factors per channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/cpu_features.h"
#include "platform/raster3d.h"

namespace {

// The product of two 8-bit values is at most 65025, so it fits easily in 32 bits, and the division
// is done in double and rounded to nearest. Mul(128, 128) is 16384 / 255 = 64.25, so 64; Mul(v,
// 255) gives back v. No exact half can arise, because the divisor is odd.
uint32_t Mul(uint32_t a, uint32_t b) { return static_cast<uint32_t>(std::lround(a * b / 255.0)); }

// Reads one pixel of any mask-based format and widens every channel to 8 bits, so that texels,
// target pixels and the final comparison all work on the same 0xAARRGGBB layout.
uint32_t ToArgb(const Surface* s, int32_t x, int32_t y) {
  const uint32_t p = GetSurfacePixel(s, x, y);
  const SurfaceMasks m = FormatMasks(s->format);
  auto ch = [&](uint32_t mask, uint32_t missing) -> uint32_t {
    // A format without this channel has a zero mask. Returning here also keeps the shift loop
    // below from running without end, as it stops only at a set bit.
    if (!mask) return missing;
    int32_t shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // After the shift the mask itself is the channel's largest value. For a 5-bit red mask 0xF800
    // the shift is 11 and max is 31, so a stored 16 becomes 16 * 255 / 31 = 131.6, rounded to 132,
    // and 31 becomes exactly 255.
    const uint32_t max = mask >> shift, v = (p & mask) >> shift;
    return static_cast<uint32_t>(std::lround(v * 255.0 / max));
  };
  // A missing alpha reads as opaque and a missing colour as black. The shifts bind tighter than
  // the ors, so each channel lands in its own byte.
  return ch(m.alpha, 255) << 24 | ch(m.red, 0) << 16 | ch(m.green, 0) << 8 | ch(m.blue, 0);
}

// Takes u and v in units of the whole texture, so 0 to 1 spans it once and anything outside wraps.
// The caller decides between the two filters, once for a triangle, and passes the choice in as
// linear.
uint32_t Sample(const Raster3DState& st, double u, double v, bool linear) {
  const Surface* t = st.texture;
  auto at = [&](int64_t x, int64_t y) {
    // The remainder of a negative number is negative in C++, hence the added width and second
    // remainder. With a width of 32, x = -1 gives -1, then 31, and 31 stays; x = 32 gives 0, then
    // 32, then 0.
    x = ((x % t->width) + t->width) % t->width;
    y = ((y % t->height) + t->height) % t->height;
    return ToArgb(t, static_cast<int32_t>(x), static_cast<int32_t>(y));
  };
  double tu = u * t->width, tv = v * t->height;
  // Floor rather than a plain cast, which would round towards zero and put -0.3 in texel 0 instead
  // of texel -1, which wraps to the last one.
  if (!linear) return at(static_cast<int64_t>(std::floor(tu)), static_cast<int64_t>(std::floor(tv)));
  // Texel centres lie at half-integers, so the shift by a half makes the whole part name the left
  // or upper neighbour and the fraction its distance. At tu = 0.5 the result is exactly texel 0
  // with weight 0 for texel 1.
  tu -= 0.5;
  tv -= 0.5;
  const double fu = std::floor(tu), fv = std::floor(tv);
  // The weights are cut down to steps of 1/256, not rounded: a fraction of 0.3 is 76.8 steps and
  // becomes 76 / 256 = 0.296875. A weight therefore stays below 1, and the pair still sums to 1.
  const double wu = std::floor((tu - fu) * 256.0) / 256.0, wv = std::floor((tv - fv) * 256.0) / 256.0;
  const int64_t iu = static_cast<int64_t>(fu), iv = static_cast<int64_t>(fv);
  uint32_t out = 0;
  // All four channels, alpha included, are filtered on their own. The horizontal blends stay in
  // double and the value is rounded once, after the vertical one; since the weights sum to 1, it
  // cannot exceed 255 and spill into the next byte.
  for (int32_t s = 0; s < 32; s += 8) {
    // The neighbours iu + 1 and iv + 1 may lie past the edge. They go through at, so the last
    // column blends with the first, and a texture one texel wide blends with itself.
    auto c = [&](int64_t x, int64_t y) { return static_cast<double>((at(x, y) >> s) & 255); };
    const double top = c(iu, iv) * (1 - wu) + c(iu + 1, iv) * wu;
    const double bottom = c(iu, iv + 1) * (1 - wu) + c(iu + 1, iv + 1) * wu;
    out |= static_cast<uint32_t>(std::lround(top * (1 - wv) + bottom * wv)) << s;
  }
  return out;
}

// Gives the blend factor of one channel on a scale where 255 means one, ready for Mul. cs and cd
// are that channel's source and destination values, while as is the source alpha shared by all
// three channels.
uint32_t Factor(int32_t f, uint32_t cs, uint32_t as, uint32_t cd) {
  switch (f) {
    case kBlendZero: return 0;
    case kBlendOne: return 255;
    case kBlendSrcColor: return cs;
    case kBlendInvSrcColor: return 255 - cs;
    case kBlendSrcAlpha: return as;
    case kBlendInvSrcAlpha: return 255 - as;
    // The destination alpha counts as one, so this factor and its inverse are constants. The
    // targets drawn to in these tests are Xrgb8888 and Rgb565, neither an Argb format.
    case kBlendDestAlpha: return 255;
    case kBlendInvDestAlpha: return 0;
    case kBlendDestColor: return cd;
    case kBlendInvDestColor: return 255 - cd;
  }
  // A factor outside the list counts as zero, so that side of the blend drops out.
  return 0;
}

// A triangle, pixel by pixel.
void ReferenceTriangle(const Raster3DState& st, const Raster3DVertex* p[3]) {
  // Twice the signed area. With y growing downwards it is positive for a clockwise turn on screen:
  // corners (0, h), (0, 0), (w, h) give 0 * 0 - w * (-h) = w * h. The coordinates are widened
  // before the subtraction so that the differences are taken in double.
  const double area = (double(p[1]->x) - p[0]->x) * (double(p[2]->y) - p[0]->y) -
                      (double(p[2]->x) - p[0]->x) * (double(p[1]->y) - p[0]->y);
  // A triangle of zero area leaves here whatever the cull mode, which matters because the weights
  // below are divided by area.
  if (area == 0 || (st.cullMode == kRaster3DCullCounterClockwise && area < 0) ||
      (st.cullMode == kRaster3DCullClockwise && area > 0))
    return;
  // Turns the edge functions of a counter-clockwise triangle positive inside, so that one inside
  // test serves both windings when the cull mode lets them through.
  const double sign = area > 0 ? 1 : -1;
  // The viewport acts as a scissor only: it cuts pixels away and does not move or scale the
  // vertices. Right and bottom are exclusive, as the loops below show.
  const PixelRect clip = IntersectRects(st.viewport, {0, 0, st.target->width, st.target->height});
  // With equal rhw at all three corners the factor cancels in uq / q, so the plain linear form
  // gives the same coordinates mathematically.
  const bool perspective = !(p[0]->rhw == p[1]->rhw && p[0]->rhw == p[2]->rhw);
  // Minification by the texels per pixel at the centroid.
  bool linear = false;
  // One filter is chosen for the whole triangle before any pixel is drawn, from how fast the
  // texture coordinates move at its centre. Under perspective the rate varies over the triangle,
  // but the choice does not.
  if (st.texture) {
    const double cx = (double(p[0]->x) + p[1]->x + p[2]->x) / 3, cy = (double(p[0]->y) + p[1]->y + p[2]->y) / 3;
    auto uvAt = [&](double x, double y, double* u, double* v) {
      double w[3];
      for (int32_t k = 0; k < 3; ++k) {
        const Raster3DVertex *a = p[(k + 1) % 3], *b = p[(k + 2) % 3];
        // The weight of corner k is the edge function of the side opposite to it, divided by the
        // area. At corner k itself the two are equal and the weight is 1; on the opposite side it
        // is 0. No sign is needed, since numerator and area change sign together.
        w[k] = ((double(b->x) - a->x) * (y - a->y) - (double(b->y) - a->y) * (x - a->x)) / area;
      }
      double q = 0, uq = 0, vq = 0;
      for (int32_t k = 0; k < 3; ++k) {
        const double r = perspective ? p[k]->rhw : 1.0;
        // Under perspective u * rhw, v * rhw and rhw are the quantities that vary linearly over
        // the screen, so they are interpolated separately and the quotient is taken at the end.
        // Interpolating u alone would bend the texture at the shared edge of a tilted quad.
        q += w[k] * r, uq += w[k] * p[k]->u * r, vq += w[k] * p[k]->v * r;
      }
      *u = uq / q, *v = vq / q;
    };
    double u0, v0, ux, vx, uy, vy;
    uvAt(cx, cy, &u0, &v0);
    uvAt(cx + 1e-3, cy, &ux, &vx);
    uvAt(cx, cy + 1e-3, &uy, &vy);
    const double W = st.texture->width, H = st.texture->height;
    // Differences over a thousandth of a pixel, scaled to texels and divided back to whole pixels,
    // taking the faster of the two screen directions. A 32-texel texture spread once over 64
    // pixels moves 0.5 texels a pixel.
    const double rho = std::max(std::hypot((ux - u0) * W, (vx - v0) * H), std::hypot((uy - u0) * W, (vy - v0) * H)) / 1e-3;
    // A rate of exactly one texel per pixel counts as magnification. The draws in these tests set
    // both filters alike, so the rate changes the result only if a new case sets them differently.
    linear = (rho > 1.0 ? st.minFilter : st.magFilter) == kRaster3DFilterLinear;
  }
  for (int32_t y = clip.top; y < clip.bottom; ++y)
    for (int32_t x = clip.left; x < clip.right; ++x) {
      double w[3];
      bool inside = true;
      // The loop stops at the first edge that excludes the pixel. The weights after it are then
      // left unset, which is why nothing may read w before the test of inside below.
      for (int32_t k = 0; k < 3 && inside; ++k) {
        const Raster3DVertex *a = p[(k + 1) % 3], *b = p[(k + 2) % 3];
        // Edge a->b; positive inside for a clockwise (area > 0) triangle.
        const double e = sign * ((double(b->x) - a->x) * (y - a->y) - (double(b->y) - a->y) * (x - a->x));
        const double ex = sign * (double(b->x) - a->x), ey = sign * (double(b->y) - a->y);
        // Top edge: horizontal with the inside below; left edge: the inside to its right.
        const bool topLeft = (ey == 0 && ex > 0) || ey < 0;
        // Two triangles that share an edge run along it in opposite directions, so exactly one of
        // them sees it as a top or left edge and takes the pixels on it. Without the rule a
        // blended quad would show its diagonal drawn twice or not at all.
        inside = e > 0 || (e == 0 && topLeft);
        // The sign was already multiplied into e, and multiplying again cancels it. The three
        // weights sum to 1 for either winding.
        w[k] = e * sign / area;
      }
      if (!inside) continue;
      uint32_t d[4];
      // The order in d is alpha, red, green, blue, as the shift runs 24, 16, 8, 0.
      for (int32_t c = 0; c < 4; ++c) {
        const int32_t s = 24 - 8 * c;
        double v = 0;
        for (int32_t k = 0; k < 3; ++k) v += w[k] * ((st.flatShade ? p[0]->diffuse : p[k]->diffuse) >> s & 255);
        // The interpolated diffuse is cut to a whole number, not rounded: 127.9 becomes 127. The
        // clamp comes first because rounding errors near an edge can leave v a hair below 0 or
        // above 255.
        d[c] = static_cast<uint32_t>(std::clamp(v, 0.0, 255.0));
      }
      // Without a texture the texel is opaque white, which the modulation below passes through:
      // Mul(255, d) is d, so the pixel takes the diffuse colour and alpha alone.
      uint32_t t = 0xFFFFFFFF;
      if (st.texture) {
        double q = 0, uq = 0, vq = 0;
        for (int32_t k = 0; k < 3; ++k) {
          const double r = perspective ? p[k]->rhw : 1.0;
          q += w[k] * r, uq += w[k] * p[k]->u * r, vq += w[k] * p[k]->v * r;
        }
        t = Sample(st, uq / q, vq / q, linear);
      }
      // With a texel alpha of 128 and a diffuse alpha of 0x20, the product is 4096 / 255, so 16;
      // with alphaFromTextureOnly the alpha stays 128. The colours are modulated by the diffuse in
      // both cases.
      const uint32_t as = st.alphaFromTextureOnly ? t >> 24 : Mul(t >> 24, d[0]);
      const uint32_t cs[3] = {Mul(t >> 16 & 255, d[1]), Mul(t >> 8 & 255, d[2]), Mul(t & 255, d[3])};
      // The target is read back for every pixel, so the second triangle of a quad, or one that
      // overlaps, blends over what the first has written.
      const uint32_t dst = ToArgb(st.target, x, y);
      uint32_t out[3];
      for (int32_t c = 0; c < 3; ++c) {
        const uint32_t cd = dst >> (16 - 8 * c) & 255;
        // Both products are rounded before they are added, and the sum saturates. With cs = 200,
        // as = 128, cd = 100 and source alpha over its inverse: Mul(200, 128) = 100, Mul(100, 127)
        // = 50, result 150. An additive 200 + 100 stops at 255.
        out[c] = !st.blendEnable ? cs[c]
                                 : std::min<uint32_t>(255, Mul(cs[c], Factor(st.srcBlend, cs[c], as, cd)) +
                                                               Mul(cd, Factor(st.dstBlend, cs[c], as, cd)));
      }
      const uint32_t argb = out[0] << 16 | out[1] << 8 | out[2];
      // The alpha byte of argb is left at 0, so the value is handed over as Xrgb8888, a format in
      // which that byte carries no alpha.
      PutSurfacePixel(st.target, x, y, ConvertSurfacePixel(argb, SurfaceFormat::Xrgb8888, st.target->format));
    }
}

// Draws an indexed triangle list in index order, which matters for blending. One or two indices
// left over after the last full triple are ignored.
void ReferenceDraw(const Raster3DState& st, const Raster3DVertex* v, const uint16_t* idx, int32_t n) {
  for (int32_t i = 0; i + 2 < n; i += 3) {
    const Raster3DVertex* p[3] = {&v[idx[i]], &v[idx[i + 1]], &v[idx[i + 2]]};
    ReferenceTriangle(st, p);
  }
}

// A texture with smooth gradients and a varying alpha.
Surface* GradientTexture(int32_t w, int32_t h, SurfaceFormat f) {
  // The surface belongs to the caller, who has to release it.
  Surface* s = CreateSurface(w, h, f);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The remainder is taken before the subtraction from 255, so alpha starts at 255 and falls
      // by 2 for each step in x or y. In the 32 x 24 texture used here the far corner (31, 23) has
      // alpha 255 - 108 = 147, red 124, green 92 and blue 108. Red follows x and green follows y,
      // so a texel fetched from the wrong place shows in the colour.
      const uint32_t argb = uint32_t(255 - 2 * (x + y) % 256) << 24 | uint32_t(4 * x % 256) << 16 |
                            uint32_t(4 * y % 256) << 8 | uint32_t((2 * x + 2 * y) % 256);
      PutSurfacePixel(s, x, y, ConvertSurfacePixel(argb, SurfaceFormat::Argb8888, f));
    }
  return s;
}

// A fixed pattern that depends only on position and format. Surfaces of one size and format start
// out equal, and painting another one later recovers the state before drawing. It varies over the
// target, so factors that read the destination differ from pixel to pixel.
void PaintTarget(Surface* s) {
  for (int32_t y = 0; y < s->height; ++y)
    for (int32_t x = 0; x < s->width; ++x)
      PutSurfacePixel(s, x, y, ConvertSurfacePixel(uint32_t(3 * x % 256) << 16 | uint32_t(5 * y % 256) << 8 | 0x60,
                                                   SurfaceFormat::Xrgb8888, s->format));
}

struct Quad {
  Raster3DVertex v[4];
};
// Two triangles that share the diagonal between corners 1 and 2. With the corner order of MakeQuad
// both turn clockwise on screen. Corner 0 comes first in one and corner 1 in the other; corner 3
// is first in neither.
constexpr uint16_t kIndices[6] = {0, 1, 2, 1, 3, 2};

// The quad of vertices v drawn with the AVX2 forms into `fast` and with the
// SSE2 forms into `narrow`, under the state st.
void DrawWideAndNarrow(Raster3DState st, const Raster3DVertex* v, Surface* fast, Surface* narrow) {
  // st is a copy, so the caller's state keeps its own target and can be reused for a further draw
  // afterwards.
  st.target = fast;
  Raster3DDrawIndexed(st, v, 4, kIndices, 6);
  // This switch is global to the process, not part of the state. It must be set back after the
  // second draw, or every later draw, including the next one into a fast surface, would use the
  // narrow forms and the comparison would prove nothing.
  ForceNarrowVectors(true);
  st.target = narrow;
  Raster3DDrawIndexed(st, v, 4, kIndices, 6);
  ForceNarrowVectors(false);
}

// Corners bottom-left, top-left, bottom-right, top-right.
Quad MakeQuad(float x, float y, float w, float h, float angle, float u0, float v0, float u1, float v1,
              const uint32_t diffuse[4], const float rhw[4]) {
  Quad q;
  // The corners are laid out around the origin, so the turn is about the quad's centre. A negative
  // w or h swaps the sides and reverses the winding, which the culling test relies on.
  const float px[4] = {-w / 2, -w / 2, w / 2, w / 2}, py[4] = {h / 2, -h / 2, h / 2, -h / 2};
  const float us[4] = {u0, u0, u1, u1}, vs[4] = {v1, v0, v1, v0};
  for (int32_t k = 0; k < 4; ++k) {
    const float c = std::cos(angle), s = std::sin(angle);
    // The last terms move the centre to (x + w / 2, y + h / 2), so x and y name the top-left
    // corner before the turn. With angle 0, x = 4 and w = 10, the left corners come out at -5 + 4
    // + 5 = 4 and the right ones at 14. As y points down, a positive angle turns clockwise on
    // screen.
    q.v[k] = {px[k] * c - py[k] * s + x + w / 2, px[k] * s + py[k] * c + y + h / 2, 0, rhw[k], diffuse[k], 0,
              us[k], vs[k]};
  }
  return q;
}

// One row of the table below: everything that sets a draw apart, filled in by position, so a new
// field without a default has to be added to each row in the same place.
struct Case {
  const char* name;
  SurfaceFormat target;
  SurfaceFormat texture;  // None: no texture
  // Copied straight into minFilter and magFilter. The rows named point hold 1 and those named
  // linear hold 2.
  int32_t filter;
  // A src of 0 is the mark for no blending, which works only while kBlendZero itself is not 0: the
  // subtract cases use it as a real source factor.
  int32_t src, dst;  // 0, 0: blending off
  float x, y, w, h, angle;
  float u0, v0, u1, v1;
  // gouraud replaces the four corner colours by a fixed uneven set, and perspective gives the top
  // and bottom corners different rhw values.
  bool gouraud, perspective;
  PixelRect viewport;
  int32_t alphaOnly;
  // White at about half alpha: texel colours pass through unchanged, while an opaque texel ends up
  // with alpha Mul(255, 128) = 128, so that alpha blends really mix.
  uint32_t diffuse = 0x80FFFFFF;  // of every corner unless gouraud
};

// Serves both as the full viewport and as the size of the surfaces. Right and bottom can be used
// as width and height because left and top are 0.
constexpr PixelRect kWhole{0, 0, 96, 80};
// The names become part of the test names, so they must be unique and may hold only letters,
// digits and underscores.
const Case kCases[] = {
    {"opaque_point_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb8888, 1, 0, 0, 8, 6, 64, 64, 0, 0, 0, 1, 1,
     false, false, kWhole, 0},
    {"alpha_point_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb8888, 1, kBlendSrcAlpha, kBlendInvSrcAlpha, 8, 6,
     64, 64, 0, 0.01f, 0.01f, 0.99f, 0.99f, false, false, kWhole, 0},
    {"alpha_point_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb4444, 1, kBlendSrcAlpha, kBlendInvSrcAlpha, 9, 7,
     63, 61, 0, 0.01f, 0.01f, 0.99f, 0.99f, false, false, kWhole, 0},
    {"add_linear_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb1555, 2, kBlendSrcAlpha, kBlendOne, 10.5f, 3.25f,
     50, 40, 0, 0, 0, 1, 1, true, false, kWhole, 0},
    {"subtract_gouraud_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb4444, 1, kBlendZero, kBlendInvSrcAlpha, 4,
     4, 70, 60, 0, 0, 0, 1, 1, true, false, kWhole, 0},
    {"invert_rotated_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb8888, 2, kBlendInvDestColor, kBlendZero, 20,
     14, 48, 40, 0.7f, 0, 0, 1, 1, false, false, kWhole, 0},
    {"multiply_rotated_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb8888, 1, kBlendDestColor, kBlendSrcAlpha, 18,
     10, 56, 44, -2.1f, 0, 0, 1, 1, true, false, kWhole, 0},
    {"wrap_minified_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Rgb565, 2, kBlendSrcAlpha, kBlendInvSrcAlpha, 5,
     5, 40, 30, 0, -0.5f, -1.25f, 2.5f, 1.75f, false, false, kWhole, 0},
    {"perspective_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb8888, 1, 0, 0, 6, 6, 80, 64, 0, 0, 0, 1, 1, true,
     true, kWhole, 0},
    {"untextured_viewport_16", SurfaceFormat::Rgb565, SurfaceFormat::None, 1, kBlendSrcAlpha, kBlendInvSrcAlpha,
     -20, -10, 150, 120, 0.3f, 0, 0, 1, 1, true, false, {10, 12, 70, 200}, 0},
    {"general_factors_alpha_only_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb8888, 1, kBlendSrcColor,
     kBlendInvDestColor, 3, 9, 64, 50, 0.2f, 0, 0, 1, 1, true, false, kWhole, 1},
    // One diffuse over the triangle: the spans blended 16 and 8 pixels at a
    // time, short spans and the last pixels of a span.
    {"alpha_point_1555_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb1555, 1, kBlendSrcAlpha, kBlendInvSrcAlpha, 8,
     6, 64, 64, 0, 0.01f, 0.01f, 0.99f, 0.99f, false, false, kWhole, 0},
    {"alpha_point_1555_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb1555, 1, kBlendSrcAlpha, kBlendInvSrcAlpha,
     8, 6, 64, 64, 0, 0.01f, 0.01f, 0.99f, 0.99f, false, false, kWhole, 0},
    {"alpha_tinted_565_16", SurfaceFormat::Rgb565, SurfaceFormat::Rgb565, 1, kBlendSrcAlpha, kBlendInvSrcAlpha, 5, 3,
     75, 70, 0.4f, 0, 0, 1, 1, false, false, kWhole, 0, 0xC040A0FF},
    {"alpha_tinted_8888_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb8888, 1, kBlendSrcAlpha, kBlendInvSrcAlpha,
     5, 3, 75, 70, 0.4f, 0, 0, 1, 1, false, false, kWhole, 0, 0xC040A0FF},
    {"opaque_point_4444_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb4444, 1, 0, 0, 3, 2, 64, 48, 0, 0, 0, 1, 1,
     false, false, kWhole, 0},
    {"add_point_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb8888, 1, kBlendSrcAlpha, kBlendOne, 7, 5, 64, 64, 0,
     0.01f, 0.01f, 0.99f, 0.99f, false, false, kWhole, 0, 0xFFFFFFFF},
    {"add_linear_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb4444, 2, kBlendSrcAlpha, kBlendOne, 10.5f, 3.25f,
     50, 40, 0, 0, 0, 1, 1, false, false, kWhole, 0, 0xFFFFFFFF},
    {"subtract_point_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb1555, 1, kBlendZero, kBlendInvSrcAlpha, 4, 4, 70,
     60, 0, 0, 0, 1, 1, false, false, kWhole, 0, 0xFFFFFFFF},
    {"invert_point_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb8888, 1, kBlendInvDestColor, kBlendZero, 20, 14,
     48, 40, 0.7f, 0, 0, 1, 1, false, false, kWhole, 0},
    {"multiply_point_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb1555, 1, kBlendDestColor, kBlendSrcAlpha, 18,
     10, 56, 44, -2.1f, 0, 0, 1, 1, false, false, kWhole, 0},
    {"multiply_tinted_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb4444, 1, kBlendDestColor, kBlendSrcAlpha, 18,
     10, 56, 44, -2.1f, 0, 0, 1, 1, false, false, kWhole, 0, 0x9060FF30},
    {"untextured_alpha_32", SurfaceFormat::Xrgb8888, SurfaceFormat::None, 1, kBlendSrcAlpha, kBlendInvSrcAlpha, 2, 3,
     80, 70, 0.1f, 0, 0, 1, 1, false, false, kWhole, 0, 0x70C08040},
    {"alpha_only_point_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb8888, 1, kBlendSrcAlpha, kBlendInvSrcAlpha, 6,
     6, 64, 64, 0, 0.01f, 0.01f, 0.99f, 0.99f, false, false, kWhole, 1, 0x20FFFFFF},
    // Sprites at the texture's own size, one texel per pixel: blended straight
    // from the texture's rows; clipped spans of 27 pixels end off the blocks.
    {"sprite_1555_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb1555, 1, kBlendSrcAlpha, kBlendInvSrcAlpha, 8.5f,
     6.5f, 32, 24, 0, 0, 0, 1, 1, false, false, kWhole, 0},
    {"sprite_4444_tinted_clipped_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb4444, 1, kBlendSrcAlpha,
     kBlendInvSrcAlpha, 8.5f, 6.5f, 32, 24, 0, 0, 0, 1, 1, false, false, {13, 0, 96, 80}, 0, 0xC040A0FF},
    {"sprite_565_opaque_16", SurfaceFormat::Rgb565, SurfaceFormat::Rgb565, 1, 0, 0, 20.5f, 30.5f, 32, 24, 0, 0, 0, 1,
     1, false, false, kWhole, 0},
    {"sprite_565_subtract_clipped_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Rgb565, 1, kBlendZero,
     kBlendInvSrcAlpha, 8.5f, 6.5f, 32, 24, 0, 0, 0, 1, 1, false, false, {13, 0, 96, 80}, 0},
    {"sprite_8888_add_alpha_only_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb8888, 1, kBlendSrcAlpha, kBlendOne,
     40.5f, 20.5f, 32, 24, 0, 0, 0, 1, 1, false, false, kWhole, 1, 0x20FFFFFF},
    {"sprite_8888_multiply_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb8888, 1, kBlendDestColor, kBlendSrcAlpha,
     8.5f, 6.5f, 32, 24, 0, 0, 0, 1, 1, false, false, kWhole, 0, 0x9060FF30},
    {"sprite_4444_invert_clipped_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb4444, 1, kBlendInvDestColor,
     kBlendZero, 8.5f, 6.5f, 32, 24, 0, 0, 0, 1, 1, false, false, {13, 0, 96, 80}, 0},
    // Turned sprites in each texture format, filtered: texels fetched eight
    // pixels at a time.
    {"linear_rotated_565_16", SurfaceFormat::Rgb565, SurfaceFormat::Rgb565, 2, kBlendSrcAlpha, kBlendInvSrcAlpha, 12,
     9, 60, 50, 0.5f, 0.02f, 0.03f, 0.97f, 0.96f, false, false, kWhole, 0},
    {"linear_rotated_1555_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb1555, 2, kBlendSrcAlpha,
     kBlendInvSrcAlpha, 12, 9, 60, 50, -0.9f, 0.02f, 0.03f, 0.97f, 0.96f, false, false, kWhole, 0},
    {"linear_rotated_4444_tinted_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb4444, 2, kBlendSrcAlpha, kBlendOne,
     12, 9, 60, 50, 2.4f, 0.02f, 0.03f, 0.97f, 0.96f, false, false, kWhole, 0, 0xC040A0FF},
    {"linear_rotated_8888_clipped_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Argb8888, 2, kBlendSrcAlpha,
     kBlendInvSrcAlpha, 12, 9, 60, 50, 0.3f, 0.02f, 0.03f, 0.97f, 0.96f, false, false, {21, 15, 96, 80}, 0},
    {"linear_rotated_x888_16", SurfaceFormat::Rgb565, SurfaceFormat::Xrgb8888, 2, kBlendSrcAlpha, kBlendInvSrcAlpha,
     12, 9, 60, 50, 1.2f, 0.02f, 0.03f, 0.97f, 0.96f, false, false, kWhole, 0},
    {"point_rotated_x888_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Xrgb8888, 1, kBlendSrcAlpha, kBlendInvSrcAlpha,
     12, 9, 60, 50, 1.2f, 0, 0, 1, 1, false, false, kWhole, 0},
    {"point_rotated_565_32", SurfaceFormat::Xrgb8888, SurfaceFormat::Rgb565, 1, kBlendSrcAlpha, kBlendInvSrcAlpha,
     12, 9, 60, 50, -0.4f, 0, 0, 1, 1, false, false, kWhole, 0},
    {"point_rotated_4444_16", SurfaceFormat::Rgb565, SurfaceFormat::Argb4444, 1, kBlendSrcAlpha, kBlendInvSrcAlpha,
     12, 9, 60, 50, 2.0f, 0, 0, 1, 1, false, false, kWhole, 0},
};

// Each case with the AVX2 forms where the processor has them, then with the
// SSE2 forms: both give the same pixels.
class Raster3DReference : public ::testing::TestWithParam<Case> {
 protected:
  // Puts the global switch back even if a test body ends early, so that the narrow forms do not
  // leak into later tests of the same process.
  void TearDown() override { ForceNarrowVectors(false); }
};

TEST_P(Raster3DReference, MatchesThePerPixelReference) {
  const Case& c = GetParam();
  Surface* fast = CreateSurface(kWhole.right, kWhole.bottom, c.target);
  Surface* narrow = CreateSurface(kWhole.right, kWhole.bottom, c.target);
  Surface* ref = CreateSurface(kWhole.right, kWhole.bottom, c.target);
  PaintTarget(fast);
  PaintTarget(narrow);
  PaintTarget(ref);
  // A null texture is how both rasterisers are told to draw the diffuse alone; the release at the
  // end has to check for it too.
  Surface* tex = c.texture == SurfaceFormat::None ? nullptr : GradientTexture(32, 24, c.texture);
  const uint32_t flat[4] = {c.diffuse, c.diffuse, c.diffuse, c.diffuse};
  // The alphas as well as the colours differ from corner to corner, so a blend driven by the
  // source alpha changes across each triangle.
  const uint32_t shaded[4] = {0xFF20C0FF, 0x40FFFFFF, 0xC0FF4010, 0x10808080};
  // The tilted values follow the corner order: 0.25 at the two bottom corners and 1 at the two top
  // ones, so the perspective runs vertically.
  const float rhwFlat[4] = {0.99f, 0.99f, 0.99f, 0.99f}, rhwTilted[4] = {0.25f, 1.0f, 0.25f, 1.0f};
  const Quad q = MakeQuad(c.x, c.y, c.w, c.h, c.angle, c.u0, c.v0, c.u1, c.v1, c.gouraud ? shaded : flat,
                          c.perspective ? rhwTilted : rhwFlat);
  Raster3DState st = Raster3DDefaultState();
  st.viewport = c.viewport;
  st.texture = tex;
  st.minFilter = st.magFilter = c.filter;
  st.blendEnable = c.src != 0;
  if (c.src) st.srcBlend = c.src, st.dstBlend = c.dst;
  st.alphaFromTextureOnly = c.alphaOnly;
  // This comes before st.target is set for the reference: the helper fills in the target on its
  // own copy of the state.
  DrawWideAndNarrow(st, q.v, fast, narrow);
  // Byte for byte, unlike the comparison with the reference, which has a tolerance. A failure here
  // does not stop the test, so the reference check still tells whether the wide result itself has
  // gone astray.
  EXPECT_EQ(narrow->pixels, fast->pixels) << c.name << ": the SSE2 and AVX2 forms differ";
  st.target = ref;
  ReferenceDraw(st, q.v, kIndices, 6);

  // Every pixel within one step of the target's channels; a few pixels on
  // texel boundaries may round to the neighbouring texel.
  const int32_t step = c.target == SurfaceFormat::Rgb565 ? 9 : 1;
  int32_t changed = 0, off = 0;
  // A fresh painting of the same pattern shows which pixels the reference has touched; only those
  // count towards the allowance for differences.
  Surface* before = CreateSurface(kWhole.right, kWhole.bottom, c.target);
  PaintTarget(before);
  for (int32_t y = 0; y < kWhole.bottom; ++y)
    for (int32_t x = 0; x < kWhole.right; ++x) {
      // Both sides are widened to 8 bits, which sets the tolerance: neighbouring 5-bit values lie
      // 255 / 31 = 8.2 apart, so 8 or 9 after rounding, and 6-bit green about 4. A limit of 9 thus
      // allows one step of red or blue and two of green on Rgb565.
      const uint32_t a = ToArgb(fast, x, y), b = ToArgb(ref, x, y);
      if (GetSurfacePixel(ref, x, y) != GetSurfacePixel(before, x, y)) ++changed;
      // Blue, green and red only; alpha is left out. The break counts a pixel once, however many
      // of its channels are off.
      for (int32_t s = 0; s < 24; s += 8)
        if (std::abs(int32_t(a >> s & 255) - int32_t(b >> s & 255)) > step) {
          ++off;
          break;
        }
    }
  // Guards against a case that agrees merely because next to nothing was drawn.
  EXPECT_GT(changed, 200) << c.name;
  // Whole-number division: an unclipped 32 x 24 sprite that changes all its 768 pixels may have 7
  // that differ, and a case with just over 200 may have 2.
  EXPECT_LE(off, changed / 100) << c.name << ": " << off << " of " << changed << " pixels differ";
  ReleaseSurface(before);
  ReleaseSurface(fast);
  ReleaseSurface(narrow);
  ReleaseSurface(ref);
  if (tex) ReleaseSurface(tex);
}

// Runs the test body once for each row and uses the row's name in place of a number, so that a
// single case can be picked by a filter.
INSTANTIATE_TEST_SUITE_P(Cases, Raster3DReference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A texture of w x h random texels.
Surface* RandomTexture(int32_t w, int32_t h, SurfaceFormat format, std::mt19937& rng) {
  // The caller owns the surface.
  Surface* tex = CreateSurface(w, h, format);
  // The random bits are stored as raw pixel values of the format, with no conversion from ARGB.
  // Each texel takes one number from rng, so the size of a texture shifts everything drawn from
  // the generator after it.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) PutSurfacePixel(tex, x, y, static_cast<uint32_t>(rng()));
  return tex;
}

// Random quads (turned, scaled, clipped, partly off the target) with random
// texels of every format and size, point sampled and filtered: the AVX2
// texel fetch and blends give the pixels of the SSE2 and scalar forms.
TEST(Raster3DWideAndNarrow, RandomQuadsGiveTheSamePixels) {
  // The fixed seed makes a failing trial come back on the next run with the same standard library.
  // Adding or removing a draw from the generator changes all the trials that follow.
  std::mt19937 rng(77);
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto integer = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  const SurfaceFormat textures[] = {SurfaceFormat::Argb8888, SurfaceFormat::Xrgb8888, SurfaceFormat::Rgb565,
                                    SurfaceFormat::Argb1555, SurfaceFormat::Argb4444};
  const int32_t blends[][2] = {{kBlendSrcAlpha, kBlendInvSrcAlpha}, {kBlendSrcAlpha, kBlendOne}, {0, 0}};
  for (int32_t trial = 0; trial < 300; ++trial) {
    const SurfaceFormat target = trial % 2 ? SurfaceFormat::Rgb565 : SurfaceFormat::Xrgb8888;
    // The target alternates with each trial and the format moves on every second one, so ten
    // trials in a row pair each of the five formats with both targets.
    const SurfaceFormat format = textures[trial / 2 % 5];
    // Mostly textures of a few texels up to 40, some one or two wide.
    const int32_t tw = trial % 7 == 0 ? integer(1, 2) : integer(3, 40), th = integer(1, 30);
    Surface* tex = RandomTexture(tw, th, format, rng);
    Surface* fast = CreateSurface(kWhole.right, kWhole.bottom, target);
    Surface* narrow = CreateSurface(kWhole.right, kWhole.bottom, target);
    PaintTarget(fast);
    PaintTarget(narrow);
    // Every third trial takes a random tint and alpha; the others use opaque white, where the
    // texel passes through the modulation unchanged.
    const uint32_t d = trial % 3 ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
    const uint32_t diffuse[4] = {d, d, d, d};
    const float rhw[4] = {1, 1, 1, 1};
    // Mostly about one copy of the texture; every fifth quad tiles it a few
    // times from further off, so that its coordinates wrap more than once.
    const bool tiled = trial % 5 == 0;
    const float u0 = static_cast<float>(tiled ? real(-3, 0) : real(-0.1, 0.4));
    const float v0 = static_cast<float>(tiled ? real(-3, 0) : real(-0.1, 0.4));
    const double span = tiled ? 4.0 : 1.2;
    // The position may be negative and the size may run past the far side, so clipping is met at
    // every edge of the 96 x 80 target.
    const Quad q = MakeQuad(static_cast<float>(real(-30, 80)), static_cast<float>(real(-30, 60)),
                            static_cast<float>(real(8, 90)), static_cast<float>(real(8, 70)),
                            static_cast<float>(real(-3.2, 3.2)), u0, v0, u0 + static_cast<float>(real(0.3, span)),
                            v0 + static_cast<float>(real(0.3, span)), diffuse, rhw);
    Raster3DState st = Raster3DDefaultState();
    // Every fourth trial gets a random scissor. Left and top are at most 30 while right and bottom
    // are at least 40, so it is never empty or inverted.
    st.viewport = trial % 4 ? kWhole : PixelRect{integer(0, 30), integer(0, 30), integer(40, 96), integer(40, 80)};
    st.texture = tex;
    // The filter follows the same remainder as the blend: point sampling comes with blending off,
    // and filtering with the alpha and the additive blend.
    st.minFilter = st.magFilter = trial % 3 == 2 ? kRaster3DFilterPoint : kRaster3DFilterLinear;
    const int32_t* b = blends[trial % 3];
    // As in the table of cases, a first factor of 0 is the mark for no blending, and the factors
    // of the default state are then left as they are.
    st.blendEnable = b[0] != 0;
    if (b[0]) st.srcBlend = b[0], st.dstBlend = b[1];
    DrawWideAndNarrow(st, q.v, fast, narrow);
    // The first trial that differs ends the test, and the message names the trial, format and
    // size, which are enough to find the draw again.
    ASSERT_EQ(narrow->pixels, fast->pixels) << "trial " << trial << ": texture format "
                                            << static_cast<int32_t>(format) << " " << tw << " x " << th;
    ReleaseSurface(tex);
    ReleaseSurface(fast);
    ReleaseSurface(narrow);
  }
}

// Random turned sprites, point sampled with one diffuse and the engine's
// alpha blends, their two triangles with planes of their own or sharing them:
// the rows where the two triangles' spans meet take their texels in one run
// across the shared edge (spans of every length, some of a few pixels either
// side of it, some longer than a chunk), the runs blended a batch at a time,
// and give the pixels of the SSE2 forms, which draw each triangle's span on
// its own.
TEST(Raster3DWideAndNarrow, RandomTurnedSpritesGiveTheSamePixels) {
  std::mt19937 rng(2027);
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const SurfaceFormat textures[] = {SurfaceFormat::Argb8888, SurfaceFormat::Rgb565, SurfaceFormat::Argb4444,
                                    SurfaceFormat::Argb1555};
  const int32_t blends[][2] = {{kBlendSrcAlpha, kBlendInvSrcAlpha}, {kBlendSrcAlpha, kBlendOne}, {0, 0}};
  int64_t drawn = 0;  // bytes of the target the fast form changed: no trial passes by drawing nothing
  for (int32_t trial = 0; trial < 240; ++trial) {
    const SurfaceFormat target = trial % 2 ? SurfaceFormat::Rgb565 : SurfaceFormat::Xrgb8888;
    // The remainder is taken first, so the side runs through 8, 16, 24, 32 and 40.
    const int32_t side = 8 + trial % 5 * 8;
    Surface* tex = RandomTexture(side, side, textures[trial / 2 % 4], rng);
    // Every eighth sprite is large, on a larger target: rows longer than the
    // spans are drawn in at once.
    const bool large = trial % 8 == 0;
    // Surfaces, scissor and the repainted copy below all take their size from area, so the larger
    // target needs no other special treatment.
    const PixelRect area = large ? PixelRect{0, 0, 360, 240} : kWhole;
    Surface* fast = CreateSurface(area.right, area.bottom, target);
    Surface* narrow = CreateSurface(area.right, area.bottom, target);
    PaintTarget(fast);
    PaintTarget(narrow);
    // Alpha 0x99 is 153 / 255 = 0.6, so even opaque texels mix with the target in the trials that
    // blend.
    const uint32_t d = trial % 3 ? 0x99FFFFFFu : static_cast<uint32_t>(rng());
    const uint32_t diffuse[4] = {d, d, d, d};
    const float rhw[4] = {0.99f, 0.99f, 0.99f, 0.99f};
    const float w = static_cast<float>(large ? real(150, 320) : real(4, 70));
    const float h = static_cast<float>(large ? real(100, 220) : real(4, 60));
    // The coordinates stay between 0.01 and 0.99 over the whole sprite, so point sampling does not
    // reach the wrap at the texture's edges here.
    const Quad q = MakeQuad(static_cast<float>(large ? real(-40, 80) : real(-10, 60)),
                            static_cast<float>(large ? real(-40, 40) : real(-10, 50)), w, h,
                            static_cast<float>(real(-3.2, 3.2)), 0.01f, 0.01f, 0.99f, 0.99f, diffuse, rhw);
    Raster3DState st = Raster3DDefaultState();
    st.viewport = area;
    st.texture = tex;
    st.minFilter = st.magFilter = kRaster3DFilterPoint;
    const int32_t* b = blends[trial % 3];
    st.blendEnable = b[0] != 0;
    if (b[0]) st.srcBlend = b[0], st.dstBlend = b[1];
    st.alphaFromTextureOnly = trial % 7 == 0;
    DrawWideAndNarrow(st, q.v, fast, narrow);
    ASSERT_EQ(narrow->pixels, fast->pixels) << "trial " << trial << ": " << w << " x " << h;
    Surface* painted = CreateSurface(area.right, area.bottom, target);
    PaintTarget(painted);
    // Counted against a newly painted surface, since the one drawn on no longer holds its starting
    // pixels.
    for (size_t p = 0; p < fast->pixels.size(); ++p) drawn += fast->pixels[p] != painted->pixels[p];
    ReleaseSurface(painted);
    ReleaseSurface(tex);
    ReleaseSurface(fast);
    ReleaseSurface(narrow);
  }
  // The bound is on the total over the 240 trials: more than 24000 changed elements, or 100 a
  // trial on average. It would catch a draw that returns early throughout, which the equality
  // check alone would let pass.
  EXPECT_GT(drawn, 240 * 100);
}

// Random upright rectangles laid out as the flats lay them (a texel per
// pixel or near it, scaled, tiled past the texture's edges, mirrored, clipped,
// wider than a chunk and taller than a batch of rows): the rows the AVX2 path
// blends together give the pixels of the SSE2 forms, which draw each row on
// its own. Under flat shading a fourth corner of another diffuse changes no
// pixel (each triangle takes its first corner's), but makes the quad no flat
// rectangle: the two triangles are then set up each on its own, and give the
// same pixels as the rectangle set up once.
TEST(Raster3DWideAndNarrow, RandomUprightRectanglesGiveTheSamePixels) {
  // Its own seed, so that changes to the other random tests leave these trials as they are.
  std::mt19937 rng(1234);
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto integer = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  const SurfaceFormat textures[] = {SurfaceFormat::Argb8888, SurfaceFormat::Xrgb8888, SurfaceFormat::Rgb565,
                                    SurfaceFormat::Argb1555, SurfaceFormat::Argb4444};
  const int32_t blends[][2] = {{kBlendSrcAlpha, kBlendInvSrcAlpha}, {kBlendSrcAlpha, kBlendOne},
                               {kBlendZero, kBlendInvSrcAlpha}, {kBlendDestColor, kBlendSrcAlpha}, {0, 0}};
  constexpr int32_t kW = 300, kH = 200;
  for (int32_t trial = 0; trial < 400; ++trial) {
    const SurfaceFormat target = trial % 2 ? SurfaceFormat::Rgb565 : SurfaceFormat::Xrgb8888;
    const SurfaceFormat format = textures[trial / 2 % 5];
    const int32_t tw = integer(2, 160), th = integer(1, 160);
    Surface* tex = RandomTexture(tw, th, format, rng);
    Surface* fast = CreateSurface(kW, kH, target);
    Surface* narrow = CreateSurface(kW, kH, target);
    Surface* apart = CreateSurface(kW, kH, target);
    PaintTarget(fast);
    PaintTarget(narrow);
    PaintTarget(apart);
    // A source rectangle of the texture drawn at its own size with the flats'
    // half-texel coordinates, at an exact texel a pixel, or scaled; every
    // sixth one tiles the texture from further off.
    const int32_t sx1 = integer(0, tw - 1), sx2 = integer(sx1 + 1, tw), sy1 = integer(0, th - 1),
                  sy2 = integer(sy1 + 1, th);
    float w = static_cast<float>(sx2 - sx1), h = static_cast<float>(sy2 - sy1);
    // With the whole width of a 32-texel texture, uL is 0.5 / 32.5 = 0.015 and uR is 32.5 / 32.5 =
    // 1. That is about 31.5 texels over 32 pixels, a step just below one. These coordinates stand
    // for remainders 0 and 4 of the switch; the other branches change them or the size.
    float uL = (sx1 + 0.5f) / (tw + 0.5f), uR = (sx2 + 0.5f) / (tw + 0.5f);
    float vT = (sy1 + 0.5f) / (th + 0.5f), vB = (sy2 + 0.5f) / (th + 0.5f);
    switch (trial % 6) {
      case 1:
        // Without the half-texel terms the same 32 texels cover 32 pixels, a step of exactly one
        // texel.
        uL = static_cast<float>(sx1) / tw, uR = static_cast<float>(sx2) / tw;
        vT = static_cast<float>(sy1) / th, vB = static_cast<float>(sy2) / th;
        break;
      case 2:
        // Only the size changes, so the source rectangle is stretched or shrunk, independently in
        // x and y.
        w = static_cast<float>(real(16, 250)), h = static_cast<float>(real(1, 190));
        break;
      case 3:
        // The two u ends move by whole copies drawn separately, so the span can grow by several
        // copies or turn negative, which runs the texture backwards. In v only the top end moves,
        // which changes the vertical scale as well.
        uL -= integer(-2, 2), uR -= integer(-2, 2), vT += static_cast<float>(real(-1.5, 1.5));
        break;
      case 5:
        uL = static_cast<float>(real(-3, 1)), uR = uL + static_cast<float>(real(0.5, 3));
        vT = static_cast<float>(real(-3, 1)), vB = vT + static_cast<float>(real(0.2, 3));
        break;
      default: break;
    }
    const bool mirrored = trial % 11 == 0;
    // Only the texture is reversed. The corners keep their places, so the triangles still turn
    // clockwise.
    if (mirrored) std::swap(uL, uR);
    // Whole-pixel positions as point-filtered sprites have, or anywhere.
    const float x = trial % 3 ? static_cast<float>(integer(-40, kW - 10)) : static_cast<float>(real(-40, kW - 10));
    // Some rectangles start above or left of the target and others run past its far side, so
    // clipping cuts into the first as well as the last row and column of the texture.
    const float y = trial % 3 ? static_cast<float>(integer(-40, kH - 10)) : static_cast<float>(real(-40, kH - 10));
    const uint32_t d = trial % 4 ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
    // The same corner order as in MakeQuad, which kIndices depends on: bottom-left, top-left,
    // bottom-right, top-right. All rhw values are equal, so the coordinates run linearly.
    Raster3DVertex v[4] = {{x, y + h, 0, 0.99f, d, 0, uL, vB},
                           {x, y, 0, 0.99f, d, 0, uL, vT},
                           {x + w, y + h, 0, 0.99f, d, 0, uR, vB},
                           {x + w, y, 0, 0.99f, d, 0, uR, vT}};
    Raster3DState st = Raster3DDefaultState();
    // Left and top go up to 60, and right and bottom start at 100 and 80, so the random scissor
    // cannot be empty.
    st.viewport = trial % 4 == 1 ? PixelRect{integer(0, 60), integer(0, 60), integer(100, kW), integer(80, kH)}
                                 : PixelRect{0, 0, kW, kH};
    st.texture = tex;
    // One trial in seven is filtered; the rest are point sampled.
    st.minFilter = st.magFilter = trial % 7 == 3 ? kRaster3DFilterLinear : kRaster3DFilterPoint;
    const int32_t* b = blends[trial % 5];
    st.blendEnable = b[0] != 0;
    if (b[0]) st.srcBlend = b[0], st.dstBlend = b[1];
    st.alphaFromTextureOnly = trial % 9 == 4;
    if (mirrored) st.cullMode = kRaster3DCullNone;
    DrawWideAndNarrow(st, v, fast, narrow);
    ASSERT_EQ(narrow->pixels, fast->pixels) << "trial " << trial << ": texture format "
                                            << static_cast<int32_t>(format) << " " << tw << " x " << th
                                            << ", rectangle " << w << " x " << h << " at " << x << ", " << y;
    // Inverting every bit makes sure the corner differs from the others whatever d is. In kIndices
    // it is the middle corner of the second triangle, so flat shading does not read it.
    v[3].diffuse = ~d;
    st.flatShade = 1;
    // The wide forms are active again at this point, because DrawWideAndNarrow has set the switch
    // back. The comparison is therefore between two set-ups on the same path, against the surface
    // drawn without flat shading.
    st.target = apart;
    Raster3DDrawIndexed(st, v, 4, kIndices, 6);
    ASSERT_EQ(apart->pixels, fast->pixels) << "trial " << trial << ": set up apart";
    ReleaseSurface(tex);
    ReleaseSurface(fast);
    ReleaseSurface(narrow);
    ReleaseSurface(apart);
  }
}

// Coverage, culling and the scissor on a 32-bit target cleared to 0.
class Raster3DCoverage : public ::testing::Test {
 protected:
  void SetUp() override { target_ = CreateSurface(40, 30, SurfaceFormat::Xrgb8888); }
  // Releases whatever target_ points to by then. A test that needs an empty target releases the
  // old one and stores a new one in the same place.
  void TearDown() override { ReleaseSurface(target_); }
  // Draws an untextured white quad and returns the number of non-zero pixels on the whole target.
  // Nothing is cleared first, so the count includes what earlier calls in the same test have lit.
  int32_t Draw(float x, float y, float w, float h, PixelRect viewport = {0, 0, 40, 30}) {
    const uint32_t white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    const float rhw[4] = {1, 1, 1, 1};
    const Quad q = MakeQuad(x, y, w, h, 0, 0, 0, 1, 1, white, rhw);
    Raster3DState st = Raster3DDefaultState();
    st.target = target_;
    st.viewport = viewport;
    Raster3DDrawIndexed(st, q.v, 4, kIndices, 6);
    int32_t n = 0;
    for (int32_t yy = 0; yy < 30; ++yy)
      for (int32_t xx = 0; xx < 40; ++xx) n += GetSurfacePixel(target_, xx, yy) != 0;
    return n;
  }
  bool Lit(int32_t x, int32_t y) { return GetSurfacePixel(target_, x, y) != 0; }
  Surface* target_;
};

TEST_F(Raster3DCoverage, PixelCentresAtIntegersWithTheTopLeftRule) {
  // The 10 x 6 quad takes columns 4 to 13 and rows 3 to 8: centres exactly on the left and top
  // edges are in, those on the right and bottom edges are out.
  EXPECT_EQ(Draw(4, 3, 10, 6), 60);
  EXPECT_TRUE(Lit(4, 3) && Lit(13, 8));
  EXPECT_FALSE(Lit(14, 8) || Lit(13, 9) || Lit(3, 3) || Lit(4, 2));
  // Half-pixel edges take the centres inside: x 0.5..3.5 covers 1, 2, 3.
  ReleaseSurface(target_);
  // A new surface, because the 60 pixels lit above would otherwise be part of the next count.
  target_ = CreateSurface(40, 30, SurfaceFormat::Xrgb8888);
  EXPECT_EQ(Draw(0.5f, 0.5f, 3, 3), 9);
  EXPECT_TRUE(Lit(1, 1) && Lit(3, 3));
}

TEST_F(Raster3DCoverage, MirroredQuadsAreCulled) {
  // The negative width puts the left corners at 20 and the right ones at 10, which turns both
  // triangles counter-clockwise. The default state is expected to drop them.
  EXPECT_EQ(Draw(20, 3, -10, 6), 0);
  EXPECT_EQ(Draw(4, 20, 10, -6), 0);
  // Two reversals restore the winding. The quad covers 10 to 20 by 14 to 20, again 60 pixels; as
  // the two draws before it lit nothing, the count is its own.
  EXPECT_EQ(Draw(20, 20, -10, -6), 60);  // mirrored twice turns clockwise again
}

TEST_F(Raster3DCoverage, ScissorToViewportAndTarget) {
  // The scissor leaves columns 5 to 9 and rows 5 to 7, so 5 * 3 = 15 pixels of a quad that covers
  // the whole target.
  EXPECT_EQ(Draw(-10, -10, 100, 100, {5, 5, 10, 8}), 15);
  EXPECT_EQ(Draw(-10, -10, 100, 100, {20, 20, 10, 10}), 15);  // inverted: nothing more
  // An empty scissor. The count stays at the 15 pixels of the first draw, so the inverted and the
  // empty rectangle are both shown to light nothing new.
  EXPECT_EQ(Draw(-10, -10, 100, 100, {0, 0, 0, 0}), 15);
  // The full target, 40 * 30 pixels; the scissor's far-off corners must not lead to writes outside
  // it.
  EXPECT_EQ(Draw(-10, -10, 100, 100, {-50, -50, 500, 500}), 1200);  // clamped to the target
}

TEST_F(Raster3DCoverage, RectanglesFarOffTheTargetDrawOnlyWhatLiesOnIt) {
  // Edges beyond the int32 range on either side of the target.
  struct Far {
    float x, y, w, h;
    // The expected number of lit pixels on the 40 x 30 target.
    int32_t lit;
  };
  // 2147483648 is one more than the largest int32 value. Floats near 3e9 are 256 apart, so there a
  // width of 10 is lost and both sides fall on one value. The last three rectangles reach across
  // the target from far outside: 40 * 5 = 200, 4 * 30 = 120 and 40 * 30 = 1200 pixels.
  const Far cases[] = {
      {3e9f, 2, 10, 5, 0},     {2147483648.0f, 2, 10, 5, 0}, {2, 3e9f, 10, 5, 0},      {-3e9f, 2, 10, 5, 0},
      {-3e9f, 2, 6e9f, 5, 200}, {2, -3e9f, 4, 6e9f, 120},  {-3e9f, -3e9f, 6e9f, 6e9f, 1200},
  };
  for (const Far& c : cases) {
    // Each case starts from an empty target, as Draw counts everything lit so far.
    ReleaseSurface(target_);
    target_ = CreateSurface(40, 30, SurfaceFormat::Xrgb8888);
    EXPECT_EQ(Draw(c.x, c.y, c.w, c.h), c.lit) << c.x << ", " << c.y << " size " << c.w << " x " << c.h;
  }
}

TEST(Raster3DDevice, ReportsOneHardwareDeviceWithItsFormats) {
  // The array has more room than the expected answer, so a second device would show up in the
  // count instead of being cut off.
  Raster3DDeviceDesc d[4];
  ASSERT_EQ(Raster3DListDevices(d, 4), 1);
  EXPECT_TRUE(d[0].deviceCaps & kRaster3DHardwareRasterization);
  EXPECT_EQ(d[0].textureCaps, 0u);
  EXPECT_EQ(d[0].minTextureWidth, 1);
  EXPECT_EQ(d[0].maxTextureHeight, 16384);
  // Relies on the blend constants being consecutive from the first to the last named here. Each
  // factor must be offered on both the source and the destination side, as the two masks are
  // joined with and.
  for (int32_t f = kBlendZero; f <= kBlendInvDestColor; ++f)
    EXPECT_TRUE((d[0].srcBlendCaps & d[0].dstBlendCaps) & Raster3DBlendBit(f));
  Raster3DPixelFormat f[8];
  ASSERT_EQ(Raster3DListTextureFormats(d[0].id, f, 8), 4);
  // The position in the list is checked along with the content: a caller that picks by index or
  // takes the first match depends on this order.
  EXPECT_EQ(Raster3DSurfaceFormatOf(f[0]), SurfaceFormat::Argb4444);
  EXPECT_EQ(Raster3DSurfaceFormatOf(f[1]), SurfaceFormat::Argb1555);
  EXPECT_EQ(Raster3DSurfaceFormatOf(f[2]), SurfaceFormat::Rgb565);
  EXPECT_EQ(Raster3DSurfaceFormatOf(f[3]), SurfaceFormat::Argb8888);
  // The same array is used again, so its first entry now holds the depth format and no longer the
  // first texture format.
  ASSERT_EQ(Raster3DListZBufferFormats(d[0].id, f, 8), 1);
  // Compared for equality, so no other flag may be set beside the depth one.
  EXPECT_EQ(f[0].flags, kRaster3DPfZBuffer);
}

}  // namespace
