// PNG decoding through libpng's read side, into our own buffers. Every libpng
// error jumps back here and ends the decode as a failure.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/image_codecs.h"

namespace {

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

struct PngDecode {
  PngSource source{};
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  size_t rowBytes = 0;
  std::vector<uint8_t> rows;
  std::vector<png_bytep> rowPointers;
  png_colorp palette = nullptr;
  int paletteCount = 0;
};

void ReadBytes(png_structp png, png_bytep out, size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->size - src->pos) png_error(png, "unexpected end of file");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Reads the header and every row into st. All state lives in *st, and no
// automatic object with a destructor lives in this frame, so an error jump
// out of libpng leaves nothing half-made.
bool ReadPngRows(PngDecode* st) {
  if (setjmp(png_jmpbuf(st->png))) return false;
  png_set_read_fn(st->png, &st->source, ReadBytes);
  png_set_user_limits(st->png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(st->png, st->info);
  png_get_IHDR(st->png, st->info, &st->width, &st->height, &st->bitDepth, &st->colorType, nullptr, nullptr, nullptr);
  if (st->width == 0 || st->height == 0 || st->width > png_uint_32(kMaxPictureSide) ||
      st->height > png_uint_32(kMaxPictureSide) || int64_t(st->width) * int64_t(st->height) > kMaxPicturePixels)
    return false;
  // Eight bits per channel at most, and grey with alpha is read as grey:
  // every row then holds at most four bytes per pixel.
  if (st->bitDepth == 16) png_set_strip_16(st->png);
  if (st->colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_strip_alpha(st->png);
  png_set_interlace_handling(st->png);
  png_read_update_info(st->png, st->info);
  // The rows must have the layout the picture is built from: 3 or 4 bytes
  // per RGB pixel, packed indices or grey levels otherwise.
  st->rowBytes = png_get_rowbytes(st->png, st->info);
  const int channels = png_get_channels(st->png, st->info);
  const int depth = png_get_bit_depth(st->png, st->info);
  const size_t wantChannels = st->colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                              : st->colorType == PNG_COLOR_TYPE_RGB     ? 3
                                                                        : 1;
  if (size_t(channels) != wantChannels || depth > 8 ||
      st->rowBytes != (size_t(st->width) * wantChannels * size_t(depth) + 7) / 8)
    return false;
  st->rows.resize(st->rowBytes * st->height);
  st->rowPointers.resize(st->height);
  for (png_uint_32 y = 0; y < st->height; ++y) st->rowPointers[y] = st->rows.data() + size_t(y) * st->rowBytes;
  if (st->colorType == PNG_COLOR_TYPE_PALETTE) {
    if (!png_get_PLTE(st->png, st->info, &st->palette, &st->paletteCount)) st->paletteCount = 0;
  }
  png_read_image(st->png, st->rowPointers.data());
  png_read_end(st->png, nullptr);
  return true;
}

// Index of pixel x in a packed row of 1, 2, 4 or 8 bits per pixel.
uint32_t PackedIndex(const uint8_t* row, uint32_t x, int depth) {
  if (depth == 8) return row[x];
  const uint32_t bit = x * uint32_t(depth);
  return uint32_t(row[bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
}

void BuildPicture(const PngDecode& st, Picture* out) {
  Picture pic;
  pic.width = int32_t(st.width);
  pic.height = int32_t(st.height);
  const int depth = st.bitDepth == 16 ? 8 : st.bitDepth;
  const bool rgb = st.colorType == PNG_COLOR_TYPE_RGB || st.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
  if (st.colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
    pic.bitsPerPixel = 32;
    pic.hasAlpha = true;
  } else if (rgb) {
    pic.bitsPerPixel = 24;
  } else {
    // Palette and grey: 2-bit pixels are held as 4 bits with the same values.
    pic.bitsPerPixel = depth == 2 ? 4 : depth;
    pic.palette.assign(size_t(1) << pic.bitsPerPixel, 0);
    if (st.colorType == PNG_COLOR_TYPE_PALETTE) {
      const size_t n = std::min(size_t(st.paletteCount), pic.palette.size());
      for (size_t i = 0; i < n; ++i)
        pic.palette[i] = uint32_t(st.palette[i].red) << 16 | uint32_t(st.palette[i].green) << 8 | st.palette[i].blue;
    } else {
      const size_t levels = size_t(1) << depth;
      for (size_t i = 0; i < levels; ++i) {
        const uint32_t v = uint32_t(i * 255 / (levels - 1));
        pic.palette[i] = v << 16 | v << 8 | v;
      }
    }
  }
  pic.pixels.resize(size_t(pic.width) * size_t(pic.height));
  for (png_uint_32 y = 0; y < st.height; ++y) {
    const uint8_t* row = st.rowPointers[y];
    uint32_t* dst = pic.pixels.data() + size_t(y) * st.width;
    for (png_uint_32 x = 0; x < st.width; ++x) {
      if (st.colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
        const uint8_t* p = row + size_t(x) * 4;
        dst[x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      } else if (rgb) {
        const uint8_t* p = row + size_t(x) * 3;
        dst[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      } else {
        dst[x] = 0xFF000000u | pic.palette[PackedIndex(row, x, depth)];
      }
    }
  }
  *out = std::move(pic);
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, Picture* out) {
  if (!data || size == 0) return false;
  PngDecode st;
  st.source = {data, size, 0};
  if (data[0] == 'K') st.source.pos = 1;
  st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, OnError, OnWarning);
  if (!st.png) return false;
  st.info = png_create_info_struct(st.png);
  bool ok = st.info && ReadPngRows(&st);
  if (ok) BuildPicture(st, out);
  png_destroy_read_struct(&st.png, &st.info, nullptr);
  return ok;
}
