/*
 * Shows a software surface in the window through an SDL renderer. DisplayPresent converts the
 * source rectangle into a streaming texture, scales it into the letterboxed area, draws running
 * videos on top, optionally reads the result back, and then flips. A display mode is only a
 * recorded size that sets the area in full screen; the monitor's own mode is not switched. The
 * mouse mappings use the same fit as the picture, but in window coordinates. DisplayOpen needs the
 * window to exist, and DisplayCreateFrontBuffer must succeed before anything can be presented.
 */
#include "platform/display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/clock.h"
#include "platform/media_player.h"
#include "platform/window.h"

namespace {

SDL_Renderer* Renderer = nullptr;
SDL_Texture* FrontBuffer = nullptr;
int32_t FrontWidth = 0;
int32_t FrontHeight = 0;
bool FullScreenOn = false;
int32_t ModeWidth = 0;  // 0: no mode set
int32_t ModeHeight = 0;
int32_t ModeRefresh = 60;
bool VSync = false;
bool Lost = false;
int32_t Presents = 0;

DisplayModeFilter ModeFilter = nullptr;
int32_t DesktopBitsOverride = 0;
bool Capture = false;
std::vector<uint32_t> Captured;
int32_t CapturedWidth = 0;
int32_t CapturedHeight = 0;

// The textures of the videos shown over the picture, by player.
constexpr int32_t kVideoOverlays = 8;
// One cached texture, matched by player and size. The serial names the frame last uploaded, and
// lastUse is the draw stamp that decides which entry is replaced; an empty entry has stamp 0, so
// it is taken before one that has been drawn.
struct VideoOverlay {
  SDL_Texture* texture = nullptr;
  int32_t player = -1;
  int32_t width = 0, height = 0;
  uint64_t serial = 0;
  uint32_t lastUse = 0;
};
VideoOverlay Overlays[kVideoOverlays];
uint32_t OverlayUse = 0;

void DestroyOverlays() {
  for (VideoOverlay& o : Overlays) {
    if (o.texture) SDL_DestroyTexture(o.texture);
    o = VideoOverlay{};
  }
}

// Returns the matching entry or replaces the one with the lowest stamp. A video that changes size
// misses its old entry and gets a new texture. If the texture cannot be created the entry stays
// empty and null tells the caller to skip that video for this present.
VideoOverlay* OverlayFor(const MediaVideoFrame& f) {
  VideoOverlay* pick = &Overlays[0];
  for (VideoOverlay& o : Overlays) {
    if (o.player == f.player && o.width == f.width && o.height == f.height) return &o;
    if (o.lastUse < pick->lastUse) pick = &o;
  }
  if (pick->texture) SDL_DestroyTexture(pick->texture);
  *pick = VideoOverlay{};
  pick->texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, f.width, f.height);
  if (!pick->texture) return nullptr;
  pick->player = f.player;
  pick->width = f.width;
  pick->height = f.height;
  return pick;
}

// Each running video is a child of the window at its top-left, at its own
// size in window pixels, over the scaled picture. The textures of videos no
// longer shown are given back.
void DrawVideoOverlays(int32_t outW, int32_t outH) {
  MediaVideoFrame frames[kVideoOverlays];
  const int32_t n = MediaPlayerVideoFrames(frames, kVideoOverlays);
  // Stamps given out in this pass start here, so after the loop an entry with a lower stamp
  // belongs to a video that was not drawn.
  const uint32_t firstUse = OverlayUse + 1;
  int winW = outW, winH = outH;
  if (SDL_Window* w = SDL_RenderGetWindow(Renderer)) SDL_GetWindowSize(w, &winW, &winH);
  // Output pixels can outnumber window units on a high-density display: an output 2560 wide for a
  // window 1280 wide gives 2.0, and a video 320 wide covers 640 output pixels.
  double sx = winW > 0 ? static_cast<double>(outW) / winW : 1.0;
  double sy = winH > 0 ? static_cast<double>(outH) / winH : 1.0;
  for (int32_t i = 0; i < n; ++i) {
    const MediaVideoFrame& f = frames[i];
    VideoOverlay* o = OverlayFor(f);
    if (!o) continue;
    o->lastUse = ++OverlayUse;
    // The upload is skipped while the player still shows the same frame; the texture keeps its
    // pixels between presents.
    if (o->serial != f.serial) {
      SDL_UpdateTexture(o->texture, nullptr, f.pixels, f.width * 4);
      o->serial = f.serial;
    }
    SDL_Rect to{0, 0, static_cast<int>(f.width * sx + 0.5), static_cast<int>(f.height * sy + 0.5)};
    SDL_RenderCopy(Renderer, o->texture, nullptr, &to);
  }
  for (VideoOverlay& o : Overlays)
    if (o.texture && o.lastUse < firstUse) {
      SDL_DestroyTexture(o.texture);
      o = VideoOverlay{};
    }
}

