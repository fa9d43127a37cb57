// The 3D device: its choice and set-up on the back buffer, the scene bracket,
// clear, viewport and transforms, and the render and texture states.
#include "render3d/device3d.h"

#include <cmath>

#include "common/trunc.h"
#include "draw/draw_state.h"
#include "draw/screen.h"
#include "render3d/flats.h"
#include "system/error_report.h"

namespace {

// Returns the 0 that Init hands on, so that reporting and leaving are one statement.
int32_t Fail(const char* message) {
  ReportError(Device3DMessage::kOperation, message);
  return 0;
}

// Elements 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix stored in a row.
void SetIdentity(float* m) {
  for (int32_t i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// 0xFF000000 | trunc(r x 255) << 16 | trunc(g x 255) << 8 | trunc(b x 255),
// each channel limited to 0..1.
uint32_t OpaqueColour(float r, float g, float b) {
  // A NaN fails both comparisons and becomes 0. A channel of 0.5 gives 127.5, cut to 127, so the
  // default ambient colour is 0xFF7F7F7F.
  auto c = [](float v) {
    const float limited = v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
    return static_cast<uint32_t>(TruncToInt32(limited * 255.0f));
  };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// Blend factors of modes 2..6 (index = mode).
constexpr int32_t kModeSource[7] = {0, 0, kBlendSrcAlpha, kBlendSrcAlpha, kBlendZero, kBlendInvDestColor,
                                    kBlendDestColor};
// Entries 0 and 1 only fill the table: CapsOfDevice starts at mode 2, and SetBlendMode returns
// before the lookup for mode 1.
constexpr int32_t kModeDest[7] = {0, 0, kBlendInvSrcAlpha, kBlendOne, kBlendInvSrcAlpha, kBlendZero,
                                  kBlendSrcAlpha};

// Init calls this after RenderStates has been reset and the device's capabilities stored. It needs
// a BackBuffer with a width other than 0, which divides the height below.
void SetDefaultStates() {
  vo4D::SetViewport(0, 0, BackBuffer->width, BackBuffer->height);
  // Height over width, so 640 x 480 gives 0.75; SetProjection multiplies the horizontal scale by
  // it.
  const float aspect = static_cast<float>(BackBuffer->height) / static_cast<float>(BackBuffer->width);
  vo4D::SetProjection(1.0f, 1000.0f, aspect, 1.0471976f);
  // Comes before SetViewTransform, which takes flat 0's matrix as the view and then resets it; the
  // other way round the scale would miss the view.
  vo4D::ApplyWorldScale(0);
  vo4D::SetViewTransform();
  vo4D::DisableFog();
  OtherRenderStates.fogVertexLinear = 1;
  vo4D::SetZEnable(1);
  vo4D::SetDither(1);
  vo4D::SetSpecular(1);
  vo4D::SetFillMode(1);
  vo4D::SetAntialias(0);
  vo4D::SetAlphaOp(2);
  vo4D::SetPerspective(1);
  vo4D::SetTextureFilter(2, 2);
  vo4D::SetColorKeyEnable(0);
  vo4D::SetRenderMode(1);
  // Assigned outright, so both parts are on whatever SetZEnable left in the flags.
  ClearFlags = kClearTarget | kClearZBuffer;
  vo4D::SetClearColor(0.0f, 0.0f, 0.0f);
  vo4D::SetAmbient(0.5f, 0.5f, 0.5f);
}

}  // namespace

// Two passes over the list, so a hardware device at the end still wins over a software one at the
// front. A count of 0 runs neither loop and gives -1.
int32_t vo4D::ChooseDevice(const Raster3DDeviceDesc* devices, int32_t count) {
  if (!devices) return -1;
  for (int32_t i = 0; i < count; ++i)
    if (devices[i].deviceCaps & kRaster3DHardwareRasterization) return i;
  for (int32_t i = 0; i < count; ++i)
    if (!(devices[i].deviceCaps & kRaster3DHardwareRasterization)) return i;
  return -1;
}

DeviceCapsRecord vo4D::CapsOfDevice(const Raster3DDeviceDesc& d) {
  // Starts all zero, so the blendSupported entries outside 2..6 stay 0.
  DeviceCapsRecord c{};
  c.found = 1;
  c.hardwareRasterization = (d.deviceCaps & kRaster3DHardwareRasterization) ? 1 : 0;
  c.hardwareTransformAndLight = (d.deviceCaps & kRaster3DHardwareTransformAndLight) ? 1 : 0;
  c.powerOfTwoOnly = (d.textureCaps & kRaster3DTexturePow2) ? 1 : 0;
  c.squareOnly = (d.textureCaps & kRaster3DTextureSquareOnly) ? 1 : 0;
  c.antialiasMode = (d.rasterCaps & (kRaster3DAntialiasSortIndependent | kRaster3DAntialiasSortDependent)) ? 2 : 0;
  // A mode counts as supported only if the device offers both its factors: mode 4 needs zero as
  // source and inverse source alpha as destination.
  for (int32_t mode = 2; mode <= 6; ++mode)
    c.blendSupported[mode] = (d.srcBlendCaps & Raster3DBlendBit(kModeSource[mode])) &&
                                     (d.dstBlendCaps & Raster3DBlendBit(kModeDest[mode]))
                                 ? 1
                                 : 0;
  c.minTextureWidth = d.minTextureWidth;
  c.maxTextureWidth = d.maxTextureWidth;
  c.minTextureHeight = d.minTextureHeight;
  c.maxTextureHeight = d.maxTextureHeight;
  c.deviceId = d.id;
  return c;
}

// The flags are compared for equality, not tested for a bit, so a format that carries a further
// flag beside the z-buffer one is passed over.
int32_t vo4D::ChooseZBufferFormat(const Raster3DPixelFormat* formats, int32_t count) {
  if (!formats) return -1;
  for (int32_t i = 0; i < count; ++i)
    if (formats[i].flags == kRaster3DPfZBuffer) return i;
  return -1;
}

int32_t vo4D::KeepTextureFormats(const Raster3DPixelFormat* formats, int32_t count, Raster3DPixelFormat* out) {
  if (!formats || !out) return 0;
  constexpr uint32_t kRefused =
      kRaster3DPfFourCC | kRaster3DPfPaletteIndexed8 | kRaster3DPfLuminance | kRaster3DPfBumpLuminance |
      kRaster3DPfBumpDuDv;
  int32_t kept = 0;
  // Stops at kTextureFormatListSize, so `out` must have room for that many entries; usable formats
  // after that are dropped.
  for (int32_t i = 0; i < count && kept < kTextureFormatListSize; ++i) {
    const Raster3DPixelFormat& f = formats[i];
    if (f.bitsPerPixel >= 16 && f.fourCC == 0 && !(f.flags & kRefused)) out[kept++] = f;
  }
  return kept;
}

int32_t vo4D::ChooseTextureFormat(const Raster3DPixelFormat* kept, int32_t count, int32_t screenBits) {
  if (!kept) return -1;
  auto alpha = [&](int32_t i) { return (kept[i].flags & kRaster3DPfAlphaPixels) != 0; };
  // Three passes, from strict to loose. On a 16-bit screen with a 4-4-4-4 format first and a
  // 1-5-5-5 one second, this pass skips the first by its alpha mask and returns 1; if 4-4-4-4 were
  // the only one, the second pass would take it.
  for (int32_t i = 0; i < count; ++i)
    if (alpha(i) && kept[i].bitsPerPixel == screenBits && kept[i].alphaMask != 0xF000) return i;
  for (int32_t i = 0; i < count; ++i)
    if (alpha(i) && kept[i].bitsPerPixel == screenBits) return i;
  for (int32_t i = 0; i < count; ++i)
    if (alpha(i)) return i;
  return -1;
}

int32_t vo4D::Init() {
  // A second Init starts afresh: flats in use are cleared and an open scene is closed.
  if (Device3DOpen) Uninit();
  if (!BackBuffer) return Fail(Device3DMessage::kNoDirect3D);
  constexpr int32_t kMaxDevices = 8;
  Raster3DDeviceDesc devices[kMaxDevices];
  const int32_t chosen = ChooseDevice(devices, Raster3DListDevices(devices, kMaxDevices));
  if (chosen < 0) return Fail(Device3DMessage::kNoDevice);
  DeviceCaps = CapsOfDevice(devices[chosen]);

  // The same array serves both queries, so the z-buffer format is taken out before the texture
  // list overwrites it.
  Raster3DPixelFormat formats[32];
  const int32_t zCount = Raster3DListZBufferFormats(DeviceCaps.deviceId, formats, 32);
  const int32_t z = ChooseZBufferFormat(formats, zCount);
  if (z < 0) return Fail(Device3DMessage::kNoZBufferFormat);
  ZBufferFormat = formats[z];

  const int32_t texCount = Raster3DListTextureFormats(DeviceCaps.deviceId, formats, 32);
  TextureFormatCount = KeepTextureFormats(formats, texCount, TextureFormatList);
  // Unlike a missing z-buffer format, -1 here does not fail Init: the device opens and the texture
  // rules get SurfaceFormat::None.
  ChosenTextureFormat = ChooseTextureFormat(TextureFormatList, TextureFormatCount, BackBufferBits());
  Device3DOpen = 1;
  Scene3DOpen = 0;

  // What texture creation (memory mode 3) takes from the device.
  TextureSurfaceRules.powerOfTwo = DeviceCaps.powerOfTwoOnly;
  // ChosenTextureFormat indexes the filtered TextureFormatList, not the list the device gave, so
  // the lookup below must use the filtered one.
  TextureSurfaceRules.squareOnly = DeviceCaps.squareOnly;
  TextureSurfaceRules.minWidth = DeviceCaps.minTextureWidth;
  TextureSurfaceRules.maxWidth = DeviceCaps.maxTextureWidth;
  TextureSurfaceRules.minHeight = DeviceCaps.minTextureHeight;
  TextureSurfaceRules.maxHeight = DeviceCaps.maxTextureHeight;
  TextureSurfaceRules.textureFormat = ChosenTextureFormat >= 0
                                          ? Raster3DSurfaceFormatOf(TextureFormatList[ChosenTextureFormat])
                                          : SurfaceFormat::None;

  // All flats made before are gone after Init, and their numbers with them. Flat 0 is then marked
  // reserved: it is never handed out, and its matrix serves as the source of the view transform.
  for (FlatRecord& f : FlatTable) ClearFlatRecord(f);
  FlatTable[0].vertexFormat = kFlatFormatReserved;
  // The reset must come first, as it would wipe the viewport, filters and shading that
  // SetDefaultStates writes into RenderStates.
  RenderStates = Raster3DDefaultState();
  SetDefaultStates();
  return 1;
}

// Starts at 1, so the reserved flat 0 is left alone; free records are skipped.
void vo4D::Uninit() {
  for (int32_t i = 1; i < kFlatCount; ++i)
    if (FlatTable[i].vertexFormat != 0 && FlatTable[i].vertexFormat < 0xFFFF) ClearFlatRecord(FlatTable[i]);
  Device3DOpen = 0;
  Scene3DOpen = 0;
}

int32_t vo4D::HasDevice() { return Device3DOpen; }

int32_t vo4D::BeginScene() {
  // A lost back buffer refuses the scene. The caller need not guard its draws then, since
  // Flat::Draw does nothing while Scene3DOpen is 0.
  if (!Device3DOpen || Scene3DOpen || !BackBuffer || BackBuffer->lost) return 0;
  Scene3DOpen = 1;
  return 1;
}

void vo4D::EndScene() { Scene3DOpen = 0; }

void vo4D::Clear() {
  if (!Device3DOpen || !(ClearFlags & kClearTarget)) return;
  // Set at each clear, so the fill goes to the current BackBuffer even if it was replaced since
  // the last draw.
  RenderStates.target = BackBuffer;
  Raster3DClear(RenderStates, ClearColor);
}

void vo4D::SetClearColor(float red, float green, float blue) { ClearColor = OpaqueColour(red, green, blue); }

void vo4D::SetAmbient(float red, float green, float blue) {
  OtherRenderStates.ambient = OpaqueColour(red, green, blue);
}

// Kept twice: ViewportRect as the stored setting, and RenderStates.viewport for the rasteriser
// calls.
void vo4D::SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ViewportRect[0] = left;
  ViewportRect[1] = top;
  ViewportRect[2] = right;
  ViewportRect[3] = bottom;
  RenderStates.viewport = {left, top, right, bottom};
}

void vo4D::SetProjection(float nearPlane, float farPlane, float aspect, float fieldOfView) {
  // The cotangent of half the angle, which is in radians. The default 1.0471976 is 60 degrees and
  // gives about 1.732; an angle of 0 would divide by zero.
  const float c = std::cos(fieldOfView / 2.0f) / std::sin(fieldOfView / 2.0f);
  for (float& m : ProjectionMatrix) m = 0.0f;
  ProjectionMatrix[0] = aspect * c;
  ProjectionMatrix[5] = c;
  // Maps depth to 0..1 after the division by w, which element 11 makes equal to z. With planes 1
  // and 1000 this is about 1.001: z = 1 gives 0 and z = 1000 gives 1. The planes must differ.
  ProjectionMatrix[10] = farPlane / (farPlane - nearPlane);
  ProjectionMatrix[11] = 1.0f;
  ProjectionMatrix[14] = -ProjectionMatrix[10] * nearPlane;
}

// Flat 0's matrix is consumed: a second call with nothing written in between stores the identity.
void vo4D::SetViewTransform() {
  for (int32_t i = 0; i < 16; ++i) ViewMatrix[i] = FlatTable[0].matrix[i];
  SetIdentity(FlatTable[0].matrix);
}

void vo4D::ApplyWorldScale(int32_t flat) {
  if (flat < 0 || flat >= kFlatCount) return;
  FlatRecord& f = FlatTable[flat];
  float scale[16];
  SetIdentity(scale);
  scale[0] = f.scaleX;
  scale[5] = f.scaleY;
  scale[10] = f.scaleZ;
  // The product goes to a temporary, because MultiplyMatrix reads its inputs while it writes. The
  // result is stored back, so repeated calls multiply the scale in again.
  float out[16];
  MultiplyMatrix(out, f.matrix, scale);
  for (int32_t i = 0; i < 16; ++i) f.matrix[i] = out[i];
}

void vo4D::SetZEnable(int32_t on) {
  OtherRenderStates.zEnable = on != 0 ? 1 : 0;
  ClearFlags = on == 1 ? (ClearFlags | kClearZBuffer) : (ClearFlags & ~kClearZBuffer);
}

void vo4D::SetDither(int32_t on) { OtherRenderStates.dither = on; }
void vo4D::SetSpecular(int32_t on) { OtherRenderStates.specular = on; }
void vo4D::SetColorKeyEnable(int32_t on) { OtherRenderStates.colorKeyEnable = on; }
void vo4D::SetPerspective(int32_t on) { OtherRenderStates.perspective = on; }
void vo4D::DisableFog() { OtherRenderStates.fogEnable = 0; }

void vo4D::SetFillMode(int32_t mode) {
  if (mode < 1 || mode > 4) return;
  // Only mode 1 shades smoothly. Modes 3 and 4 add their own flag to flat shading, and each call
  // sets all three, so no earlier mode lingers.
  RenderStates.flatShade = mode == 1 ? 0 : 1;
  OtherRenderStates.wireframe = mode == 3 ? 1 : 0;
  OtherRenderStates.pointFill = mode == 4 ? 1 : 0;
}

// Switching it on yields the device's mode, which is 2, or 0 on a device without antialiasing.
void vo4D::SetAntialias(int32_t on) { OtherRenderStates.antialias = on ? DeviceCaps.antialiasMode : 0; }

void vo4D::SetTextureFilter(int32_t minFilter, int32_t magFilter) {
  if (minFilter == 1) RenderStates.minFilter = kRaster3DFilterPoint;
  else if (minFilter == 2) RenderStates.minFilter = kRaster3DFilterLinear;
  // -1 is resolved after the min filter was set: (2, -1) makes both linear, while (0, -1) changes
  // neither.
  if (magFilter == -1) magFilter = minFilter;
  if (magFilter == 1) RenderStates.magFilter = kRaster3DFilterPoint;
  else if (magFilter == 2) RenderStates.magFilter = kRaster3DFilterLinear;
}

void vo4D::SetRenderMode(int32_t word) { RenderModeWord = word; }

void vo4D::SetBlendMode(int32_t mode) {
  if (mode < 1 || mode > 6) return;
  CurrentBlendMode = mode;
  // Mode 1 leaves the old factors in place; with blending off they have no effect.
  if (mode == 1) {
    RenderStates.blendEnable = 0;
    return;
  }
  RenderStates.srcBlend = kModeSource[mode];
  RenderStates.dstBlend = kModeDest[mode];
  // If the device lacks one of the factors, blending stays off and the flat is drawn opaque,
  // though CurrentBlendMode still holds the requested mode.
  RenderStates.blendEnable = DeviceCaps.blendSupported[mode];
}

void vo4D::SetAlphaOp(int32_t mode) { RenderStates.alphaFromTextureOnly = mode == 1 ? 1 : 0; }

float* vo4D::MultiplyMatrix(float* out, const float* a, const float* b) {
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t j = 0; j < 4; ++j) {
      // Row i of `a` times column j of `b`. Writing into either input would change elements that
      // later sums still read.
      float sum = a[i * 4 + 0] * b[0 * 4 + j];
      sum += a[i * 4 + 1] * b[1 * 4 + j];
      sum += a[i * 4 + 2] * b[2 * 4 + j];
      sum += a[i * 4 + 3] * b[3 * 4 + j];
      out[i * 4 + j] = sum;
    }
  return out;
}
