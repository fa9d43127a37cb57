// Placeholder until the 3D device is built: there is none, so 3D drawing stays off.
#include "render3d/device3d.h"

// Defines the same functions as device3d.cpp, so a program can link only one of the two. The 0 is
// what a failed set-up returns, but no error is reported.
int32_t vo4D::Init() { return 0; }
void vo4D::Uninit() {}
int32_t vo4D::HasDevice() { return 0; }
// A scene never opens here, so callers that test the result skip their 3D drawing.
int32_t vo4D::BeginScene() { return 0; }
void vo4D::EndScene() {}
void vo4D::Clear() {}
void vo4D::SetClearColor(float, float, float) {}
void vo4D::SetAmbient(float, float, float) {}
void vo4D::SetViewport(int32_t, int32_t, int32_t, int32_t) {}
void vo4D::SetProjection(float, float, float, float) {}
void vo4D::SetViewTransform() {}
void vo4D::ApplyWorldScale(int32_t) {}
void vo4D::SetZEnable(int32_t) {}
void vo4D::SetDither(int32_t) {}
void vo4D::SetSpecular(int32_t) {}
void vo4D::SetColorKeyEnable(int32_t) {}
void vo4D::SetPerspective(int32_t) {}
void vo4D::DisableFog() {}
void vo4D::SetFillMode(int32_t) {}
void vo4D::SetAntialias(int32_t) {}
void vo4D::SetTextureFilter(int32_t, int32_t) {}
void vo4D::SetRenderMode(int32_t) {}
void vo4D::SetBlendMode(int32_t) {}
void vo4D::SetAlphaOp(int32_t) {}
// Nothing is written: `out` keeps what it held before.
float* vo4D::MultiplyMatrix(float* out, const float*, const float*) { return out; }
// The choosers answer as they would for an empty list.
int32_t vo4D::ChooseDevice(const Raster3DDeviceDesc*, int32_t) { return -1; }
// An all-zero record, so `found` is 0 and no blend mode is supported.
DeviceCapsRecord vo4D::CapsOfDevice(const Raster3DDeviceDesc&) { return DeviceCapsRecord{}; }
int32_t vo4D::ChooseZBufferFormat(const Raster3DPixelFormat*, int32_t) { return -1; }
int32_t vo4D::KeepTextureFormats(const Raster3DPixelFormat*, int32_t, Raster3DPixelFormat*) { return 0; }
int32_t vo4D::ChooseTextureFormat(const Raster3DPixelFormat*, int32_t, int32_t) { return -1; }
