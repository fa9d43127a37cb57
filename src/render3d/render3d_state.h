// The render3d room's state: the device, its capabilities and texture
// formats, the render states, the flats and the textures' colour key.
// Defined in render3d_state.cpp; ResetRender3DState releases the device and
// every flat and puts each value back to its start value.
#pragma once
#include <cstdint>

#include "platform/raster3d.h"

// What the chosen device offers, recorded when it is accepted.
struct DeviceCapsRecord {
  int32_t found;
  int32_t hardwareRasterization;
  int32_t hardwareTransformAndLight;
  int32_t powerOfTwoOnly;
  int32_t squareOnly;
  int32_t antialiasMode;  // 2 sort-independent, 0 none
  // Blend support of modes 2..6 (index = mode; 0 and 1 unused).
  int32_t blendSupported[7];
  int32_t minTextureWidth, maxTextureWidth;
  int32_t minTextureHeight, maxTextureHeight;
  int32_t deviceId;
};
extern DeviceCapsRecord DeviceCaps;

constexpr int32_t kTextureFormatListSize = 16;
extern Raster3DPixelFormat TextureFormatList[kTextureFormatListSize];
extern int32_t TextureFormatCount;
// Index into TextureFormatList of the format every texture takes; -1 for none.
extern int32_t ChosenTextureFormat;
extern Raster3DPixelFormat ZBufferFormat;

// 1 while the device exists; 1 between BeginScene and EndScene.
extern int32_t Device3DOpen;
extern int32_t Scene3DOpen;
// The render mode word (1 after set-up).
extern int32_t RenderModeWord;
// The viewport as last set: x1, y1, x2, y2.
extern int32_t ViewportRect[4];
// Clear parameters: the flags, the colour (0xAARRGGBB), z and stencil.
constexpr uint32_t kClearTarget = 1;
constexpr uint32_t kClearZBuffer = 2;
extern uint32_t ClearFlags;
extern uint32_t ClearColor;
extern float ClearZ;
extern uint32_t ClearStencil;
// Transforms, row-major 4 x 4; stored only.
extern float ProjectionMatrix[16];
extern float ViewMatrix[16];
// Render states the rasteriser ignores, as last set.
struct IgnoredRenderStates {
  int32_t zEnable;
  int32_t dither;
  int32_t specular;
  int32_t colorKeyEnable;
  int32_t perspective;
  int32_t fogEnable;
  int32_t fogVertexLinear;
  int32_t wireframe;  // fill modes 3 and 4: drawn solid
  int32_t pointFill;
  int32_t antialias;
  uint32_t ambient;  // 0xAARRGGBB
};
extern IgnoredRenderStates OtherRenderStates;
// What every draw hands the rasteriser (target, viewport, texture, filters,
// blend factors, alpha operation, shading, culling).
extern Raster3DState RenderStates;
// The blend mode last set (1..6).
extern int32_t CurrentBlendMode;

// One flat: four vertices with their per-corner values.
constexpr uint32_t kFlatFormatFree = 0;
constexpr uint32_t kFlatFormatInUse = 0x1C4;
constexpr uint32_t kFlatFormatReserved = 0x10000;
struct FlatRecord {
  uint32_t vertexFormat;  // kFlatFormat...
  Raster3DVertex vertices[4];
  uint16_t indices[6];
  int32_t vertexCount;
  int32_t indexCount;
  float matrix[16];
  float scaleX, scaleY, scaleZ;
  int32_t texture;    // image object slot, -1 for none
  int32_t lockDepth;  // -1 when not locked
  float x, y, w, h;
  float r[4], g[4], b[4], a[4];
  float u[4], v[4];
};
constexpr int32_t kFlatCount = 4096;
extern FlatRecord FlatTable[kFlatCount];
// A free flat: every field at its default (identity matrix, scale 1, no texture, not locked).
void ClearFlatRecord(FlatRecord& flat);

// The flat of the screen tint; -1 while none exists.
extern int32_t TintFlat;
// The texture the last flat drawn set; 0xFFFF: none, so the next draw sets its own.
extern int32_t CurrentTextureMemo;
// Flats drawn inside a scene since the reset (a statistic).
extern int64_t FlatDrawCount;
// The colour key as a pixel value of the chosen texture format.
extern uint32_t ColorKeyValue;

void ResetRender3DState();
