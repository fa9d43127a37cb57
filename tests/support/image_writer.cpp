/*
 * Encodes BMP and PNG images in memory from a spec and returns the file bytes. WriteBmp builds the
 * pixel data first, then the info block with masks and palette, then the file header, because the
 * sizes of the earlier parts go into the later ones. WritePng packs the samples into rows and lets
 * libpng encode them through callbacks that append to a vector; a libpng error jumps back and
 * yields an empty result. The index, pixel and sample vectors must cover the whole width and
 * height, as they are read without a size check.
 */
#include "support/image_writer.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>

namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

int32_t HeaderBytes(BmpHeader h) {
  switch (h) {
    case BmpHeader::Core12:
      return 12;
    case BmpHeader::Info40:
      return 40;
    case BmpHeader::V3Info56:
      return 56;
    case BmpHeader::V4Info108:
      return 108;
    case BmpHeader::V5Info124:
      return 124;
  }
  return 40;
}

// Places the top bits of an 8-bit channel into a mask.
uint32_t ToMask(uint32_t c8, uint32_t mask) {
  // A channel without a mask contributes nothing; leaving early also avoids shifting by 32, the
  // zero count of an empty mask.
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  // Scales by shifting, without rounding: 0x80 under mask 0x03E0 keeps five bits, 0x10, and lands
  // as 0x200. Masks wider than eight bits get zeros below, so 0xFF in ten bits is 0x3FC. The bits
  // of a mask must be contiguous.
  uint32_t v = bits >= 8 ? c8 << (bits - 8) : c8 >> (8 - bits);
  return (v << shift) & mask;
}

void AppendLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Greedy run-length coding of one row of indices; nibbles for RLE4.
void EncodeRleRow(std::vector<uint8_t>& out, const uint8_t* row, int32_t width, bool rle4, int32_t skip) {
  int32_t x = 0;
  // The escape 0, 2 moves the position right by skip and down by 0, so the skipped pixels' indices
  // never reach the file.
  if (skip > 0) {
    out.insert(out.end(), {0, 2, uint8_t(skip), 0});
    x = skip;
  }
  auto runAt = [&](int32_t i) {
    int32_t n = 1;
    while (i + n < width && n < 255 && row[i + n] == row[i]) ++n;
    return n;
  };
  // The row 1, 2, 3, 4, 4 in RLE8 gives the absolute span 0, 3, 1, 2, 3 with a pad byte 0, then
  // the run 2, 4.
  while (x < width) {
    int32_t run = runAt(x);
    // An absolute span needs at least three pixels, because 0 followed by 0, 1 or 2 is an escape;
    // with fewer left, even a single pixel is written as a run.
    if (run >= 2 || width - x < 3) {
      uint8_t v = rle4 ? uint8_t(row[x] << 4 | row[x]) : row[x];
      out.push_back(uint8_t(run));
      out.push_back(v);
      x += run;
      continue;
    }
    // Absolute span: pixels up to the next run of two or more.
    int32_t n = 0;
    while (x + n < width && n < 255 && (runAt(x + n) < 2 || n < 3)) ++n;
    if (n < 3) n = std::min(3, width - x);
    out.push_back(0);
    out.push_back(uint8_t(n));
    size_t bytes = 0;
    if (rle4) {
      for (int32_t i = 0; i < n; i += 2) {
        uint8_t hi = row[x + i], lo = i + 1 < n ? row[x + i + 1] : 0;
        out.push_back(uint8_t(hi << 4 | lo));
        ++bytes;
      }
    } else {
      for (int32_t i = 0; i < n; ++i) out.push_back(row[x + i]);
      bytes = size_t(n);
    }
    // Absolute spans are padded to an even number of bytes: five RLE4 pixels take three bytes and
    // one pad.
    if (bytes & 1) out.push_back(0);
    x += n;
  }
}

}  // namespace

