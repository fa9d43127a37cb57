// Textures: scene images loaded in the device's texture format, with alpha
// from the picture, from an alpha-mask picture or from the colour key.
#include "render3d/textures.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/trunc.h"
#include "draw/draw_state.h"
#include "draw/image_objects.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "system/system_functions.h"

namespace {

// The masks of the chosen texture format; those of the 8-8-8-8 format while
// no format is chosen.
SurfaceMasks ChosenMasks() {
  // The upper bound also catches an index left over from a longer format list, so the list is not
  // read past its filled part.
  if (ChosenTextureFormat < 0 || ChosenTextureFormat >= TextureFormatCount)
    return FormatMasks(SurfaceFormat::Argb8888);
  const Raster3DPixelFormat& f = TextureFormatList[ChosenTextureFormat];
  return {f.redMask, f.greenMask, f.blueMask, f.alphaMask};
}

// Any size other than 4 is read as 2 bytes. memcpy is used because a row pointer carries no
// promise of alignment for the wider type.
uint32_t ReadTexel(const uint8_t* row, int32_t x, int32_t bytes) {
  if (bytes == 4) {
    uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p;
  }
  uint16_t p;
  std::memcpy(&p, row + x * 2, 2);
  return p;
}

void WriteTexel(uint8_t* row, int32_t x, int32_t bytes, uint32_t value) {
  if (bytes == 4) {
    std::memcpy(row + x * 4, &value, 4);
    return;
  }
  const uint16_t p = static_cast<uint16_t>(value);
  std::memcpy(row + x * 2, &p, 2);
}

// Whether the alpha-mask picture of `name` is in the game folder, looked up
// as the picture itself is.
bool MaskExists(const std::string& maskName) {
  // The name is tested before it is resolved, so a name leading out of the game folder causes no
  // file lookup.
  if (!IsNameInsideGameFolder(maskName)) return false;
  return !ResolveGameFileName(maskName, voSystem::GetExeDirectory()).empty();
}

}  // namespace

// Picks the alpha source in a fixed order: the picture's own alpha, then the mask, then the colour
// key. The last two apply in mode 1 only. When the picture fails to load, or another mode finds no
// usable alpha in it, *hasAlpha keeps the caller's value, so the caller should initialise it.
int32_t vo4D::LoadTexture(const char* name, int32_t mode, int32_t* hasAlpha) {
  if (!name) return 0;
  // Set ahead of both LoadObject calls so that it is in place while they run; any mode but 1
  // clears it.
  TextureSurfaceRules.useTextureFormat = mode == 1 ? 1 : 0;
  char maskName[512];
  std::snprintf(maskName, sizeof maskName, "%sa.png", name);
  int32_t mask = 0;
  if (MaskExists(maskName)) mask = voDraw::LoadObject(maskName, kMemorySystem, nullptr);
  int32_t pictureAlpha = 0;
  const int32_t picture = voDraw::LoadObject(name, kMemoryTexture, &pictureAlpha);
  if (picture != 0) {
    const Surface* s = voDraw::ObjectSurface(picture);
    // The loader's alpha flag is not enough by itself: a 2-byte surface, or a format without alpha
    // bits, goes on to the mask or the key.
    if (pictureAlpha && s && s->bytesPerPixel == 4 && FormatMasks(s->format).alpha != 0) {
      if (hasAlpha) *hasAlpha = 1;
    } else if (mode == 1) {
      if (mask != 0) {
        ApplyAlphaMask(picture, mask);
        if (hasAlpha) *hasAlpha = 1;
      } else {
        ApplyColorKeyAlpha(picture);
        if (hasAlpha) *hasAlpha = 0;
      }
    }
  }
  // The mask is needed only while its values are copied, so it is released here even when the
  // picture did not load. The picture passes to the caller.
  if (mask != 0) voDraw::ReleaseObject(mask);
  return picture;
}

