// The software rasteriser: triangles are set up once (planes of rhw, u, v
// and the diffuse channels), walked row by row between their edges, and each
// row's span is drawn in two passes over chunks of pixels: the texels, then
// the modulation with the diffuse, the blend and the write.
#include "platform/raster3d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// ---- the device ------------------------------------------------------------

constexpr Raster3DPixelFormat kZBuffer16{kRaster3DPfZBuffer, 16, 0, 0, 0, 0, 0};
constexpr Raster3DPixelFormat kTextureFormats[] = {
    {kRaster3DPfRgb | kRaster3DPfAlphaPixels, 16, 0, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {kRaster3DPfRgb | kRaster3DPfAlphaPixels, 16, 0, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {kRaster3DPfRgb, 16, 0, 0xF800, 0x07E0, 0x001F, 0},
    {kRaster3DPfRgb | kRaster3DPfAlphaPixels, 32, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
};
constexpr uint32_t kEveryFactor = 0x7FEu;  // factors 1..10

}  // namespace

int32_t Raster3DListDevices(Raster3DDeviceDesc* out, int32_t max) {
  if (!out || max < 1) return 0;
  Raster3DDeviceDesc d{};
  std::snprintf(d.name, sizeof d.name, "%s", "software rasteriser");
  d.id = 1;
  d.deviceCaps = kRaster3DHardwareRasterization;
  d.srcBlendCaps = d.dstBlendCaps = kEveryFactor;
  d.minTextureWidth = d.minTextureHeight = 1;
  d.maxTextureWidth = d.maxTextureHeight = kMaxSurfaceSide;
  out[0] = d;
  return 1;
}

int32_t Raster3DListZBufferFormats(int32_t deviceId, Raster3DPixelFormat* out, int32_t max) {
  if (deviceId != 1 || !out || max < 1) return 0;
  out[0] = kZBuffer16;
  return 1;
}

int32_t Raster3DListTextureFormats(int32_t deviceId, Raster3DPixelFormat* out, int32_t max) {
  if (deviceId != 1 || !out) return 0;
  int32_t n = 0;
  for (const Raster3DPixelFormat& f : kTextureFormats)
    if (n < max) out[n++] = f;
  return n;
}

SurfaceFormat Raster3DSurfaceFormatOf(const Raster3DPixelFormat& f) {
  for (SurfaceFormat s : {SurfaceFormat::Rgb565, SurfaceFormat::Xrgb8888, SurfaceFormat::Argb1555,
                          SurfaceFormat::Argb4444, SurfaceFormat::Argb8888}) {
    const SurfaceMasks m = FormatMasks(s);
    const uint32_t alpha = (f.flags & kRaster3DPfAlphaPixels) ? f.alphaMask : 0;
    if (FormatBytesPerPixel(s) * 8 == f.bitsPerPixel && m.red == f.redMask && m.green == f.greenMask &&
        m.blue == f.blueMask && m.alpha == alpha)
      return s;
  }
  return SurfaceFormat::None;
}

Raster3DState Raster3DDefaultState() {
  Raster3DState s{};
  s.viewport = {0, 0, 0, 0};
  s.minFilter = s.magFilter = kRaster3DFilterLinear;
  s.srcBlend = kBlendOne;
  s.dstBlend = kBlendZero;
  s.cullMode = kRaster3DCullCounterClockwise;
  return s;
}

namespace {

// ---- pixels ----------------------------------------------------------------

// round(a x b / 255) for a, b in 0..255.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

// A texel of each format as 0xAARRGGBB.
template <SurfaceFormat F>
inline uint32_t Texel(const uint8_t* row, int32_t x) {
  if constexpr (F == SurfaceFormat::Argb8888) {
    uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p;
  } else if constexpr (F == SurfaceFormat::Xrgb8888) {
    uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p | 0xFF000000u;
  } else {
    uint16_t p;
    std::memcpy(&p, row + x * 2, 2);
    if constexpr (F == SurfaceFormat::Rgb565) {
      return 0xFF000000u | Expand5(p >> 11) << 16 | Expand6((p >> 5) & 63) << 8 | Expand5(p & 31);
    } else if constexpr (F == SurfaceFormat::Argb1555) {
      return ((p & 0x8000) ? 0xFF000000u : 0) | Expand5((p >> 10) & 31) << 16 | Expand5((p >> 5) & 31) << 8 |
             Expand5(p & 31);
    } else {
      return ((p >> 12) * 17u) << 24 | (((p >> 8) & 15) * 17u) << 16 | (((p >> 4) & 15) * 17u) << 8 | (p & 15) * 17u;
    }
  }
}

// The four channels of c00, c10, c01, c11 mixed with weights in 1/256 steps.
inline uint32_t Bilerp(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fu, uint32_t fv) {
  uint32_t out = 0;
  for (int32_t s = 0; s < 32; s += 8) {
    const uint32_t top = ((c00 >> s) & 255) * (256 - fu) + ((c10 >> s) & 255) * fu;
    const uint32_t bottom = ((c01 >> s) & 255) * (256 - fu) + ((c11 >> s) & 255) * fu;
    out |= ((top * (256 - fv) + bottom * fv + 32768) >> 16) << s;
  }
  return out;
}

inline int32_t Wrap(int32_t i, int32_t n) {
  i %= n;
  return i < 0 ? i + n : i;
}

// ---- triangle set-up --------------------------------------------------------

constexpr int32_t kChunk = 128;

// A value that varies linearly over the screen.
struct Plane {
  double at0;  // at (x0, y0)
  double dx, dy;
  double x0, y0;
  double At(double x, double y) const { return at0 + dx * (x - x0) + dy * (y - y0); }
};

Plane MakePlane(const Raster3DVertex* v[3], const double a[3], double area) {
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
  SurfaceFormat texFormat;
  bool linear;
};

// ---- pass 1: texels --------------------------------------------------------

// Texels of n pixels of row y from x, into out.
template <SurfaceFormat F, bool Linear>
void FetchTexels(const Setup& s, int32_t x, int32_t y, int32_t n, uint32_t* out) {
  const double px = x, py = y;
  const int32_t w = s.texW, h = s.texH;
  auto sample = [&](double tu, double tv) -> uint32_t {
    // Texel space: u x width; the bilinear footprint is centred on the pixel.
    if constexpr (Linear) {
      tu -= 0.5;
      tv -= 0.5;
    }
    if (!std::isfinite(tu)) tu = 0.0;
    if (!std::isfinite(tv)) tv = 0.0;
    const double fu = std::floor(tu), fv = std::floor(tv);
    const int32_t iu = Wrap(static_cast<int32_t>(std::fmod(fu, static_cast<double>(w))), w);
    const int32_t iv = Wrap(static_cast<int32_t>(std::fmod(fv, static_cast<double>(h))), h);
    const uint8_t* row = s.texels + static_cast<ptrdiff_t>(iv) * s.texPitch;
    if constexpr (!Linear) {
      return Texel<F>(row, iu);
    } else {
      const int32_t iu1 = iu + 1 == w ? 0 : iu + 1;
      const uint8_t* row1 = s.texels + static_cast<ptrdiff_t>(iv + 1 == h ? 0 : iv + 1) * s.texPitch;
      const uint32_t wu = static_cast<uint32_t>((tu - fu) * 256.0), wv = static_cast<uint32_t>((tv - fv) * 256.0);
      return Bilerp(Texel<F>(row, iu), Texel<F>(row, iu1), Texel<F>(row1, iu), Texel<F>(row1, iu1), wu, wv);
    }
  };
  if (s.perspective) {
    for (int32_t i = 0; i < n; ++i) {
      const double xi = px + i;
      const double q = s.q.At(xi, py);
      const double inv = q != 0.0 ? 1.0 / q : 0.0;
      out[i] = sample(s.uq.At(xi, py) * inv * w, s.vq.At(xi, py) * inv * h);
    }
    return;
  }
  // Affine: texel coordinates step in 16.16 fixed point along the span.
  const double off = Linear ? 0.5 : 0.0;
  const double tu0 = s.uq.At(px, py) * w - off, tv0 = s.vq.At(px, py) * h - off;
  const double du = s.uq.dx * w, dv = s.vq.dx * h;
  const double tu1 = tu0 + du * (n - 1), tv1 = tv0 + dv * (n - 1);
  // The fixed-point steps may drift by a step per pixel: spans that come
  // closer than that to the texture's edges take the wrapping path.
  const double margin = (n + 2) / 65536.0;
  const double lo = margin, hiU = (Linear ? w - 1 : w) - margin, hiV = (Linear ? h - 1 : h) - margin;
  const bool inside = std::min(tu0, tu1) >= lo && std::max(tu0, tu1) < hiU && std::min(tv0, tv1) >= lo &&
                      std::max(tv0, tv1) < hiV;
  if (!inside) {
    for (int32_t i = 0; i < n; ++i) out[i] = sample(tu0 + off + du * i, tv0 + off + dv * i);
    return;
  }
  int32_t fu = static_cast<int32_t>(tu0 * 65536.0), fv = static_cast<int32_t>(tv0 * 65536.0);
  const int32_t su = n > 1 ? static_cast<int32_t>(du * 65536.0) : 0;
  const int32_t sv = n > 1 ? static_cast<int32_t>(dv * 65536.0) : 0;
  for (int32_t i = 0; i < n; ++i, fu += su, fv += sv) {
    const int32_t iu = fu >> 16, iv = fv >> 16;
    const uint8_t* row = s.texels + static_cast<ptrdiff_t>(iv) * s.texPitch;
    if constexpr (!Linear) {
      out[i] = Texel<F>(row, iu);
    } else {
      const uint8_t* row1 = row + s.texPitch;
      out[i] = Bilerp(Texel<F>(row, iu), Texel<F>(row, iu + 1), Texel<F>(row1, iu), Texel<F>(row1, iu + 1),
                      (fu >> 8) & 255, (fv >> 8) & 255);
    }
  }
}

using FetchFn = void (*)(const Setup&, int32_t, int32_t, int32_t, uint32_t*);

template <bool Linear>
FetchFn FetchFor(SurfaceFormat f) {
  switch (f) {
    case SurfaceFormat::Argb8888: return FetchTexels<SurfaceFormat::Argb8888, Linear>;
    case SurfaceFormat::Xrgb8888: return FetchTexels<SurfaceFormat::Xrgb8888, Linear>;
    case SurfaceFormat::Rgb565: return FetchTexels<SurfaceFormat::Rgb565, Linear>;
    case SurfaceFormat::Argb1555: return FetchTexels<SurfaceFormat::Argb1555, Linear>;
    case SurfaceFormat::Argb4444: return FetchTexels<SurfaceFormat::Argb4444, Linear>;
    default: return nullptr;
  }
}

// ---- pass 2: colour, blend, write -----------------------------------------

// The blend pairs of the engine's modes get their own loops; others take the
// general factors.
enum BlendOp : int32_t { kOpOpaque, kOpAlpha, kOpAdd, kOpSubtract, kOpInvert, kOpMultiply, kOpGeneral };

inline uint32_t Factor(int32_t f, uint32_t cs, uint32_t as, uint32_t cd) {
  switch (f) {
    case kBlendZero: return 0;
    case kBlendOne: return 255;
    case kBlendSrcColor: return cs;
    case kBlendInvSrcColor: return 255 - cs;
    case kBlendSrcAlpha: return as;
    case kBlendInvSrcAlpha: return 255 - as;
    case kBlendDestAlpha: return 255;  // the back buffer has no alpha: it reads as opaque
    case kBlendInvDestAlpha: return 0;
    case kBlendDestColor: return cd;
    case kBlendInvDestColor: return 255 - cd;
    default: return 0;
  }
}

template <BlendOp Op>
inline uint32_t BlendChannel(uint32_t cs, uint32_t as, uint32_t cd, int32_t fs, int32_t fd) {
  if constexpr (Op == kOpOpaque) return cs;
  if constexpr (Op == kOpAlpha) return Mul255(cs, as) + Mul255(cd, 255 - as);
  if constexpr (Op == kOpAdd) return std::min<uint32_t>(255, Mul255(cs, as) + cd);
  if constexpr (Op == kOpSubtract) return Mul255(cd, 255 - as);
  if constexpr (Op == kOpInvert) return Mul255(cs, 255 - cd);
  if constexpr (Op == kOpMultiply) return std::min<uint32_t>(255, Mul255(cs, cd) + Mul255(cd, as));
  if constexpr (Op == kOpGeneral)
    return std::min<uint32_t>(255, Mul255(cs, Factor(fs, cs, as, cd)) + Mul255(cd, Factor(fd, cs, as, cd)));
  return cs;
}

// Writes n pixels of row y from x: texels (nullptr: white) times the
// diffuse, blended onto the target.
template <bool Wide, BlendOp Op>
void WriteSpan(const Setup& s, int32_t x, int32_t y, int32_t n, const uint32_t* tex) {
  const Raster3DState& st = *s.state;
  uint8_t* row = st.target->pixels.data() + static_cast<ptrdiff_t>(y) * st.target->pitch;
  const int32_t fs = st.srcBlend, fd = st.dstBlend;
  const bool alphaOnly = st.alphaFromTextureOnly != 0;
  // Diffuse channels a, r, g, b in 16.16, stepped along the span and kept in
  // 0..255 by clamping the two ends (the values are linear between them).
  int32_t c[4], step[4];
  for (int32_t k = 0; k < 4; ++k) {
    if (s.constantColour) {
      c[k] = static_cast<int32_t>((s.flatColour >> (24 - 8 * k)) & 255) << 16;
      step[k] = 0;
      continue;
    }
    double a = s.colour[k].At(x, y), b = a + s.colour[k].dx * (n - 1);
    a = std::clamp(a, 0.0, 255.0);
    b = std::clamp(b, 0.0, 255.0);
    c[k] = static_cast<int32_t>(a * 65536.0);
    step[k] = n > 1 ? static_cast<int32_t>((b - a) * 65536.0 / (n - 1)) : 0;
  }
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t t = tex ? tex[i] : 0xFFFFFFFFu;
    const uint32_t da = static_cast<uint32_t>(c[0] >> 16), dr = static_cast<uint32_t>(c[1] >> 16),
                   dg = static_cast<uint32_t>(c[2] >> 16), db = static_cast<uint32_t>(c[3] >> 16);
    for (int32_t k = 0; k < 4; ++k) c[k] += step[k];
    const uint32_t as = alphaOnly ? t >> 24 : Mul255(t >> 24, da);
    const uint32_t sr = Mul255((t >> 16) & 255, dr), sg = Mul255((t >> 8) & 255, dg), sb = Mul255(t & 255, db);
    uint32_t cr = 0, cg = 0, cb = 0;
    if constexpr (Op != kOpOpaque) {
      if constexpr (Wide) {
        uint32_t p;
        std::memcpy(&p, row + (x + i) * 4, 4);
        cr = (p >> 16) & 255, cg = (p >> 8) & 255, cb = p & 255;
      } else {
        uint16_t p;
        std::memcpy(&p, row + (x + i) * 2, 2);
        cr = Expand5(p >> 11), cg = Expand6((p >> 5) & 63), cb = Expand5(p & 31);
      }
    }
    const uint32_t r = BlendChannel<Op>(sr, as, cr, fs, fd), g = BlendChannel<Op>(sg, as, cg, fs, fd),
                   b = BlendChannel<Op>(sb, as, cb, fs, fd);
    if constexpr (Wide) {
      const uint32_t p = r << 16 | g << 8 | b;
      std::memcpy(row + (x + i) * 4, &p, 4);
    } else {
      const uint16_t p = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
      std::memcpy(row + (x + i) * 2, &p, 2);
    }
  }
}

using WriteFn = void (*)(const Setup&, int32_t, int32_t, int32_t, const uint32_t*);

template <bool Wide>
WriteFn WriteFor(BlendOp op) {
  switch (op) {
    case kOpOpaque: return WriteSpan<Wide, kOpOpaque>;
    case kOpAlpha: return WriteSpan<Wide, kOpAlpha>;
    case kOpAdd: return WriteSpan<Wide, kOpAdd>;
    case kOpSubtract: return WriteSpan<Wide, kOpSubtract>;
    case kOpInvert: return WriteSpan<Wide, kOpInvert>;
    case kOpMultiply: return WriteSpan<Wide, kOpMultiply>;
    default: return WriteSpan<Wide, kOpGeneral>;
  }
}

BlendOp OpOf(const Raster3DState& s) {
  if (!s.blendEnable) return kOpOpaque;
  const int32_t f = s.srcBlend, d = s.dstBlend;
  if (f == kBlendOne && d == kBlendZero) return kOpOpaque;
  if (f == kBlendSrcAlpha && d == kBlendInvSrcAlpha) return kOpAlpha;
  if (f == kBlendSrcAlpha && d == kBlendOne) return kOpAdd;
  if (f == kBlendZero && d == kBlendInvSrcAlpha) return kOpSubtract;
  if (f == kBlendInvDestColor && d == kBlendZero) return kOpInvert;
  if (f == kBlendDestColor && d == kBlendSrcAlpha) return kOpMultiply;
  return kOpGeneral;
}

// The scissor: the viewport within the target.
PixelRect Scissor(const Raster3DState& s) {
  const PixelRect whole{0, 0, s.target->width, s.target->height};
  return IntersectRects(s.viewport, whole);
}

bool TargetUsable(const Raster3DState& s) {
  return s.target && !s.target->lost &&
         (s.target->format == SurfaceFormat::Rgb565 || s.target->format == SurfaceFormat::Xrgb8888) &&
         s.target->pixels.size() >= static_cast<size_t>(s.target->pitch) * static_cast<size_t>(s.target->height);
}

// Texels per pixel along the screen axes at (x, y).
double TexelsPerPixel(const Setup& s, double x, double y) {
  double dudx = s.uq.dx, dvdx = s.vq.dx, dudy = s.uq.dy, dvdy = s.vq.dy;
  if (s.perspective) {
    const double q = s.q.At(x, y);
    if (q == 0.0) return 1.0;
    const double u = s.uq.At(x, y) / q, v = s.vq.At(x, y) / q;
    dudx = (s.uq.dx - u * s.q.dx) / q, dvdx = (s.vq.dx - v * s.q.dx) / q;
    dudy = (s.uq.dy - u * s.q.dy) / q, dvdy = (s.vq.dy - v * s.q.dy) / q;
  }
  const double w = s.texW, h = s.texH;
  const double ax = std::hypot(dudx * w, dvdx * h), ay = std::hypot(dudy * w, dvdy * h);
  return std::max(ax, ay);
}

void DrawTriangle(const Raster3DState& st, const Raster3DVertex* tri[3], const PixelRect& clip, FetchFn fetchPoint,
                  FetchFn fetchLinear, WriteFn write) {
  const double area = (static_cast<double>(tri[1]->x) - tri[0]->x) * (static_cast<double>(tri[2]->y) - tri[0]->y) -
                      (static_cast<double>(tri[2]->x) - tri[0]->x) * (static_cast<double>(tri[1]->y) - tri[0]->y);
  // area > 0: clockwise on the screen (y down).
  if (!(area != 0.0) || !std::isfinite(area)) return;
  if (st.cullMode == kRaster3DCullCounterClockwise && area < 0) return;
  if (st.cullMode == kRaster3DCullClockwise && area > 0) return;

  Setup s{};
  s.state = &st;
  const uint32_t d0 = tri[0]->diffuse;
  s.constantColour = st.flatShade != 0 || (tri[1]->diffuse == d0 && tri[2]->diffuse == d0);
  s.flatColour = d0;
  if (!s.constantColour) {
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t shift = 24 - 8 * k;
      const double a[3] = {static_cast<double>((tri[0]->diffuse >> shift) & 255),
                           static_cast<double>((tri[1]->diffuse >> shift) & 255),
                           static_cast<double>((tri[2]->diffuse >> shift) & 255)};
      s.colour[k] = MakePlane(tri, a, area);
    }
  }
  const uint32_t* tex = nullptr;
  FetchFn fetch = nullptr;
  if (fetchPoint) {
    s.perspective = !(tri[0]->rhw == tri[1]->rhw && tri[0]->rhw == tri[2]->rhw);
    double q[3], u[3], v[3];
    for (int32_t k = 0; k < 3; ++k) {
      q[k] = tri[k]->rhw;
      const double m = s.perspective ? q[k] : 1.0;
      u[k] = tri[k]->u * m;
      v[k] = tri[k]->v * m;
    }
    s.q = MakePlane(tri, q, area);
    s.uq = MakePlane(tri, u, area);
    s.vq = MakePlane(tri, v, area);
    s.texels = st.texture->pixels.data();
    s.texPitch = st.texture->pitch;
    s.texW = st.texture->width;
    s.texH = st.texture->height;
    const double cx = (static_cast<double>(tri[0]->x) + tri[1]->x + tri[2]->x) / 3.0;
    const double cy = (static_cast<double>(tri[0]->y) + tri[1]->y + tri[2]->y) / 3.0;
    const int32_t filter = TexelsPerPixel(s, cx, cy) > 1.0 ? st.minFilter : st.magFilter;
    fetch = filter == kRaster3DFilterPoint ? fetchPoint : fetchLinear;
  }

  // Rows by the top-left rule: centres y with ceil(top) <= y < ceil(bottom).
  const Raster3DVertex* v[3] = {tri[0], tri[1], tri[2]};
  std::sort(v, v + 3, [](const Raster3DVertex* a, const Raster3DVertex* b) { return a->y < b->y; });
  const double y0 = v[0]->y, y1 = v[1]->y, y2 = v[2]->y;
  const double x0 = v[0]->x, x1 = v[1]->x, x2 = v[2]->x;
  const double firstRow = std::max<double>(std::ceil(y0), clip.top);
  const double endRow = std::min<double>(std::ceil(y2), clip.bottom);
  uint32_t texBuffer[kChunk];
  for (double yy = firstRow; yy < endRow; yy += 1.0) {
    const int32_t y = static_cast<int32_t>(yy);
    const double xl = x0 + (yy - y0) * (x2 - x0) / (y2 - y0);
    const double xs = yy < y1 ? x0 + (yy - y0) * (x1 - x0) / (y1 - y0) : x1 + (yy - y1) * (x2 - x1) / (y2 - y1);
    const double a = std::min(xl, xs), b = std::max(xl, xs);
    const double left = std::max<double>(std::ceil(a), clip.left);
    const double right = std::min<double>(std::ceil(b), clip.right);
    if (!(left < right)) continue;
    int32_t x = static_cast<int32_t>(left);
    const int32_t end = static_cast<int32_t>(right);
    while (x < end) {
      const int32_t n = std::min(kChunk, end - x);
      if (fetch) {
        fetch(s, x, y, n, texBuffer);
        tex = texBuffer;
      }
      write(s, x, y, n, tex);
      x += n;
    }
  }
}

}  // namespace

