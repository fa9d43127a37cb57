// The screen: the back buffer every 2D drawing writes to, the internal
// scratch surfaces, the sizes and modes of the picture, present with its
// vertical-sync modes, and the restore of lost surfaces.
#pragma once
#include <cstdint>

#include "draw/draw_state.h"
#include "platform/surface.h"
#include "system/system_state.h"

// RenderTarget, BackBuffer, the present rectangles and the internal surfaces:
// draw/draw_state.h.

// The names the image-object table shows for the internal surfaces.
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
// Text drawing brackets its work on RenderTarget with these (a lock, voDraw::BackBufferDC
// of draw/draw_state.h).
bool GetBackBufferDC();
void ReleaseBackBufferDC();
}  // namespace voDraw

// 16 or 32: the bits per pixel of the back buffer, which picks the 16-bit or
// the 32-bit set of drawing functions (a 24-bit display keeps a 32-bit buffer).
int32_t BackBufferBits();