// Writes the rectangle to the start of dst, so its left and top become column 0 and row 0. Both
// pitches are in bytes and may exceed the row's pixels, which is why each row's address is
// computed afresh.
void ConvertRows(const Surface* s, const PixelRect& r, uint8_t* dst, int dstPitch) {
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const uint8_t* row = s->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
    uint32_t* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y - r.top) * static_cast<size_t>(dstPitch));
    if (s->format == SurfaceFormat::Rgb565) {
      const uint16_t* in = reinterpret_cast<const uint16_t*>(row);
      for (int32_t x = r.left; x < r.right; ++x) out[x - r.left] = Rgb565ToXrgb8888(in[x]);
    } else {
      const uint32_t* in = reinterpret_cast<const uint32_t*>(row);
      // The surface's top byte need not hold an alpha value, so it is forced to opaque for the
      // ARGB texture.
      for (int32_t x = r.left; x < r.right; ++x) out[x - r.left] = in[x] | 0xFF000000u;
    }
  }
}

void CaptureOutput(int32_t w, int32_t h) {
  Captured.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  CapturedWidth = w;
  CapturedHeight = h;
  // A failed read leaves a size of 0 by 0, so DisplayCapturedPixel returns 0 for any coordinates
  // instead of old pixels.
  if (SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, Captured.data(), w * 4) != 0) {
    CapturedWidth = CapturedHeight = 0;
    Captured.clear();
  }
}

}  // namespace

bool DisplayOpen() {
  if (Renderer) return true;
  SDL_Window* w = WindowHandle();
  if (!w) return false;
  // SDL reads this hint when a texture is created, so it must be set before the first one. The
  // video overlays get their nearest-pixel scaling from it, as they set no scale mode themselves.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  Renderer = SDL_CreateRenderer(w, -1, 0);
  if (!Renderer) Renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!Renderer) return false;
  VSync = false;
  SDL_RenderSetVSync(Renderer, 0);
  Lost = false;
  Presents = 0;
  return true;
}

void DisplayClose() {
  // Textures belong to the renderer and are freed with it, so they are destroyed and their
  // pointers cleared first; destroying them afterwards would touch freed memory.
  DestroyOverlays();
  if (FrontBuffer) SDL_DestroyTexture(FrontBuffer);
  FrontBuffer = nullptr;
  FrontWidth = FrontHeight = 0;
  if (Renderer) SDL_DestroyRenderer(Renderer);
  Renderer = nullptr;
  FullScreenOn = false;
  ModeWidth = ModeHeight = 0;
  Captured.clear();
  CapturedWidth = CapturedHeight = 0;
}

bool DisplayIsOpen() { return Renderer != nullptr; }

// The desktop mode of the display the main window is on (display 0 without one).
bool DesktopMode(SDL_DisplayMode* mode) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  SDL_Window* w = WindowHandle();
  int display = w ? SDL_GetWindowDisplayIndex(w) : 0;
  if (display < 0) display = 0;
  return SDL_GetDesktopDisplayMode(display, mode) == 0;
}

int32_t DisplayDesktopBitsPerPixel() {
  // Depths of 24 and up are reported as 32, because SDL counts only the colour bits of a format
  // such as XRGB8888 and gives 24 for it.
  if (DesktopBitsOverride > 0) return DesktopBitsOverride >= 24 ? 32 : DesktopBitsOverride;
  SDL_DisplayMode mode;
  if (!DesktopMode(&mode)) return 32;
  int32_t bits = static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format));
  if (bits <= 0) return 32;
  return bits >= 24 ? 32 : bits;
}

void DisplayDesktopSize(int32_t* width, int32_t* height) {
  SDL_DisplayMode mode{};
  if (!DesktopMode(&mode) || mode.w <= 0 || mode.h <= 0) {
    mode.w = 640;
    mode.h = 480;
  }
  if (width) *width = mode.w;
  if (height) *height = mode.h;
}

bool DisplaySetFullScreen(bool on) {
  SDL_Window* w = WindowHandle();
  if (!w) return false;
  // The desktop variant of full screen keeps the monitor's resolution; the size from
  // DisplaySetMode is reached by scaling.
  if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  FullScreenOn = on;
  return true;
}