void Raster3DDrawIndexed(const Raster3DState& state, const Raster3DVertex* vertices, int32_t vertexCount,
                         const uint16_t* indices, int32_t indexCount) {
  if (!vertices || !indices || !TargetUsable(state)) return;
  const PixelRect clip = Scissor(state);
  if (RectIsEmpty(clip)) return;
  FetchFn fetchPoint = nullptr, fetchLinear = nullptr;
  const Surface* t = state.texture;
  if (t && !t->lost && t->width > 0 && t->height > 0 &&
      t->pixels.size() >= static_cast<size_t>(t->pitch) * static_cast<size_t>(t->height)) {
    fetchPoint = FetchFor<false>(t->format);
    fetchLinear = FetchFor<true>(t->format);
    if (!fetchPoint) return;
  }
  const BlendOp op = OpOf(state);
  const WriteFn write = state.target->format == SurfaceFormat::Xrgb8888 ? WriteFor<true>(op) : WriteFor<false>(op);
  for (int32_t i = 0; i + 2 < indexCount; i += 3) {
    if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount) continue;
    const Raster3DVertex* tri[3] = {&vertices[indices[i]], &vertices[indices[i + 1]], &vertices[indices[i + 2]]};
    bool finite = true;
    for (const Raster3DVertex* p : tri) finite = finite && std::isfinite(p->x) && std::isfinite(p->y);
    if (finite) DrawTriangle(state, tri, clip, fetchPoint, fetchLinear, write);
  }
}

void Raster3DClear(const Raster3DState& state, uint32_t colour) {
  if (!TargetUsable(state)) return;
  const PixelRect clip = Scissor(state);
  if (RectIsEmpty(clip)) return;
  const uint32_t r = (colour >> 16) & 255, g = (colour >> 8) & 255, b = colour & 255;
  const uint32_t pixel = state.target->format == SurfaceFormat::Xrgb8888
                             ? (r << 16 | g << 8 | b)
                             : ((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  FillSurface(state.target, &clip, pixel);
}
