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

// A cleared surface, or nullptr for a bad size or format.
Surface* CreateSurface(int32_t width, int32_t height, SurfaceFormat format);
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
