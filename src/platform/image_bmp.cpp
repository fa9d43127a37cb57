// BMP decoding. The layout of the file is checked against its size here;
// the pixels are then read by SDL's BMP reader and turned into a Picture.
#include <SDL.h>

#include <bit>
#include <climits>
#include <cstring>

#include "common/byte_io.h"
#include "platform/image_codecs.h"

namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;
constexpr size_t kFileHeaderBytes = 14;

uint32_t LoadU32(const uint8_t* p) { return static_cast<uint32_t>(LoadI32(p)); }
uint32_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(LoadI16(p)); }

struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;  // rows, always positive
  int32_t bitsPerPixel = 0;
  size_t tableAt = 0;     // start of the colour table
  uint32_t colors = 0;    // entries in the colour table
  uint32_t pixelsAt = 0;  // start of the pixel data
};

// Checks every size and offset of the file against its length, and the
// combinations of depth and compression a BMP may have.
bool CheckBmpLayout(const uint8_t* d, size_t n, BmpLayout* out) {
  if (n < kFileHeaderBytes + 4) return false;
  const uint32_t offBits = LoadU32(d + 10);
  const uint32_t headerBytes = LoadU32(d + 14);
  const bool core = headerBytes == 12;
  if (!core && headerBytes != 40 && headerBytes != 52 && headerBytes != 56 && headerBytes != 108 && headerBytes != 124)
    return false;
  if (n - kFileHeaderBytes < headerBytes) return false;

  const uint8_t* h = d + kFileHeaderBytes;
  int64_t width, height;
  uint32_t bpp, compression = kBiRgb, colorsUsed = 0;
  if (core) {
    width = LoadU16(h + 4);
    height = LoadU16(h + 6);
    bpp = LoadU16(h + 10);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
  } else {
    width = LoadI32(h + 4);
    height = LoadI32(h + 8);
    bpp = LoadU16(h + 14);
    compression = LoadU32(h + 16);
    colorsUsed = LoadU32(h + 32);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height > kMaxPicturePixels)
    return false;

  switch (compression) {
    case kBiRgb:
      if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
      break;
    case kBiRle8:
      if (bpp != 8 || topDown) return false;
      break;
    case kBiRle4:
      if (bpp != 4 || topDown) return false;
      break;
    case kBiBitfields:
      if (bpp != 16 && bpp != 32) return false;
      break;
    default:
      return false;
  }

  // Channel masks after a 40-byte header, then the colour table.
  size_t tableAt = kFileHeaderBytes + headerBytes;
  if (headerBytes == 40 && compression == kBiBitfields) tableAt += 12;
  out->tableAt = tableAt;
  out->colors = 0;
  if (bpp <= 8) {
    const uint32_t maxColors = 1u << bpp;
    if (colorsUsed > maxColors) return false;
    out->colors = colorsUsed ? colorsUsed : maxColors;
    tableAt += size_t(out->colors) * (core ? 3 : 4);
  }
  if (tableAt > n) return false;

  if (offBits < kFileHeaderBytes + headerBytes || offBits > n) return false;
  const size_t available = n - offBits;
  if (compression == kBiRle8 || compression == kBiRle4) {
    if (available < 2) return false;
  } else {
    const size_t stride = (size_t(width) * bpp + 31) / 32 * 4;
    if (available / stride < size_t(height)) return false;
  }
  out->width = int32_t(width);
  out->height = int32_t(height);
  out->bitsPerPixel = int32_t(bpp);
  out->pixelsAt = offBits;
  return true;
}

// The file with its colour table filled up to 2^bpp entries with black. SDL's
// reader refuses a pixel whose index lies beyond a short table, where the
// system's reader shows it; with a full table such a pixel reads as black.
std::vector<uint8_t> WithFullColorTable(const uint8_t* d, size_t n, const BmpLayout& layout) {
  const uint32_t maxColors = 1u << layout.bitsPerPixel;
  std::vector<uint8_t> full(d, d + layout.tableAt);
  StoreI32(full.data() + kFileHeaderBytes + 32, 0);  // colours used: all of them
  full.insert(full.end(), d + layout.tableAt, d + layout.tableAt + size_t(layout.colors) * 4);
  full.insert(full.end(), size_t(maxColors - layout.colors) * 4, uint8_t{0});
  StoreI32(full.data() + 10, int32_t(full.size()));
  full.insert(full.end(), d + layout.pixelsAt, d + n);
  StoreI32(full.data() + 2, int32_t(full.size()));
  return full;
}