std::vector<uint8_t> WriteBmp(const BmpSpec& s) {
  const int32_t bpp = s.bitsPerPixel;
  const bool palettised = bpp <= 8;
  const int32_t headerBytes = HeaderBytes(s.header);
  const bool core = s.header == BmpHeader::Core12;

  uint32_t compression = kBiRgb;
  if (s.compression == BmpCompression::Rle) compression = bpp == 4 ? kBiRle4 : kBiRle8;
  if (s.compression == BmpCompression::Bitfields) compression = kBiBitfields;

  uint32_t rm = s.redMask, gm = s.greenMask, bm = s.blueMask, am = s.alphaMask;
  // Without explicit masks the format's fixed layouts apply: 5-5-5 at 16 bpp and eight bits per
  // channel at 24 and 32.
  if (s.compression != BmpCompression::Bitfields) {
    if (bpp == 16) rm = 0x7C00, gm = 0x03E0, bm = 0x001F, am = 0;
    if (bpp == 24 || bpp == 32) rm = 0xFF0000, gm = 0xFF00, bm = 0xFF, am = bpp == 32 ? 0xFF000000u : 0;
  }

  // Pixel data, in file row order.
  std::vector<uint8_t> data;
  // Rows are padded to a multiple of four bytes: five pixels at 24 bpp are 120 bits, which round
  // up to 16 bytes.
  const size_t stride = (size_t(s.width) * size_t(bpp) + 31) / 32 * 4;
  for (int32_t fileRow = 0; fileRow < s.height; ++fileRow) {
    int32_t y = s.topDown ? fileRow : s.height - 1 - fileRow;
    if (compression == kBiRle8 || compression == kBiRle4) {
      EncodeRleRow(data, s.indices.data() + size_t(y) * size_t(s.width), s.width, compression == kBiRle4, s.rleSkip);
      if (fileRow + 1 < s.height) data.insert(data.end(), {0, 0});
      continue;
    }
    std::vector<uint8_t> row(stride, 0);
    for (int32_t x = 0; x < s.width; ++x) {
      size_t i = size_t(y) * size_t(s.width) + size_t(x);
      if (palettised) {
        uint32_t v = s.indices[i];
        size_t bit = size_t(x) * size_t(bpp);
        // The leftmost pixel goes into the highest bits: at 4 bpp pixel 0 is shifted by 4 and
        // pixel 1 by 0.
        row[bit / 8] |= uint8_t(v << (8 - bpp - bit % 8));
        continue;
      }
      uint32_t p = s.pixels[i];
      uint32_t v = ToMask(p >> 16 & 0xFF, rm) | ToMask(p >> 8 & 0xFF, gm) | ToMask(p & 0xFF, bm) | ToMask(p >> 24, am);
      for (int32_t b = 0; b < bpp / 8; ++b) row[size_t(x) * size_t(bpp / 8) + size_t(b)] = uint8_t(v >> (8 * b));
    }
    data.insert(data.end(), row.begin(), row.end());
  }
  // The last row has no end-of-line pair, as this end-of-bitmap pair closes it.
  if (compression == kBiRle8 || compression == kBiRle4) data.insert(data.end(), {0, 1});

  std::vector<uint8_t> info;
  AppendLE(info, uint32_t(headerBytes), 4);
  if (core) {
    AppendLE(info, uint32_t(s.width), 2);
    AppendLE(info, uint32_t(s.height), 2);
    AppendLE(info, 1, 2);
    AppendLE(info, uint32_t(bpp), 2);
  } else {
    AppendLE(info, uint32_t(s.width), 4);
    // A negative height marks the rows as stored top first.
    AppendLE(info, uint32_t(s.topDown ? -s.height : s.height), 4);
    AppendLE(info, 1, 2);
    AppendLE(info, uint32_t(bpp), 2);
    AppendLE(info, compression, 4);
    AppendLE(info, uint32_t(data.size()), 4);
    AppendLE(info, 2835, 4);
    AppendLE(info, 2835, 4);
    AppendLE(info, palettised ? uint32_t(s.palette.size()) : 0, 4);
    AppendLE(info, 0, 4);
    if (headerBytes >= 56) {
      AppendLE(info, rm, 4);
      AppendLE(info, gm, 4);
      AppendLE(info, bm, 4);
      AppendLE(info, am, 4);
    }
    if (headerBytes >= 108) {
      AppendLE(info, 0x73524742, 4);  // 'sRGB'
      info.insert(info.end(), 36 + 12, 0);
    }
    if (headerBytes >= 124) info.insert(info.end(), 16, 0);
  }
  // Larger headers already contain the masks; the 40-byte one is followed by three, without alpha.
  if (s.header == BmpHeader::Info40 && compression == kBiBitfields) {
    AppendLE(info, rm, 4);
    AppendLE(info, gm, 4);
    AppendLE(info, bm, 4);
  }
  if (palettised) {
    // A core header has no colour count: its table always has 2^bpp entries.
    std::vector<uint32_t> table = s.palette;
    if (core) table.resize(size_t(1) << bpp, 0);
    for (uint32_t c : table) {
      info.push_back(uint8_t(c));
      info.push_back(uint8_t(c >> 8));
      info.push_back(uint8_t(c >> 16));
      if (!core) info.push_back(0);
    }
  }

  std::vector<uint8_t> out;
  // The info block already includes masks and palette here: a 40-byte header with 16 colours puts
  // the pixels at 14 + 40 + 64 = 118.
  const uint32_t offBits = uint32_t(14 + info.size());
  out.push_back('B');
  out.push_back('M');
  AppendLE(out, uint32_t(offBits + data.size()), 4);
  AppendLE(out, 0, 4);
  AppendLE(out, offBits, 4);
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> WithMarker(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size() + 1);
  out.push_back('K');
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

namespace {

// Lives in WritePng's frame, outside the function the error jump leaves. rowPointers point into
// rows, so rows must not be resized once they are filled.
struct PngWriteState {
  const PngSpec* spec;
  std::vector<uint8_t> out;
  std::vector<uint8_t> rows;
  std::vector<png_bytep> rowPointers;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

void PngWriteBytes(png_structp png, png_bytep data, size_t n) {
  auto* st = static_cast<PngWriteState*>(png_get_io_ptr(png));
  st->out.insert(st->out.end(), data, data + n);
}
void PngFlush(png_structp) {}
[[noreturn]] void PngWriteError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWriteWarning(png_structp, png_const_charp) {}

int Channels(PngColor c) {
  switch (c) {
    case PngColor::Grey:
      return 1;
    case PngColor::Rgb:
      return 3;
    case PngColor::Palette:
      return 1;
    case PngColor::GreyAlpha:
      return 2;
    case PngColor::Rgba:
      return 4;
  }
  return 1;
}

// Runs every libpng call; no automatic object with a destructor lives here,
// so the error jump leaves nothing behind.
bool WritePngInner(PngWriteState* st) {
  const PngSpec& s = *st->spec;
  // PngWriteError lands here with a nonzero value, so this has to run before the libpng calls
  // below.
  if (setjmp(png_jmpbuf(st->png))) return false;
  png_set_write_fn(st->png, st, PngWriteBytes, PngFlush);
  png_set_IHDR(st->png, st->info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, int(s.color),
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (s.color == PngColor::Palette) {
    png_color pal[256];
    int n = int(std::min<size_t>(s.palette.size(), 256));
    for (int i = 0; i < n; ++i) {
      pal[i].red = png_byte(s.palette[size_t(i)] >> 16);
      pal[i].green = png_byte(s.palette[size_t(i)] >> 8);
      pal[i].blue = png_byte(s.palette[size_t(i)]);
    }
    png_set_PLTE(st->png, st->info, pal, n);
  }
  png_write_info(st->png, st->info);
  // libpng makes the Adam7 passes itself in this call, so interlaced images use the same full
  // rows.
  png_write_image(st->png, st->rowPointers.data());
  png_write_end(st->png, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> WritePng(const PngSpec& s) {
  PngWriteState st;
  st.spec = &s;
  const int ch = Channels(s.color);
  const size_t samplesPerRow = size_t(s.width) * size_t(ch);
  // PNG rows are padded just to a whole byte: five samples of 2 bits take 2 bytes.
  const size_t rowBytes = (samplesPerRow * size_t(s.bitDepth) + 7) / 8;
  st.rows.assign(rowBytes * size_t(s.height), 0);
  for (int32_t y = 0; y < s.height; ++y) {
    uint8_t* row = st.rows.data() + rowBytes * size_t(y);
    st.rowPointers.push_back(row);
    for (size_t i = 0; i < samplesPerRow; ++i) {
      uint32_t v = s.samples[size_t(y) * samplesPerRow + i];
      if (s.bitDepth == 16) {
        row[2 * i] = uint8_t(v >> 8);
        row[2 * i + 1] = uint8_t(v);
      } else if (s.bitDepth == 8) {
        row[i] = uint8_t(v);
      } else {
        size_t bit = i * size_t(s.bitDepth);
        row[bit / 8] |= uint8_t(v << (8 - s.bitDepth - int(bit % 8)));
      }
    }
  }
  st.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st, PngWriteError, PngWriteWarning);
  if (!st.png) return {};
  st.info = png_create_info_struct(st.png);
  bool ok = st.info && WritePngInner(&st);
  // Runs on success and after an error alike, so libpng's structures are freed on both paths.
  png_destroy_write_struct(&st.png, &st.info);
  if (!ok) return {};
  return st.out;
}
