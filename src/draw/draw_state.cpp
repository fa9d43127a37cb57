/*
 * Defines the shared globals of the drawing code and returns them to their start values.
 * ResetDrawState works in two phases: it first releases what the old values still refer to, then
 * overwrites them, so the release calls must stay ahead of the assignments. It has to run before
 * drawing starts, because static zero-initialisation does not give every global its start value.
 */
#include "draw/draw_state.h"

#include <algorithm>
#include <iterator>

#include "draw/fonts.h"
#include "draw/image_objects.h"
#include "draw/primitives.h"
#include "draw/raster_effects.h"
#include "draw/screen.h"

// Defined here, set by ResetDrawState (program entry and tests start with it).
PixelFormatInfo PixelFormat;

DrawObject DrawObjectTable[kDrawObjectCount];
int32_t ImageWidthTable[kDrawObjectCount];
int32_t ImageHeightTable[kDrawObjectCount];
int32_t DefaultColorKey;
std::string PackFilePath;
int32_t WorkObject;
int32_t SysFontObject;
TextureRules TextureSurfaceRules;

int32_t LockedPitch;
uint16_t* LockedPixels16;
uint32_t* LockedPixels32;
Surface* LockedSurface;
// Zero-initialised, so its function pointers are null until a set is selected.
PixelPrimitiveSet PixelPrimitives;

PixelRect ClipRect;

Surface* RenderTarget;
Surface* BackBuffer;
int32_t Has3DDevice;
int32_t HardwareStretch;
PixelRect PresentSourceRect;
PixelRect PresentDestRect;
uint32_t ScanLineBottom;
Surface* InternalSurfaces[kInternalSurfaces];

SurfaceLock voDraw::BackBufferDC;

FontListEntry FontList[kFontListSize];
int32_t FontListCount;
FontSpec FontBlock;
int32_t TextFont;
int32_t TextDCHeld;
TextColors TextColorState;

void ResetDrawState() {
  // What the room owns goes first: the screen's surfaces, the image objects'
  // surfaces and the tile scratch; an unreleased font goes before the screen.
  voDraw::ReleaseFont();
  voDraw::Uninit();
  voDraw::ReleaseAllObjects();
  ReleaseRasterTileScratch();

  PixelFormat = PixelFormatInfo{};

  // Each slot owns its surface, so clearing the table before ReleaseAllObjects would drop pointers
  // still to be released.
  std::fill(std::begin(DrawObjectTable), std::end(DrawObjectTable), DrawObject{});
  std::fill(std::begin(ImageWidthTable), std::end(ImageWidthTable), 0);
  std::fill(std::begin(ImageHeightTable), std::end(ImageHeightTable), 0);
  DefaultColorKey = 0;
  PackFilePath.clear();
  WorkObject = 0;
  SysFontObject = 0;
  TextureSurfaceRules = {0, 0, 1, kMaxSurfaceSide, 1, kMaxSurfaceSide, 0, SurfaceFormat::None};

  LockedPitch = 0;
  LockedPixels16 = nullptr;
  LockedPixels32 = nullptr;
  LockedSurface = nullptr;
  voDraw::SelectPixelPrimitives(16);

  // An empty rectangle: InsideClipRect is false for every pixel until SetClipRect gives it an
  // area.
  ClipRect = {0, 0, 0, 0};

  RenderTarget = nullptr;
  BackBuffer = nullptr;
  Has3DDevice = 0;
  HardwareStretch = 0;
  PresentSourceRect = {0, 0, 0, 0};
  PresentDestRect = {0, 0, 0, 0};
  ScanLineBottom = 0;
  std::fill(std::begin(InternalSurfaces), std::end(InternalSurfaces), nullptr);

  voDraw::BackBufferDC = {nullptr, 0};

  // A plain zero fill would leave kind 0, which is not kFontKindFree (-1).
  for (FontListEntry& f : FontList) f = FontListEntry{{}, kFontKindFree, 0};
  FontListCount = 0;
  FontBlock = FontSpec{};
  TextFont = 0;
  TextDCHeld = 0;
  TextColorState = TextColors{0x000000, 0xFFFFFF, false};
}
