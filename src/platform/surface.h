// Memory surfaces: the back buffer, the internal scratch surfaces and every
// image object are one of these. Pixels are rows of `pitch` bytes; a surface
// can be marked lost (as a display surface is after a mode change), after
// which locks, fills and blits refuse it until it is restored.
#pragma once
#include <cstdint>
#include <vector>

// A rectangle in pixels; left and top inclusive, right and bottom exclusive.
struct PixelRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

inline bool RectIsEmpty(const PixelRect& r) { return r.right <= r.left || r.bottom <= r.top; }
// The intersection of two rectangles (possibly empty).
PixelRect IntersectRects(const PixelRect& a, const PixelRect& b);

// Pixel formats. The texture formats of the 3D renderer take the values after
// the screen formats.
enum class SurfaceFormat : int32_t {
  None = 0,
  Rgb565 = 1,    // 16-bit 5-6-5
  Xrgb8888 = 2,  // 32-bit X8R8G8B8
  Argb1555 = 3,  // 16-bit texture, 1-bit alpha
  Argb4444 = 4,  // 16-bit texture, 4-bit alpha
  Argb8888 = 5,  // 32-bit texture, 8-bit alpha
};

struct SurfaceMasks {
  uint32_t red;
  uint32_t green;
  uint32_t blue;
  uint32_t alpha;
};

// Bytes per pixel of a format (0 for None).
int32_t FormatBytesPerPixel(SurfaceFormat format);
// Channel masks of a format (all 0 for None).
SurfaceMasks FormatMasks(SurfaceFormat format);

enum SurfaceResult : int32_t {
  kSurfaceOk = 0,
  kSurfaceLost = 1,     // the surface is lost: restore it, drop this operation
  kSurfaceInvalid = 2,  // bad arguments (no surface, rectangle outside, already locked)
};

struct Surface {
  int32_t width;
  int32_t height;
  int32_t pitch;  // bytes per row, at least width * bytes per pixel
  SurfaceFormat format;
  int32_t bytesPerPixel;
  bool lost;
  bool locked;
  bool hasColorKey;  // source colour key for the keyed blits
  uint32_t colorKey;  // pixel value
  std::vector<uint8_t> pixels;  // pitch * height bytes
};

struct SurfaceLock {
  uint8_t* pixels;
  int32_t pitch;
};

// The largest side a surface may have.
constexpr int32_t kMaxSurfaceSide = 16384;

// A cleared surface, or nullptr for a bad size or format or when its memory
// cannot be had.
Surface* CreateSurface(int32_t width, int32_t height, SurfaceFormat format);
// The bytes of the pixels of such a surface (rows padded as its pitch is).
int64_t SurfacePixelBytes(int32_t width, int32_t height, SurfaceFormat format);
void ReleaseSurface(Surface* surface);

SurfaceResult LockSurface(Surface* surface, SurfaceLock* lock);
void UnlockSurface(Surface* surface);

// Fills `rect` (nullptr: the whole surface) with a pixel value. The rectangle
// is clipped to the surface; an empty result fills nothing and succeeds.
SurfaceResult FillSurface(Surface* surface, const PixelRect* rect, uint32_t pixel);

void SetSurfaceColorKey(Surface* surface, uint32_t pixel);

bool IsSurfaceLost(const Surface* surface);
// Makes a lost surface usable again; its old content is gone (cleared).
SurfaceResult RestoreSurface(Surface* surface);
// Test hook: marks one surface lost, or every live surface (a mode change).
void MarkSurfaceLost(Surface* surface);
void MarkAllSurfacesLost();

// Reads or writes one pixel value; outside the surface reads 0 and writes nothing.
uint32_t GetSurfacePixel(const Surface* surface, int32_t x, int32_t y);
void PutSurfacePixel(Surface* surface, int32_t x, int32_t y, uint32_t pixel);

// The red, green and blue bits of a format's pixel (the colour key compares these).
uint32_t FormatColorBits(SurfaceFormat format);
// A pixel of one format in another: each channel keeps its top bits, a
// missing alpha channel reads as opaque.
uint32_t ConvertSurfacePixel(uint32_t pixel, SurfaceFormat from, SurfaceFormat to);

// Copies `srcRect` of `src` to (x, y) of `dst`, converting the pixel format
// when the two differ. With `keyed`, source pixels whose colour bits equal the
// source colour key are skipped (a source without key copies everything). The
// source rectangle must be non-empty and inside `src`, and the destination
// rectangle inside `dst`, or nothing is copied (kSurfaceInvalid). A copy
// within one surface is correct when the rectangles overlap.
SurfaceResult BlitSurface(Surface* dst, int32_t x, int32_t y, Surface* src, const PixelRect& srcRect, bool keyed);

enum class StretchClip {
  Refuse,  // a destination rectangle not inside the surface is refused whole
  Cut,     // the part outside the surface is dropped; the scale stays
};
// Stretches `srcRect` of `src` over `dstRect` of `dst`, opaque, nearest
// sampling, converting the format. Both rectangles must be non-empty and the
// source inside `src`.
SurfaceResult StretchBlitSurface(Surface* dst, const PixelRect& dstRect, Surface* src, const PixelRect& srcRect,
                                 StretchClip clip = StretchClip::Refuse);

// The device-context stand-in: one pixel read or written as a COLORREF
// (0x00BBGGRR). A read outside the surface gives 0xFFFFFFFF (CLR_INVALID); a
// write outside does nothing. Writing keeps the top bits of each channel.
uint32_t GetSurfacePixelColor(const Surface* surface, int32_t x, int32_t y);
// A COLORREF as a pixel value of the format (top bits of each channel, alpha opaque).
uint32_t SurfacePixelFromColor(SurfaceFormat format, uint32_t colorref);
void SetSurfacePixelColor(Surface* surface, int32_t x, int32_t y, uint32_t colorref);