// One channel of a packed pixel, widened (or narrowed) to 8 bits.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  const int bits = std::popcount(mask);
  const uint32_t v = (pixel & mask) >> std::countr_zero(mask);
  return WidenChannel(v, bits);
}

bool SurfaceToPicture(SDL_Surface* s, const BmpLayout& layout, Picture* out) {
  if (s->w != layout.width || s->h != layout.height) return false;
  const SDL_PixelFormat* f = s->format;
  const int bytes = f->BytesPerPixel;
  if (bytes < 1 || bytes > 4) return false;
  if (bytes == 1 && !f->palette) return false;

  Picture pic;
  pic.width = layout.width;
  pic.height = layout.height;
  pic.bitsPerPixel = layout.bitsPerPixel;
  if (bytes == 1) {
    for (int i = 0; i < f->palette->ncolors; ++i) {
      const SDL_Color& c = f->palette->colors[i];
      pic.palette.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    }
  } else {
    pic.hasAlpha = f->Amask != 0;
  }
  pic.pixels.resize(size_t(pic.width) * size_t(pic.height));

  if (SDL_LockSurface(s) != 0) return false;
  for (int32_t y = 0; y < pic.height; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    uint32_t* dst = pic.pixels.data() + size_t(y) * size_t(pic.width);
    for (int32_t x = 0; x < pic.width; ++x) {
      if (bytes == 1) {
        const size_t index = row[x];
        dst[x] = 0xFF000000u | (index < pic.palette.size() ? pic.palette[index] : 0);
        continue;
      }
      uint32_t p = 0;
      for (int b = 0; b < bytes; ++b) p |= uint32_t(row[x * bytes + b]) << (8 * b);
      const uint32_t a = f->Amask ? Channel(p, f->Amask) : 0xFF;
      dst[x] =
          a << 24 | uint32_t(Channel(p, f->Rmask)) << 16 | uint32_t(Channel(p, f->Gmask)) << 8 | Channel(p, f->Bmask);
    }
  }
  SDL_UnlockSurface(s);
  *out = std::move(pic);
  return true;
}

bool DecodeWithReader(const uint8_t* d, size_t n, const BmpLayout& layout, Picture* out) {
  SDL_RWops* rw = SDL_RWFromConstMem(d, int(n));
  if (!rw) return false;
  SDL_Surface* surface = SDL_LoadBMP_RW(rw, 1);
  if (!surface) return false;
  const bool ok = SurfaceToPicture(surface, layout, out);
  SDL_FreeSurface(surface);
  return ok;
}

bool DecodePlainBmp(const uint8_t* d, size_t n, Picture* out) {
  BmpLayout layout;
  if (!CheckBmpLayout(d, n, &layout)) return false;
  if (layout.colors && layout.colors < (1u << layout.bitsPerPixel) && LoadU32(d + kFileHeaderBytes) != 12) {
    const std::vector<uint8_t> full = WithFullColorTable(d, n, layout);
    BmpLayout fullLayout;
    if (!CheckBmpLayout(full.data(), full.size(), &fullLayout)) return false;
    return DecodeWithReader(full.data(), full.size(), fullLayout, out);
  }
  return DecodeWithReader(d, n, layout, out);
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Picture* out) {
  // The reader takes an int size; no picture within the caps comes near it.
  if (!data || size < 2 || size > size_t(INT_MAX)) return false;
  if (data[0] == 'B' && data[1] == 'M') return DecodePlainBmp(data, size, out);
  if (data[0] != 'K') return false;
  // A marked file: the whole BMP file follows the marker. Only its headers
  // and pixels are read, so the type field after the marker may hold anything.
  const uint8_t* bmp = data + 1;
  const size_t n = size - 1;
  if (n < 2) return false;
  if (bmp[0] == 'B' && bmp[1] == 'M') return DecodePlainBmp(bmp, n, out);
  std::vector<uint8_t> copy(bmp, bmp + n);
  copy[0] = 'B';
  copy[1] = 'M';
  return DecodePlainBmp(copy.data(), copy.size(), out);
}
