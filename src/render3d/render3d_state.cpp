/*
 * Holds the global state of the 3D renderer and the two functions that give it start values. The
 * plain numbers are zero until ResetRender3DState runs, which is not their start value in several
 * cases: -1 stands for no texture format and no tint flat. The reset therefore has to come before
 * any code that relies on those markers. It clears the flat table through ClearFlatRecord, record
 * by record.
 */
#include "render3d/render3d_state.h"

DeviceCapsRecord DeviceCaps;
Raster3DPixelFormat TextureFormatList[kTextureFormatListSize];
int32_t TextureFormatCount;
int32_t ChosenTextureFormat;
Raster3DPixelFormat ZBufferFormat;
int32_t Device3DOpen;
int32_t Scene3DOpen;
int32_t RenderModeWord;
int32_t ViewportRect[4];
uint32_t ClearFlags;
uint32_t ClearColor;
float ClearZ;
uint32_t ClearStencil;
float ProjectionMatrix[16];
float ViewMatrix[16];
IgnoredRenderStates OtherRenderStates;
Raster3DState RenderStates;
int32_t CurrentBlendMode;
FlatRecord FlatTable[kFlatCount];
int32_t TintFlat;
int32_t CurrentTextureMemo;
uint32_t ColorKeyValue;
int64_t FlatDrawCount;

void ClearFlatRecord(FlatRecord& flat) {
  flat = FlatRecord{};
  // In a row-major 4 x 4 matrix the diagonal is at 0, 5, 10 and 15, the multiples of 5.
  for (int32_t i = 0; i < 16; ++i) flat.matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  flat.scaleX = flat.scaleY = flat.scaleZ = 1.0f;
  // The zeroed record would name image object slot 0 here, so none needs its own value.
  flat.texture = -1;
  flat.lockDepth = -1;
}

void ResetRender3DState() {
  DeviceCaps = DeviceCapsRecord{};
  for (Raster3DPixelFormat& f : TextureFormatList) f = Raster3DPixelFormat{};
  TextureFormatCount = 0;
  ChosenTextureFormat = -1;
  ZBufferFormat = Raster3DPixelFormat{};
  Device3DOpen = 0;
  Scene3DOpen = 0;
  RenderModeWord = 0;
  for (int32_t& v : ViewportRect) v = 0;
  ClearFlags = 0;
  ClearColor = 0;
  ClearZ = 1.0f;
  ClearStencil = 0;
  for (float& m : ProjectionMatrix) m = 0.0f;
  for (float& m : ViewMatrix) m = 0.0f;
  OtherRenderStates = IgnoredRenderStates{};
  RenderStates = Raster3DDefaultState();
  CurrentBlendMode = 1;
  for (FlatRecord& f : FlatTable) ClearFlatRecord(f);
  TintFlat = -1;
  CurrentTextureMemo = 0xFFFF;
  ColorKeyValue = 0;
  FlatDrawCount = 0;
}