bool DisplayIsFullScreen() { return FullScreenOn; }

bool DisplaySetMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refresh) {
  if (width <= 0 || height <= 0) return false;
  // The filter runs before anything is stored, so a refused mode leaves the previous one in force.
  if (ModeFilter && !ModeFilter(width, height, bitsPerPixel, refresh)) return false;
  ModeWidth = width;
  ModeHeight = height;
  ModeRefresh = refresh > 0 ? refresh : 60;
  return true;
}

void DisplayRestoreMode() {
  ModeWidth = ModeHeight = 0;
  ModeRefresh = 60;
}

void DisplayAreaSize(int32_t* width, int32_t* height) {
  int32_t w = ModeWidth, h = ModeHeight;
  // The mode's size counts only in full screen; in a window, or with no mode set, the area is the
  // client size and follows a resize.
  if (!FullScreenOn || w == 0) WindowClientSize(&w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

bool FitArea(int32_t areaW, int32_t areaH, int32_t outW, int32_t outH, Letterbox* out) {
  if (areaW <= 0 || areaH <= 0 || outW <= 0 || outH <= 0) return false;
  // The smaller ratio lets the whole area fit. For 640x480 in 1920x1080 the ratios are 3 and 2.25,
  // so the scale is 2.25, the picture is 1440 wide, offsetX is 240 and offsetY is 0.
  out->scale = std::min(static_cast<double>(outW) / areaW, static_cast<double>(outH) / areaH);
  out->offsetX = (outW - areaW * out->scale) / 2;
  out->offsetY = (outH - areaH * out->scale) / 2;
  return true;
}

namespace {

// The fit of the area into the window, in window (mouse) coordinates.
bool WindowLetterbox(int32_t* areaW, int32_t* areaH, Letterbox* box) {
  if (!Renderer) return false;
  SDL_Window* window = SDL_RenderGetWindow(Renderer);
  DisplayAreaSize(areaW, areaH);
  int winW = 0, winH = 0;
  if (window) SDL_GetWindowSize(window, &winW, &winH);
  return FitArea(*areaW, *areaH, winW, winH, box);
}

}  // namespace

void DisplayWindowToArea(int32_t* x, int32_t* y) {
  int32_t areaW = 0, areaH = 0;
  Letterbox box;
  // With no renderer or an empty area or window there is no fit, and the coordinates are left as
  // they came.
  if (!WindowLetterbox(&areaW, &areaH, &box)) return;
  auto map = [&](int32_t v, double offset, int32_t size) {
    // With scale 2.25 and offset 240, x = 1000 gives 337.8 and so pixel 337. A point in the left
    // bar, such as 100, gives a negative value and is clamped to 0, so the result stays inside the
    // area.
    const double a = std::floor((v - offset) / box.scale);
    return static_cast<int32_t>(std::clamp(a, 0.0, static_cast<double>(size - 1)));
  };
  *x = map(*x, box.offsetX, areaW);
  *y = map(*y, box.offsetY, areaH);
}

void DisplayAreaToWindow(int32_t* x, int32_t* y) {
  int32_t areaW = 0, areaH = 0;
  Letterbox box;
  if (!WindowLetterbox(&areaW, &areaH, &box)) return;
  auto map = [&](int32_t v, double offset) {
    // Adding 0.5 aims at the middle of the area pixel: 337 maps to 999.375 and so 999, which
    // DisplayWindowToArea turns back into 337. The clamp keeps the value within the range of the
    // integer cast.
    return static_cast<int32_t>(std::clamp(std::floor(offset + (v + 0.5) * box.scale), -1e9, 1e9));
  };
  *x = map(*x, box.offsetX);
  *y = map(*y, box.offsetY);
}

bool DisplayCreateFrontBuffer(int32_t width, int32_t height) {
  if (!Renderer || width <= 0 || height <= 0) return false;
  if (FrontBuffer) SDL_DestroyTexture(FrontBuffer);
  FrontBuffer = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  // The old texture is already gone here, so after a failure DisplayPresent returns
  // kSurfaceInvalid until a later creation succeeds.
  if (!FrontBuffer) return false;
  SDL_SetTextureScaleMode(FrontBuffer, SDL_ScaleModeNearest);
  FrontWidth = width;
  FrontHeight = height;
  return true;
}

// The source rectangle must lie inside the surface and be no larger than the front buffer; the
// destination is in area coordinates and only has to be non-empty. A lost display or surface is
// reported before the rectangles are checked.
SurfaceResult DisplayPresent(Surface* source, const PixelRect& sourceRect, const PixelRect& dest) {
  if (!Renderer || !FrontBuffer || !source) return kSurfaceInvalid;
  if (Lost || source->lost) return kSurfaceLost;
  const PixelRect& r = sourceRect;
  if (RectIsEmpty(r) || RectIsEmpty(dest) || r.left < 0 || r.top < 0 || r.right > source->width ||
      r.bottom > source->height || r.right - r.left > FrontWidth || r.bottom - r.top > FrontHeight)
    return kSurfaceInvalid;

  // The picture goes to the front buffer's top-left corner wherever it lay in the source. The same
  // region is drawn below, so texels outside it, perhaps left from a larger present, are not
  // shown.
  SDL_Rect region{0, 0, r.right - r.left, r.bottom - r.top};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(FrontBuffer, &region, &pixels, &pitch) != 0) return kSurfaceInvalid;
  ConvertRows(source, r, static_cast<uint8_t*>(pixels), pitch);
  SDL_UnlockTexture(FrontBuffer);

  // The area is scaled to fit the renderer's output, centred with black bars.
  int32_t areaW = 0, areaH = 0;
  DisplayAreaSize(&areaW, &areaH);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(Renderer, &outW, &outH);
  Letterbox box;
  if (!FitArea(areaW, areaH, outW, outH, &box)) return kSurfaceInvalid;
  auto X = [&](int32_t v) { return static_cast<int>(box.offsetX + v * box.scale + 0.5); };
  auto Y = [&](int32_t v) { return static_cast<int>(box.offsetY + v * box.scale + 0.5); };
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  // Width and height are differences of rounded edges, so neighbouring rectangles meet. At scale
  // 2.25 and offset 0, rows 1 to 2 map to 2 and 5, a height of 3; rounding 2.25 by itself would
  // give 2 and leave a gap.
  SDL_Rect to{X(dest.left), Y(dest.top), X(dest.right) - X(dest.left), Y(dest.bottom) - Y(dest.top)};
  SDL_RenderCopy(Renderer, FrontBuffer, &region, &to);
  DrawVideoOverlays(outW, outH);
  // The read must come before SDL_RenderPresent, after which the back buffer's contents are
  // undefined. It includes the bars and the videos.
  if (Capture) CaptureOutput(outW, outH);
  SDL_RenderPresent(Renderer);
  ++Presents;
  return kSurfaceOk;
}

void DisplayRestore() { Lost = false; }

bool DisplaySetVSync(bool on) {
  if (!Renderer) return false;
  if (on == VSync) return true;
  if (SDL_RenderSetVSync(Renderer, on ? 1 : 0) != 0) return false;
  VSync = on;
  return true;
}

bool DisplayVSyncOn() { return VSync; }

int32_t DisplayRefreshRate() { return ModeWidth > 0 ? ModeRefresh : 60; }

// Derives the line from the clock instead of asking the monitor. The phase is in thousandths of a
// refresh: at 60 Hz, 1008 ms gives 60480 % 1000 = 480, and a desktop 1080 high has 1080 + 54 + 1 =
// 1135 lines, so the result is 544. Results at or above the desktop height fall in the blank.
uint32_t DisplayScanLine() {
  // The monitor keeps the desktop's resolution in every mode.
  int32_t w = 0, h = 0;
  DisplayDesktopSize(&w, &h);
  uint64_t lines = static_cast<uint64_t>(h) + static_cast<uint64_t>(h) / 20 + 1;  // with the vertical blank
  uint64_t phase = static_cast<uint64_t>(TimeGetTime()) * static_cast<uint64_t>(DisplayRefreshRate()) % 1000;
  return static_cast<uint32_t>(phase * lines / 1000);
}

void SetDisplayModeFilter(DisplayModeFilter filter) { ModeFilter = filter; }

void SetDesktopBitsOverride(int32_t bitsPerPixel) { DesktopBitsOverride = bitsPerPixel; }

// Presents return kSurfaceLost from here on until DisplayRestore, or a DisplayOpen that creates a
// new renderer, clears the flag.
void MarkDisplayLost() { Lost = true; }

void SetDisplayCapture(bool on) { Capture = on; }

uint32_t DisplayCapturedPixel(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= CapturedWidth || y >= CapturedHeight) return 0;
  return Captured[static_cast<size_t>(y) * static_cast<size_t>(CapturedWidth) + static_cast<size_t>(x)];
}

void DisplayCapturedSize(int32_t* width, int32_t* height) {
  if (width) *width = CapturedWidth;
  if (height) *height = CapturedHeight;
}

int32_t DisplayPresentCount() { return Presents; }
