// A software rasteriser for pre-transformed, pre-lit textured triangles: the
// 3D device the engine draws its flats with. It reports one device (the
// capabilities below), its z-buffer and texture formats, and draws indexed
// triangle lists straight into a back-buffer surface (5-6-5 or X8R8G8B8),
// in call order with the 2D drawing on the same surface.
//
// Rules: pixel centres at integer coordinates, top-left fill rule, scissor to
// the viewport and the target; triangles whose corners run counter-clockwise
// on the screen are culled (mirrored quads vanish); u, v perspective-correct
// through rhw, diffuse Gouraud; texture address wrap; point or bilinear
// filter, minification where a pixel spans more than one texel; no texture
// reads as opaque white; Cs = T.rgb x D.rgb, As = T.a x D.a (or T.a alone);
// the blend factors per channel, clamped. z, specular, fog and transforms are
// accepted and ignored.
#pragma once
#include <cstdint>

#include "platform/surface.h"

// The vertex layout of a flat: 32 bytes.
struct Raster3DVertex {
  float x, y, z, rhw;
  uint32_t diffuse;   // 0xAARRGGBB
  uint32_t specular;  // ignored
  float u, v;
};
static_assert(sizeof(Raster3DVertex) == 32, "the vertex layout is 32 bytes");

// Device capability bits.
constexpr uint32_t kRaster3DHardwareRasterization = 1u << 0;
constexpr uint32_t kRaster3DHardwareTransformAndLight = 1u << 1;
// Texture capability bits.
constexpr uint32_t kRaster3DTexturePow2 = 1u << 0;
constexpr uint32_t kRaster3DTextureSquareOnly = 1u << 1;
// Raster capability bits.
constexpr uint32_t kRaster3DAntialiasSortIndependent = 1u << 0;
constexpr uint32_t kRaster3DAntialiasSortDependent = 1u << 1;

// Blend factors; the bit 1 << factor marks it in a device's blend caps.
enum Raster3DBlendFactor : int32_t {
  kBlendZero = 1,
  kBlendOne = 2,
  kBlendSrcColor = 3,
  kBlendInvSrcColor = 4,
  kBlendSrcAlpha = 5,
  kBlendInvSrcAlpha = 6,
  kBlendDestAlpha = 7,
  kBlendInvDestAlpha = 8,
  kBlendDestColor = 9,
  kBlendInvDestColor = 10,
};
inline constexpr uint32_t Raster3DBlendBit(int32_t factor) { return 1u << factor; }

struct Raster3DDeviceDesc {
  char name[32];
  int32_t id;             // what Raster3DOpen takes
  uint32_t deviceCaps;    // kRaster3DHardware...
  uint32_t textureCaps;   // kRaster3DTexture...
  uint32_t rasterCaps;    // kRaster3DAntialias...
  uint32_t srcBlendCaps;  // Raster3DBlendBit of each source factor offered
  uint32_t dstBlendCaps;  // and of each destination factor
  int32_t minTextureWidth, minTextureHeight;
  int32_t maxTextureWidth, maxTextureHeight;
};

// Pixel-format flags of the z-buffer and texture format lists.
constexpr uint32_t kRaster3DPfAlphaPixels = 1u << 0;
constexpr uint32_t kRaster3DPfRgb = 1u << 1;
constexpr uint32_t kRaster3DPfFourCC = 1u << 2;
constexpr uint32_t kRaster3DPfPaletteIndexed8 = 1u << 3;
constexpr uint32_t kRaster3DPfLuminance = 1u << 4;
constexpr uint32_t kRaster3DPfBumpLuminance = 1u << 5;
constexpr uint32_t kRaster3DPfBumpDuDv = 1u << 6;
constexpr uint32_t kRaster3DPfZBuffer = 1u << 7;
constexpr uint32_t kRaster3DPfStencilBuffer = 1u << 8;

struct Raster3DPixelFormat {
  uint32_t flags;
  int32_t bitsPerPixel;
  uint32_t fourCC;
  uint32_t redMask, greenMask, blueMask, alphaMask;
};

// The devices on offer, in enumeration order; the count (at most `max`).
int32_t Raster3DListDevices(Raster3DDeviceDesc* out, int32_t max);
// The device's z-buffer formats and texture formats, in enumeration order.
int32_t Raster3DListZBufferFormats(int32_t deviceId, Raster3DPixelFormat* out, int32_t max);
int32_t Raster3DListTextureFormats(int32_t deviceId, Raster3DPixelFormat* out, int32_t max);
// The surface format of a texture pixel format (None when it has no match).
SurfaceFormat Raster3DSurfaceFormatOf(const Raster3DPixelFormat& format);

constexpr int32_t kRaster3DFilterPoint = 1;
constexpr int32_t kRaster3DFilterLinear = 2;

constexpr int32_t kRaster3DCullNone = 1;
constexpr int32_t kRaster3DCullClockwise = 2;
constexpr int32_t kRaster3DCullCounterClockwise = 3;

// Everything one draw reads.
struct Raster3DState {
  Surface* target;        // 5-6-5 or X8R8G8B8; nullptr draws nothing
  PixelRect viewport;     // scissor, clamped to the target; empty draws nothing
  const Surface* texture; // nullptr: opaque white
  int32_t minFilter;      // kRaster3DFilter...
  int32_t magFilter;
  int32_t blendEnable;    // 0: the source colour is written as it is
  int32_t srcBlend;       // Raster3DBlendFactor
  int32_t dstBlend;
  int32_t alphaFromTextureOnly;  // 1: As = T.a; 0: As = T.a x D.a
  int32_t flatShade;      // 1: each triangle takes the diffuse of its first vertex
  int32_t cullMode;       // kRaster3DCull...
};

// The state a new device starts with: no target, empty viewport, no texture,
// linear filters, blending off (factors ONE, ZERO), modulated alpha, Gouraud,
// counter-clockwise culling.
Raster3DState Raster3DDefaultState();

// Draws the triangle list `indices` (indexCount / 3 triangles) over
// `vertices`; an index outside the vertex count skips its triangle.
void Raster3DDrawIndexed(const Raster3DState& state, const Raster3DVertex* vertices, int32_t vertexCount,
                         const uint16_t* indices, int32_t indexCount);

// Fills the viewport (clamped to the target) with an 0xAARRGGBB colour.
void Raster3DClear(const Raster3DState& state, uint32_t colour);
