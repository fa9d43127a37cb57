// The 3D device on the back buffer: device choice and set-up, the scene
// bracket, clear, viewport, transforms and the render and texture states.
#pragma once
#include <cstdint>

#include "platform/raster3d.h"
#include "render3d/render3d_state.h"

// DeviceCaps, the texture formats, the viewport, the clear parameters, the
// transforms and the render states: render3d/render3d_state.h.

// The device set-up's failure messages.
namespace Device3DMessage {
inline constexpr const char* kOperation = "vo4D::Init";
inline constexpr const char* kNoDirect3D = "Direct3D IMが取得できません";
inline constexpr const char* kNoDevice = "Direct3D IMが見つかりません";
inline constexpr const char* kNoZBufferFormat = "Z Bufferが無効です";
inline constexpr const char* kNoZBuffer = "Z Bufferが生成できません";
inline constexpr const char* kCannotCreate = "Direct3D IMが使用できません";
}  // namespace Device3DMessage

namespace vo4D {
// Sets up the device on BackBuffer; 1 on success, 0 after a message (no device).
int32_t Init();
// Clears every flat in use and releases the device.
void Uninit();
// 1 while a 3D device exists.
int32_t HasDevice();
// Opens the scene; 1 when it could be begun (a device, no scene open). Draws
// happen only inside the bracket.
int32_t BeginScene();
void EndScene();

// Fills the viewport with the clear colour (the z-buffer part is ignored).
void Clear();
void SetClearColor(float red, float green, float blue);
void SetAmbient(float red, float green, float blue);
// Viewport x1, y1 .. x2, y2 (right and bottom exclusive); an empty or inverted
// one draws nothing, and it is clamped to the back buffer when drawn.
void SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Transforms: stored; every vertex is pre-transformed, so nothing drawn changes.
void SetProjection(float nearPlane, float farPlane, float aspect, float fieldOfView);
void SetViewTransform();
void ApplyWorldScale(int32_t flat);
void SetZEnable(int32_t on);
void SetDither(int32_t on);
void SetSpecular(int32_t on);
void SetColorKeyEnable(int32_t on);
void SetPerspective(int32_t on);
void DisableFog();
// 1 Gouraud solid, 2 flat solid, 3 flat wireframe, 4 flat point; others change nothing.
void SetFillMode(int32_t mode);
void SetAntialias(int32_t on);
// Texture stage 0 filters: 1 point, 2 linear; a mag of -1 means the same as
// min; other values leave that filter.
void SetTextureFilter(int32_t minFilter, int32_t magFilter);
void SetRenderMode(int32_t word);
// Blend mode 1..6: 1 none, 2 alpha, 3 add, 4 subtract, 5 invert, 6 multiply;
// other numbers change nothing.
void SetBlendMode(int32_t mode);
// Texture stage 0 alpha: 1 the texture's alpha alone, others texture x diffuse.
void SetAlphaOp(int32_t mode);

// out := a x b for row-major 4 x 4 matrices (out is neither a nor b); returns out.
float* MultiplyMatrix(float* out, const float* a, const float* b);

// The device choice, on a list of devices: the first with hardware
// rasterisation, else the first without; -1 when the list is empty.
int32_t ChooseDevice(const Raster3DDeviceDesc* devices, int32_t count);
// What the device tells texture creation and blending.
DeviceCapsRecord CapsOfDevice(const Raster3DDeviceDesc& device);
// The first z-buffer format whose flags are exactly the z-buffer flag; -1 for none.
int32_t ChooseZBufferFormat(const Raster3DPixelFormat* formats, int32_t count);
// The usable texture formats (16 bits or more, no FourCC, not palette,
// luminance or bump), in order, at most kTextureFormatListSize; their count.
int32_t KeepTextureFormats(const Raster3DPixelFormat* formats, int32_t count, Raster3DPixelFormat* out);
// The texture format for a screen of `screenBits`: an alpha format of that
// depth other than 4-4-4-4, else an alpha format of that depth, else any
// alpha format; -1 for none.
int32_t ChooseTextureFormat(const Raster3DPixelFormat* kept, int32_t count, int32_t screenBits);
}  // namespace vo4D