void vo4D::SetColorKey(float red, float green, float blue) {
  // The key takes the conversion the texels took from the picture's 8-bit
  // channels (the top bits of each), so that a picture keys the same as a
  // texture as it does in 2D: scaling the fraction by the channel's maximum
  // gave 24 for the 5-bit red of 200, whose texels hold 25.
  const SurfaceMasks m = ChosenMasks();
  auto part = [](uint32_t mask, float c) -> uint32_t {
    if (mask == 0) return 0;
    const double v = static_cast<double>(c) * 255.0 + 0.5;
    const uint32_t v8 = v >= 0.0 ? static_cast<uint32_t>(std::min(v, 255.0)) : 0;  // NaN gives 0
    const int32_t shift = std::countr_zero(mask), bits = std::min(std::popcount(mask), 8);
    return ((v8 >> (8 - bits)) << shift) & mask;
  };
  ColorKeyValue = part(m.red, red) | part(m.green, green) | part(m.blue, blue);
}

int32_t vo4D::ApplyColorKeyAlpha(int32_t textureObject) {
  Surface* s = voDraw::ObjectSurface(textureObject);
  if (!s) return 0;
  const uint32_t alpha = FormatMasks(s->format).alpha;
  SurfaceLock lock;
  if (LockSurface(s, &lock) != kSurfaceOk) return 0;
  const int32_t bytes = s->bytesPerPixel;
  for (int32_t y = 0; y < s->height; ++y) {
    // Rows are stepped by pitch, which may exceed the width in bytes; the product is formed in
    // ptrdiff_t to avoid 32-bit overflow.
    uint8_t* row = lock.pixels + static_cast<ptrdiff_t>(y) * lock.pitch;
    for (int32_t x = 0; x < s->width; ++x) {
      // The old alpha is removed before the comparison because ColorKeyValue is built without
      // alpha bits. A matching texel is written back that way, with alpha 0.
      uint32_t q = ReadTexel(row, x, bytes) & ~alpha;
      if (q != ColorKeyValue) q |= alpha;
      WriteTexel(row, x, bytes, q);
    }
  }
  UnlockSurface(s);
  return 1;
}

int32_t vo4D::ApplyAlphaMask(int32_t textureObject, int32_t maskObject) {
  Surface* s = voDraw::ObjectSurface(textureObject);
  Surface* m = voDraw::ObjectSurface(maskObject);
  // The same surface for both is refused, since it would be locked twice and overwritten while
  // being read.
  if (!s || !m || s == m || s->width != m->width || s->height != m->height) return 0;
  SurfaceLock maskLock, lock;
  if (LockSurface(m, &maskLock) != kSurfaceOk) return 0;
  if (LockSurface(s, &lock) != kSurfaceOk) {
    // The mask is already locked at this point and must not stay so.
    UnlockSurface(m);
    return 0;
  }
  const uint32_t alpha = FormatMasks(s->format).alpha;
  const uint32_t blue = FormatMasks(m->format).blue;
  const int32_t blueShift = blue ? std::countr_zero(blue) : 0;
  const int32_t alphaShift = alpha ? std::countr_zero(alpha) : 0;
  const int32_t bytes = s->bytesPerPixel;
  for (int32_t y = 0; y < s->height; ++y) {
    uint8_t* row = lock.pixels + static_cast<ptrdiff_t>(y) * lock.pitch;
    const uint8_t* maskRow = maskLock.pixels + static_cast<ptrdiff_t>(y) * maskLock.pitch;
    for (int32_t x = 0; x < s->width; ++x) {
      const uint32_t b = ReadTexel(maskRow, x, m->bytesPerPixel) & blue;
      uint32_t q = ReadTexel(row, x, bytes) & ~alpha;
      // With blue in bits 0..7 and alpha in bits 24..31, a blue of 0x80 becomes 0x80000000. In
      // 2-byte formats the alpha is all or nothing: any blue above 0 makes the texel opaque.
      if (bytes == 4) q |= ((b >> blueShift) << alphaShift) & alpha;  // the mask's blue becomes the alpha
      else if (b != 0) q |= alpha;
      WriteTexel(row, x, bytes, q);
    }
  }
  UnlockSurface(s);
  UnlockSurface(m);
  return 1;
}
