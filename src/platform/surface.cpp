#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace {

// Every live surface, so that a display change can mark them all lost.
std::vector<Surface*>& LiveSurfaces() {
  static std::vector<Surface*> surfaces;
  return surfaces;
}

// Rows start on 8-byte boundaries, as a driver would lay them out.
int32_t PitchFor(int32_t width, int32_t bytesPerPixel) { return (width * bytesPerPixel + 7) & ~7; }

}  // namespace

PixelRect IntersectRects(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

int32_t FormatBytesPerPixel(SurfaceFormat format) {
  switch (format) {
    case SurfaceFormat::Rgb565: return 2;
    case SurfaceFormat::Xrgb8888: return 4;
    default: return 0;
  }
}

SurfaceMasks FormatMasks(SurfaceFormat format) {
  switch (format) {
    case SurfaceFormat::Rgb565: return {0xF800, 0x07E0, 0x001F, 0};
    case SurfaceFormat::Xrgb8888: return {0xFF0000, 0x00FF00, 0x0000FF, 0};
    default: return {0, 0, 0, 0};
  }
}

Surface* CreateSurface(int32_t width, int32_t height, SurfaceFormat format) {
  int32_t bpp = FormatBytesPerPixel(format);
  if (bpp == 0 || width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
  Surface* s = new Surface{};
  s->width = width;
  s->height = height;
  s->format = format;
  s->bytesPerPixel = bpp;
  s->pitch = PitchFor(width, bpp);
  s->pixels.assign(static_cast<size_t>(s->pitch) * static_cast<size_t>(height), 0);
  LiveSurfaces().push_back(s);
  return s;
}

void ReleaseSurface(Surface* surface) {
  if (!surface) return;
  auto& live = LiveSurfaces();
  live.erase(std::remove(live.begin(), live.end(), surface), live.end());
  delete surface;
}

SurfaceResult LockSurface(Surface* surface, SurfaceLock* lock) {
  if (!surface || !lock || surface->locked) return kSurfaceInvalid;
  if (surface->lost) return kSurfaceLost;
  surface->locked = true;
  lock->pixels = surface->pixels.data();
  lock->pitch = surface->pitch;
  return kSurfaceOk;
}

void UnlockSurface(Surface* surface) {
  if (surface) surface->locked = false;
}

SurfaceResult FillSurface(Surface* surface, const PixelRect* rect, uint32_t pixel) {
  if (!surface) return kSurfaceInvalid;
  if (surface->lost) return kSurfaceLost;
  PixelRect whole{0, 0, surface->width, surface->height};
  PixelRect r = rect ? IntersectRects(*rect, whole) : whole;
  if (RectIsEmpty(r)) return kSurfaceOk;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint8_t* row = surface->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
    if (surface->bytesPerPixel == 2) {
      uint16_t* p = reinterpret_cast<uint16_t*>(row) + r.left;
      std::fill(p, p + (r.right - r.left), static_cast<uint16_t>(pixel));
    } else {
      uint32_t* p = reinterpret_cast<uint32_t*>(row) + r.left;
      std::fill(p, p + (r.right - r.left), pixel);
    }
  }
  return kSurfaceOk;
}

void SetSurfaceColorKey(Surface* surface, uint32_t pixel) {
  if (!surface) return;
  surface->hasColorKey = true;
  surface->colorKey = pixel;
}

bool IsSurfaceLost(const Surface* surface) { return surface && surface->lost; }

SurfaceResult RestoreSurface(Surface* surface) {
  if (!surface) return kSurfaceInvalid;
  if (surface->lost) {
    std::fill(surface->pixels.begin(), surface->pixels.end(), 0);
    surface->lost = false;
  }
  return kSurfaceOk;
}

void MarkSurfaceLost(Surface* surface) {
  if (surface) surface->lost = true;
}

void MarkAllSurfacesLost() {
  for (Surface* s : LiveSurfaces()) s->lost = true;
}

uint32_t GetSurfacePixel(const Surface* surface, int32_t x, int32_t y) {
  if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return 0;
  const uint8_t* p = surface->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch) +
                     static_cast<size_t>(x) * static_cast<size_t>(surface->bytesPerPixel);
  if (surface->bytesPerPixel == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void PutSurfacePixel(Surface* surface, int32_t x, int32_t y, uint32_t pixel) {
  if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return;
  uint8_t* p = surface->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch) +
               static_cast<size_t>(x) * static_cast<size_t>(surface->bytesPerPixel);
  if (surface->bytesPerPixel == 2) {
    uint16_t v = static_cast<uint16_t>(pixel);
    std::memcpy(p, &v, 2);
  } else {
    std::memcpy(p, &pixel, 4);
  }
}
