// The screen: the back buffer every 2D drawing writes to, the internal
// scratch surfaces, the sizes and modes of the picture, present with its
// vertical-sync modes, and the restore of lost surfaces.
#pragma once
#include <cstdint>

#include "platform/surface.h"
#include "system/system_state.h"

// The surface all 2D drawing writes to: normally BackBuffer; a caller may put
// an image object's surface here for a while and must put BackBuffer back.
extern Surface* RenderTarget;
// The screen's own back buffer (ScreenWidth x ScreenHeight).
extern Surface* BackBuffer;

// The picture's sizes, the full-screen flag and the colour depths are the
// program's display settings: system/system_state.h.
extern int32_t Has3DDevice;
extern int32_t HardwareStretch;
extern PixelRect PresentSourceRect;  // {0, 0, ScreenWidth, ScreenHeight}
extern PixelRect PresentDestRect;    // {0, 0, OutputWidth, OutputHeight} in the display area
extern uint32_t ScanLineBottom;      // the scan line scan-line presents wait for; 0 until calibrated

// Image object slots 0..3: scratch surfaces of the screen's size and format
// with colour key black, made and restored by the screen. The image-object
// table adopts them with these names (memory mode 2, colour key 0).
constexpr int32_t kInternalSurfaces = 4;
extern Surface* InternalSurfaces[kInternalSurfaces];
extern const char* const InternalSurfaceNames[kInternalSurfaces];


// The screen's failure messages.
namespace ScreenMessage {
inline constexpr const char* kOperation = "voDraw::Screen";
inline constexpr const char* kNoDisplay = "DirectDrawが使用できません";
inline constexpr const char* kNoFullScreen = "フルスクリーン化できません";
inline constexpr const char* kNoDisplayMode = "解像度が変更できません";
inline constexpr const char* kNoPrimary = "表画面が生成できません";
inline constexpr const char* kNoBackBuffer = "裏画面が生成できません";
inline constexpr const char* kNoInternal[kInternalSurfaces] = {
    "Bufferスプライトが生成できません", "Screenスプライトが生成できません", "Fontスプライトが生成できません",
    "Fontバッファスプライトが生成できません"};
inline constexpr const char* kNoPixelFormat = "ピクセル情報が取得できません";
}  // namespace ScreenMessage

namespace voDraw {
// Sets up the screen for a width x height game picture (-1: the client size
// kept by the shell); 1 on success, 0 after reporting the failure. `type` is
// accepted for its callers; every surface lives in memory.
int32_t Screen(int32_t width, int32_t height, int32_t type);
// A picture of width x height pixels the screen can take: each side 1..16384.
bool ScreenSizeFits(int64_t width, int64_t height);
bool ScreenIsSetUp();
// Shows RenderTarget by the vertical-sync mode RefreshMode (sRfMode) and
// returns the clock time the frame's pacing counts from.
uint32_t Present();
// The whole back buffer to pixel value 0.
void ClearScreen();
uint32_t GetScanLine();
// Restores the display, the back buffer and the internal surfaces when lost,
// then the image objects.
void RestoreSurfaces();
// Tears the screen down.
void Uninit();
// Text drawing brackets its work on RenderTarget with these (a lock).
extern SurfaceLock BackBufferDC;
bool GetBackBufferDC();
void ReleaseBackBufferDC();
}  // namespace voDraw

// 16 or 32: the bits per pixel of the back buffer, which picks the 16-bit or
// the 32-bit set of drawing functions (a 24-bit display keeps a 32-bit buffer).
int32_t BackBufferBits();
