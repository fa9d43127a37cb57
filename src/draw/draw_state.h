// The draw room's state: the back buffer's pixel format, the image-object
// table, the lock of the software primitives, the clip rectangle and the
// screen's surfaces and present rectangles. Defined in draw_state.cpp;
// ResetDrawState tears the screen down, releases every image object and puts
// each value back to its start value.
#pragma once
#include <cstdint>
#include <string>

#include "platform/fonts.h"
#include "platform/surface.h"

struct ChannelFormat {
  uint32_t max;     // the channel's mask shifted down: 31, 63 or 255
  uint16_t shift;   // trailing zero bits of the mask
  uint16_t shift5;  // where a 5-bit value sits at the top of the channel
};

struct PixelFormatInfo {
  ChannelFormat red;
  ChannelFormat green;
  ChannelFormat blue;
  uint32_t halfMask;   // every channel's top bit cleared
  uint32_t halfMask2;  // halfMask for two 16-bit pixels at once
  uint32_t whitePixel;
};

// The format of the back buffer, read at screen set-up.
extern PixelFormatInfo PixelFormat;

constexpr int32_t kDrawObjectCount = 1024;
constexpr int32_t kFirstImageSlot = 4;
constexpr int32_t kMaxObjectNameLength = 30;

struct DrawObject {
  Surface* surface;    // owned by the slot (slots 0..3: the screen's); nullptr when empty
  char name[32];       // empty: free; "*": blank object; else the image or pack picture name
  int32_t fromPack;    // 1 when the picture came from the pack file
  int32_t reloadMode;  // memory mode of the reload after a loss: always 2
  int32_t colorKey;    // source colour key as a COLORREF, -1 for the top-left pixel
  uint16_t width;      // the surface's size (after the texture size rules)
  uint16_t height;
};

extern DrawObject DrawObjectTable[kDrawObjectCount];
// Per slot the picture's size as loaded, before the texture size rules;
// written by picture loads only (not by blank objects or pack pictures).
extern int32_t ImageWidthTable[kDrawObjectCount];
extern int32_t ImageHeightTable[kDrawObjectCount];
// The colour key every new object receives (COLORREF, -1 top-left pixel); initially 0.
extern int32_t DefaultColorKey;
// The image pack file; empty by default, so that no pack picture is read.
extern std::string PackFilePath;

// The blank scratch object of draw types, raster effects, particles and the
// message window, and the system font image; slots live for the whole run.
extern int32_t WorkObject;
extern int32_t SysFontObject;

// What the 3D device tells texture creation (memory mode 3). Without a
// device the defaults leave sizes as asked and use the screen's format.
struct TextureRules {
  int32_t powerOfTwo;        // sizes rounded up to powers of two
  int32_t squareOnly;        // both sides the larger one
  int32_t minWidth, maxWidth;
  int32_t minHeight, maxHeight;
  int32_t useTextureFormat;  // 1: textures take textureFormat, else the screen's format
  SurfaceFormat textureFormat;
};
extern TextureRules TextureSurfaceRules;

// Lock state, valid between a successful lock and the unlock. Pixel (x, y)
// is element x + y * LockedPitch of the pixel pointer of the depth.
extern int32_t LockedPitch;
extern uint16_t* LockedPixels16;
extern uint32_t* LockedPixels32;
extern Surface* LockedSurface;  // the surface the lock belongs to

// The primitives of the colour depth in use, chosen once at start-up.
struct PixelPrimitiveSet {
  int32_t (*lockScreen)();
  int32_t (*putPixel)(int32_t x, int32_t y, int32_t colour);
  int32_t (*addColor)(int32_t x, int32_t y, int32_t colour);
  int32_t (*addPixel)(int32_t x, int32_t y, int32_t colour);
  int32_t (*addPixelFromLeft)(int32_t x, int32_t y, int32_t colour);
  int32_t (*drawLine)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
  int32_t (*drawLineAdd)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
  int32_t (*drawEllipse)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);
};
// The 16-bit set until SelectPixelPrimitives picks by the depth.
extern PixelPrimitiveSet PixelPrimitives;

extern PixelRect ClipRect;

// The surface all 2D drawing writes to: normally BackBuffer; a caller may put
// an image object's surface here for a while and must put BackBuffer back.
extern Surface* RenderTarget;
namespace voDraw {
// RenderTarget switched to `target` for the guard's scope and put back as it
// was when the scope ends, on every road out of it.
class ScopedRenderTarget {
 public:
  explicit ScopedRenderTarget(Surface* target) : saved_(RenderTarget) { RenderTarget = target; }
  ~ScopedRenderTarget() { RenderTarget = saved_; }
  ScopedRenderTarget(const ScopedRenderTarget&) = delete;
  ScopedRenderTarget& operator=(const ScopedRenderTarget&) = delete;

 private:
  Surface* saved_;
};
}  // namespace voDraw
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

namespace voDraw {
// Text drawing brackets its work on RenderTarget with GetBackBufferDC and
// ReleaseBackBufferDC (a lock).
extern SurfaceLock BackBufferDC;
}  // namespace voDraw

// The installed faces, in enumeration order (never sorted); entries past
// FontListCount are free: empty name, kind -1, character set 0.
constexpr int32_t kFontListSize = 200;
enum : int32_t { kFontKindFree = -1, kFontKindShiftJis = 1, kFontKindOther = 2, kFontKindSymbol = 3 };
struct FontListEntry {
  char face[33];  // CP932, NUL-terminated
  int32_t kind;
  uint8_t charset;
};
extern FontListEntry FontList[kFontListSize];
extern int32_t FontListCount;
// The fields of the next font; the face name stays from one creation to the next.
extern FontSpec FontBlock;
// The text operation between a font creation and its release: the open font
// (0: none, text draws nothing), whether the target's pixels are held, and
// the colours set on it (black on white, opaque, at each creation).
extern int32_t TextFont;
extern int32_t TextDCHeld;
extern TextColors TextColorState;

// The screen torn down (voDraw::Uninit), every image object and the raster
// effects' scratch released, every value above to its start value.
void ResetDrawState();
