/*
 * Checks that BMP and PNG bytes decode to exact pixels and that decoded pictures convert to packed
 * 16-bit and 32-bit layouts. The inputs are built in memory: a spec describes a picture, WriteBmp
 * or WritePng turns it into bytes, and the decoder fills a Picture that is compared with pixels
 * computed apart from the decoder. The BMP variants share one 13 x 7 image, so a single expected
 * pixel list serves palette, RLE and direct-colour files alike. Failure tests start from a valid
 * file and cut, patch or randomly damage it, with fixed seeds so that a failing round can be
 * repeated.
 */
#include "platform/image_codecs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/byte_io.h"
#include "support/image_writer.h"

namespace {

// Green levels that a 5-bit and a 6-bit channel both widen to exactly, so a
// picture made of them survives 5-5-5 and 5-6-5 files unchanged.
constexpr uint8_t kGreenLevels[8] = {0, 8, 16, 24, 231, 239, 247, 255};

// Entries are 0xRRGGBB without alpha. Red and blue come from 5-bit values, so 5-5-5 and 5-6-5
// files hold them without loss. Entry 0 has red 3 widened to 24, green level 8 and blue 31 widened
// to 255, which makes 0x1808FF. The first 32 entries all differ, so a wrong index shows up as a
// wrong colour.
std::vector<uint32_t> TestPalette(int count) {
  std::vector<uint32_t> pal;
  for (int i = 0; i < count; ++i) {
    uint32_t r = WidenChannel(uint32_t(i * 7 + 3) & 31, 5);
    uint32_t g = kGreenLevels[(i * 3 + 1) % 8];
    // From i = 7 on the difference is negative. The unsigned conversion wraps and the mask brings
    // it back into 0..31: for i = 7, -4 becomes 28.
    uint32_t b = WidenChannel(uint32_t(31 - i * 5) & 31, 5);
    pal.push_back(r << 16 | g << 8 | b);
  }
  return pal;
}

// 13 x 7 indices: a run at the start of each row, varied pixels after it.
std::vector<uint8_t> TestIndices(int32_t w, int32_t h, int colors) {
  std::vector<uint8_t> idx;
  // The first five columns hold one index per row, which gives RLE something to pack. In row 1
  // they are all 1, while x = 5 gives (35 + 3) % 16 = 6.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) idx.push_back(uint8_t(x < 5 ? y % colors : (x * 7 + y * 3) % colors));
  return idx;
}

// The odd width makes row padding matter, since BMP rows end on 4-byte boundaries: 13 pixels take
// 7 bytes padded to 8 at 4 bpp, and 39 padded to 40 at 24 bpp. Unequal sides also expose swapped
// dimensions.
constexpr int32_t kW = 13, kH = 7;

// A small local generator for the damage tests.
struct Lcg {
  uint32_t state;
  uint32_t Next() {
    // The state wraps modulo 2^32. The low bits of such a generator repeat after short periods, so
    // the lowest eight are dropped and results have 24 bits.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// Gives an otherwise default spec that callers then modify, for example with another header or
// compression. The palette has exactly `colors` entries and the indices stay below that number, so
// no lookup falls outside the table.
BmpSpec PaletteSpec(int32_t bpp, int colors) {
  BmpSpec s;
  s.width = kW;
  s.height = kH;
  s.bitsPerPixel = bpp;
  s.palette = TestPalette(colors);
  s.indices = TestIndices(kW, kH, colors);
  return s;
}

// Looks up the same indices in the same palette as PaletteSpec, so a direct-colour file shows the
// identical image. The pixels are opaque ARGB and the spec's own palette stays untouched.
BmpSpec DirectSpec(int32_t bpp, int colors) {
  BmpSpec p = PaletteSpec(8, colors);
  BmpSpec s;
  s.width = kW;
  s.height = kH;
  s.bitsPerPixel = bpp;
  for (uint8_t i : p.indices) s.pixels.push_back(0xFF000000u | p.palette[i]);
  return s;
}

// The indices do not depend on the file's depth, so the 8-bit spec can stand for all of them. Rows
// run from the top down, as in Picture, whichever way the file stores them.
std::vector<uint32_t> Expected(int colors) {
  BmpSpec p = PaletteSpec(8, colors);
  std::vector<uint32_t> out;
  for (uint8_t i : p.indices) out.push_back(0xFF000000u | p.palette[i]);
  return out;
}

struct BmpCase {
  std::string name;
  BmpSpec spec;
  // The depth the decoder has to report, which is the depth of the file and not that of the
  // decoded 32-bit pixels.
  int32_t bitsPerPixel;
};

std::vector<BmpCase> SixteenColourCases() {
  std::vector<BmpCase> cases;
  auto add = [&](std::string name, BmpSpec s) {
    // Read before `s` is moved into the case, so the value does not depend on a moved-from object.
    int32_t bpp = s.bitsPerPixel;
    cases.push_back({std::move(name), std::move(s), bpp});
  };
  add("4bpp", PaletteSpec(4, 16));
  add("8bpp", PaletteSpec(8, 16));
  // `s` is reused from here on. A fresh assignment drops the settings of the previous case, and
  // `add` takes its spec by value, so later changes do not reach cases already stored.
  BmpSpec s = PaletteSpec(8, 16);
  s.header = BmpHeader::Core12;
  add("8bpp core header", s);
  s = PaletteSpec(4, 16);
  s.header = BmpHeader::Core12;
  add("4bpp core header", s);
  s = PaletteSpec(8, 16);
  s.topDown = true;
  add("8bpp top-down", s);
  s = PaletteSpec(8, 16);
  s.compression = BmpCompression::Rle;
  add("RLE8", s);
  s = PaletteSpec(4, 16);
  s.compression = BmpCompression::Rle;
  add("RLE4", s);
  s = PaletteSpec(8, 16);
  s.header = BmpHeader::V5Info124;
  add("8bpp v5 header", s);
  add("16bpp 555", DirectSpec(16, 16));
  s = DirectSpec(16, 16);
  s.compression = BmpCompression::Bitfields;
  // The sixth green bit loses nothing here, because the test palette's green levels widen to the
  // same byte from 5 and from 6 bits.
  s.redMask = 0xF800, s.greenMask = 0x07E0, s.blueMask = 0x001F;
  add("16bpp 565 bitfields", s);
  // Builds on the case just added: compression and masks stay, and only the header changes.
  // Inserting a fresh assignment above this line would change what is tested.
  s.header = BmpHeader::V3Info56;
  add("16bpp 565 bitfields, 56-byte header", s);
  s = DirectSpec(16, 16);
  s.compression = BmpCompression::Bitfields;
  s.redMask = 0x7C00, s.greenMask = 0x03E0, s.blueMask = 0x001F;
  add("16bpp 555 bitfields", s);
  // Also continues from the previous case, keeping its 5-5-5 masks.
  s.topDown = true;
  add("16bpp 555 bitfields top-down", s);
  add("24bpp", DirectSpec(24, 16));
  s = DirectSpec(24, 16);
  s.topDown = true;
  add("24bpp top-down", s);
  s = DirectSpec(24, 16);
  s.header = BmpHeader::Core12;
  add("24bpp core header", s);
  s = DirectSpec(24, 16);
  s.header = BmpHeader::V4Info108;
  add("24bpp v4 header", s);
  add("32bpp", DirectSpec(32, 16));
  s = DirectSpec(32, 16);
  s.compression = BmpCompression::Bitfields;
  s.redMask = 0x00FF0000, s.greenMask = 0x0000FF00, s.blueMask = 0x000000FF;
  add("32bpp bitfields", s);
  s = DirectSpec(32, 16);
  s.header = BmpHeader::V4Info108;
  add("32bpp v4 header", s);
  s = DirectSpec(32, 16);
  s.header = BmpHeader::V5Info124;
  s.topDown = true;
  add("32bpp v5 header top-down", s);
  return cases;
}

TEST(BmpDecode, EveryVariantGivesTheSamePixels) {
  const std::vector<uint32_t> expected = Expected(16);
  for (const BmpCase& c : SixteenColourCases()) {
    SCOPED_TRACE(c.name);
    Picture pic;
    ASSERT_TRUE(DecodeBmp(WriteBmp(c.spec), &pic));
    EXPECT_EQ(pic.width, kW);
    EXPECT_EQ(pic.height, kH);
    EXPECT_EQ(pic.bitsPerPixel, c.bitsPerPixel);
    // Files of up to 8 bits per pixel must hand over their colour table, and deeper ones must
    // leave it empty.
    EXPECT_EQ(pic.palette.empty(), c.bitsPerPixel > 8);
    EXPECT_EQ(pic.pixels, expected);
  }
}

// One bit can tell just two colours apart, so these pictures need their own two-entry palette and
// cannot join the sixteen-colour cases.
TEST(BmpDecode, OneBitPictures) {
  Picture pic;
  for (BmpHeader header : {BmpHeader::Info40, BmpHeader::Core12}) {
    BmpSpec s = PaletteSpec(1, 2);
    s.header = header;
    ASSERT_TRUE(DecodeBmp(WriteBmp(s), &pic));
    EXPECT_EQ(pic.bitsPerPixel, 1);
    EXPECT_EQ(pic.pixels, Expected(2));
  }
}

TEST(BmpDecode, MarkedFileEqualsThePlainFile) {
  for (const BmpCase& c : SixteenColourCases()) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> plain = WriteBmp(c.spec);
    Picture a, b;
    ASSERT_TRUE(DecodeBmp(plain, &a));
    ASSERT_TRUE(DecodeBmp(WithMarker(plain), &b));
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(a.bitsPerPixel, b.bitsPerPixel);
  }
  // After the marker only the headers and pixels count, not the type field.
  std::vector<uint8_t> marked = WithMarker(WriteBmp(DirectSpec(24, 16)));
  // The marker takes byte 0, which moves the two type characters to bytes 1 and 2.
  marked[1] = 'X';
  marked[2] = 'Y';
  Picture pic;
  ASSERT_TRUE(DecodeBmp(marked, &pic));
  EXPECT_EQ(pic.pixels, Expected(16));
  // Without marker the type must be "BM".
  std::vector<uint8_t> plain = WriteBmp(DirectSpec(24, 16));
  plain[0] = 'K';
  plain[1] = 'M';
  EXPECT_FALSE(DecodeBmp(std::vector<uint8_t>(plain.begin() + 1, plain.end()), &pic));
}

// An RLE delta moves the write position without storing pixels. With a skip of 3, the first three
// pixels of each row have to show palette entry 0. In row 2 they would otherwise have index 2.
TEST(BmpDecode, RleDeltaLeavesSkippedPixelsAtIndexZero) {
  for (int32_t bpp : {4, 8}) {
    BmpSpec s = PaletteSpec(bpp, 16);
    s.compression = BmpCompression::Rle;
    s.rleSkip = 3;
    Picture pic;
    ASSERT_TRUE(DecodeBmp(WriteBmp(s), &pic));
    std::vector<uint32_t> want = Expected(16);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < 3; ++x) want[size_t(y * kW + x)] = 0xFF000000u | s.palette[0];
    EXPECT_EQ(pic.pixels, want) << bpp;
  }
}

TEST(BmpDecode, IndexBeyondAShortColourTableReadsBlack) {
  for (BmpCompression comp : {BmpCompression::Rgb, BmpCompression::Rle}) {
    for (int32_t bpp : {1, 4, 8}) {
      // BMP defines run-length coding for 4 and 8 bits per pixel, not for 1.
      if (comp == BmpCompression::Rle && bpp == 1) continue;
      BmpSpec s;
      s.width = 4;
      s.height = 2;
      s.bitsPerPixel = bpp;
      s.compression = comp;
      // With a single entry, index 0 is valid and index 1 points just past the table. The decode
      // must still succeed, and index 1 must come out as opaque black.
      s.palette = {0x112233};
      s.indices = {0, 1, 0, 1, 1, 1, 0, 0};
      Picture pic;
      ASSERT_TRUE(DecodeBmp(WriteBmp(s), &pic)) << bpp;
      EXPECT_EQ(pic.pixels, (std::vector<uint32_t>{0xFF112233, 0xFF000000, 0xFF112233, 0xFF000000, 0xFF000000,
                                                   0xFF000000, 0xFF112233, 0xFF112233}))
          << bpp;
    }
  }
}

TEST(BmpDecode, AlphaOf32BitPictures) {
  BmpSpec s = DirectSpec(32, 16);
  s.pixels[0] = 0x80FF0000;
  // Zero alpha has to keep its red value: colours are neither cleared nor multiplied by alpha.
  s.pixels[1] = 0x00FF0000;
  Picture pic;
  ASSERT_TRUE(DecodeBmp(WriteBmp(s), &pic));
  EXPECT_TRUE(pic.hasAlpha);
  EXPECT_EQ(pic.At(0, 0), 0x80FF0000u);
  EXPECT_EQ(pic.At(1, 0), 0x00FF0000u);
  // An alpha mask of a 56-byte header.
  s = DirectSpec(16, 16);
  s.header = BmpHeader::V3Info56;
  s.compression = BmpCompression::Bitfields;
  // The top bit becomes a one-bit alpha channel, which widens to 0 or 255. Pixel 0 leaves it clear
  // and stays white with alpha 0, while its neighbour gets alpha 0xFF.
  s.redMask = 0x7C00, s.greenMask = 0x03E0, s.blueMask = 0x001F, s.alphaMask = 0x8000;
  s.pixels[0] = 0x00FFFFFF;
  ASSERT_TRUE(DecodeBmp(WriteBmp(s), &pic));
  EXPECT_TRUE(pic.hasAlpha);
  EXPECT_EQ(pic.At(0, 0), 0x00FFFFFFu);
  EXPECT_EQ(pic.At(1, 0) >> 24, 0xFFu);
  // Without alpha every pixel is opaque.
  ASSERT_TRUE(DecodeBmp(WriteBmp(DirectSpec(24, 16)), &pic));
  EXPECT_FALSE(pic.hasAlpha);
}

// Tries each proper prefix, from no bytes at all up to one byte short, with and without the
// marker. A decoder must therefore notice even a missing last byte, also in RLE files.
TEST(BmpDecode, TruncatedFilesFail) {
  for (const BmpCase& c : SixteenColourCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = WriteBmp(c.spec);
    for (size_t n = 0; n < bytes.size(); ++n) {
      Picture pic;
      EXPECT_FALSE(DecodeBmp(bytes.data(), n, &pic)) << n;
      std::vector<uint8_t> marked = WithMarker(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
      EXPECT_FALSE(DecodeBmp(marked, &pic)) << "marked " << n;
    }
  }
}

// Offsets into a file with a 40-byte header.
constexpr size_t kOffBits = 10, kWidth = 18, kHeight = 22, kBpp = 28, kCompression = 30, kColorsUsed = 46;

TEST(BmpDecode, BadHeadersFail) {
  struct Patch {
    const char* name;
    size_t at;
    int32_t value;
    int bytes;
  };
  // Each row replaces one field of a valid 4 bpp file with 16 colours, so a refusal can be traced
  // to that field. For instance, 17 colours is one more than 4 bits can address, and offset 20
  // lies within the 54 bytes of file and info header.
  const Patch patches[] = {
      {"header size 20", 14, 20, 4},
      {"header size 64 k", 14, 65536, 4},
      {"width 0", kWidth, 0, 4},
      {"negative width", kWidth, -13, 4},
      {"height 0", kHeight, 0, 4},
      {"height INT32_MIN", kHeight, INT32_MIN, 4},
      {"width over the cap", kWidth, kMaxPictureSide + 1, 4},
      {"7 bits per pixel", kBpp, 7, 2},
      {"compression 4", kCompression, 4, 4},
      {"RLE8 at 4 bpp", kCompression, 1, 4},
      {"bitfields at 8 bpp", kCompression, 3, 4},
      {"too many colours", kColorsUsed, 17, 4},
      {"pixel offset beyond the file", kOffBits, 100000, 4},
      {"pixel offset inside the headers", kOffBits, 20, 4},
  };
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.name);
    std::vector<uint8_t> bytes = WriteBmp(PaletteSpec(4, 16));
    // The width of the store matters: the bit depth is a 2-byte field at 28, and a 4-byte store
    // there would also overwrite the compression at 30.
    if (p.bytes == 4)
      StoreI32(bytes.data() + p.at, p.value);
    else
      StoreI16(bytes.data() + p.at, int16_t(p.value));
    Picture pic;
    EXPECT_FALSE(DecodeBmp(bytes, &pic));
    EXPECT_FALSE(DecodeBmp(WithMarker(bytes), &pic));
  }
  // RLE is bottom-up only.
  BmpSpec s = PaletteSpec(8, 16);
  s.compression = BmpCompression::Rle;
  std::vector<uint8_t> bytes = WriteBmp(s);
  // A negative height marks a BMP as top-down. The size stays at 7 rows, so only the direction is
  // at fault.
  StoreI32(bytes.data() + kHeight, -kH);
  Picture pic;
  EXPECT_FALSE(DecodeBmp(bytes, &pic));
  // RLE data does not bound the size: a few bytes may claim any picture, so
  // the pixel count has its own cap (both sides are within theirs).
  bytes = WriteBmp(s);
  StoreI32(bytes.data() + kWidth, 9000);
  StoreI32(bytes.data() + kHeight, 9000);
  EXPECT_FALSE(DecodeBmp(bytes, &pic));
  // The same few bytes decode at 600 x 400, although they describe far fewer pixels. This shows
  // that the refusal above came from the claimed size and not from short data.
  StoreI32(bytes.data() + kWidth, 600);
  StoreI32(bytes.data() + kHeight, 400);
  EXPECT_TRUE(DecodeBmp(bytes, &pic));
  // A tiny RLE4 file declaring 2167 x 21768 (a side past a surface's) and one
  // of 8192 x 4096 (more pixels than a game surface) are refused unread.
  BmpSpec s4 = PaletteSpec(4, 16);
  s4.compression = BmpCompression::Rle;
  for (auto [w, h] : {std::pair<int32_t, int32_t>{2167, 21768}, {8192, 4096}}) {
    bytes = WriteBmp(s4);
    StoreI32(bytes.data() + kWidth, w);
    StoreI32(bytes.data() + kHeight, h);
    EXPECT_FALSE(DecodeBmp(bytes, &pic)) << w << " x " << h;
  }
  // `bytes` still holds the last pass of the loop, with height 4096. Halving the width to 4096
  // gives 16,777,216 pixels, which is accepted, while 8192 x 4096 was refused.
  StoreI32(bytes.data() + kWidth, 4096);
  EXPECT_TRUE(DecodeBmp(bytes, &pic));  // 4096 x 4096 is still a picture
  EXPECT_FALSE(DecodeBmp(nullptr, 0, &pic));
}

// A caller may keep using its old picture after a failure, so the decoder must not write to the
// output before it knows that the whole file is good.
TEST(BmpDecode, FailedDecodeLeavesThePictureAlone) {
  Picture pic;
  ASSERT_TRUE(DecodeBmp(WriteBmp(DirectSpec(24, 16)), &pic));
  std::vector<uint8_t> bad = WriteBmp(DirectSpec(24, 16));
  bad.resize(bad.size() - 1);
  EXPECT_FALSE(DecodeBmp(bad, &pic));
  EXPECT_EQ(pic.pixels, Expected(16));
}

TEST(BmpDecode, DamagedFilesNeverCrash) {
  // Random byte damage over every variant: decodes may succeed or fail, but
  // must stay inside their buffers (the sanitizers watch).
  Lcg rng{7};
  // The generator runs on across the variants, so adding or moving a case changes the damage that
  // later cases receive.
  for (const BmpCase& c : SixteenColourCases()) {
    const std::vector<uint8_t> clean = WriteBmp(c.spec);
    for (int round = 0; round < 200; ++round) {
      std::vector<uint8_t> bytes = clean;
      int hits = 1 + rng.Next() % 4;
      // The right side of an assignment is evaluated first, so the new value is drawn before the
      // position. Splitting this the other way round would produce different damaged files.
      for (int i = 0; i < hits; ++i) bytes[size_t(rng.Next()) % bytes.size()] = uint8_t(rng.Next());
      Picture pic;
      if (DecodeBmp(bytes, &pic)) {
        // Whatever size a damaged header claims, a successful decode must deliver exactly width
        // times height pixels.
        EXPECT_EQ(pic.pixels.size(), size_t(pic.width) * size_t(pic.height));
      }
    }
  }
}

// ---- PNG ----

struct PngCase {
  PngColor color;
  int32_t depth;
  bool interlaced;
};

// Samples per pixel in the file. Grey and palette pictures have one, the palette index counting as
// a sample.
int ChannelsOf(PngColor c) {
  return c == PngColor::Rgb ? 3 : c == PngColor::Rgba ? 4 : c == PngColor::GreyAlpha ? 2 : 1;
}

// A picture of every colour type and depth, and the pixels it must decode to.
PngSpec MakePng(const PngCase& c, std::vector<uint32_t>* expected) {
  PngSpec s;
  s.width = 11;
  s.height = 9;
  s.color = c.color;
  s.bitDepth = c.depth;
  s.interlaced = c.interlaced;
  // The largest sample of the depth: 1 for one bit, 65535 for sixteen.
  const uint32_t maxSample = (1u << c.depth) - 1;
  // A full table of 2^depth entries, so every generated index is valid. Short tables have their
  // own test.
  if (c.color == PngColor::Palette) s.palette = TestPalette(1 << std::min(c.depth, 8));
  for (int32_t y = 0; y < s.height; ++y) {
    for (int32_t x = 0; x < s.width; ++x) {
      uint32_t v[4];
      // The product wraps at 32 bits and the remainder keeps its lowest `depth` bits. At depth 1
      // just the parity of x + y + k is left, which gives a checkerboard. All four values are
      // computed, but only those the colour type needs are stored.
      for (int k = 0; k < 4; ++k) v[k] = uint32_t(x * 37 + y * 101 + k * 59) * 2654435761u % (maxSample + 1);
      const int ch = ChannelsOf(c.color);
      for (int k = 0; k < ch; ++k) s.samples.push_back(uint16_t(v[k]));
      // Sixteen-bit samples keep their high byte, and shallower ones are stretched to 0..255: at
      // depth 2, sample 1 becomes 255 / 3 = 85, or 0x55. Depth 8 is unchanged.
      auto to8 = [&](uint32_t sample) { return c.depth == 16 ? sample >> 8 : uint32_t(sample * 255 / maxSample); };
      uint32_t px = 0;
      switch (c.color) {
        case PngColor::Grey:
        // The alpha sample of a grey-alpha picture is written to the file but expected to be
        // dropped, so both grey types decode to opaque pixels.
        case PngColor::GreyAlpha: {
          uint32_t g = to8(v[0]);
          px = 0xFF000000u | g << 16 | g << 8 | g;
          break;
        }
        case PngColor::Palette:
          px = 0xFF000000u | s.palette[v[0]];
          break;
        case PngColor::Rgb:
          px = 0xFF000000u | to8(v[0]) << 16 | to8(v[1]) << 8 | to8(v[2]);
          break;
        case PngColor::Rgba:
          px = to8(v[3]) << 24 | to8(v[0]) << 16 | to8(v[1]) << 8 | to8(v[2]);
          break;
      }
      // Appends without clearing, so the caller has to pass an empty vector.
      expected->push_back(px);
    }
  }
  return s;
}

// The depths PNG allows for each colour type: palettes stop at 8 bits, and colour or alpha needs
// at least 8. With and without interlacing this makes 30 cases.
std::vector<PngCase> AllPngCases() {
  std::vector<PngCase> cases;
  for (bool il : {false, true}) {
    for (int d : {1, 2, 4, 8, 16}) cases.push_back({PngColor::Grey, d, il});
    for (int d : {1, 2, 4, 8}) cases.push_back({PngColor::Palette, d, il});
    for (int d : {8, 16}) {
      cases.push_back({PngColor::Rgb, d, il});
      cases.push_back({PngColor::GreyAlpha, d, il});
      cases.push_back({PngColor::Rgba, d, il});
    }
  }
  return cases;
}

std::string Describe(const PngCase& c) {
  return "colour type " + std::to_string(int(c.color)) + ", depth " + std::to_string(c.depth) +
         (c.interlaced ? ", interlaced" : "");
}

TEST(PngDecode, EveryColourTypeAndDepth) {
  for (const PngCase& c : AllPngCases()) {
    SCOPED_TRACE(Describe(c));
    std::vector<uint32_t> expected;
    const std::vector<uint8_t> bytes = WritePng(MakePng(c, &expected));
    ASSERT_FALSE(bytes.empty());
    Picture pic;
    ASSERT_TRUE(DecodePng(bytes, &pic));
    EXPECT_EQ(pic.width, 11);
    EXPECT_EQ(pic.height, 9);
    EXPECT_EQ(pic.pixels, expected);
    EXPECT_EQ(pic.hasAlpha, c.color == PngColor::Rgba);
    // The reported depth is that of a comparable BMP, not of the PNG. Two bits become 4,
    // sixteen-bit grey becomes 8, and RGB is 24 even with 16-bit samples.
    int32_t bpp = c.color == PngColor::Rgba  ? 32
                  : c.color == PngColor::Rgb ? 24
                  : c.depth == 2             ? 4
                                             : std::min(c.depth, 8);
    EXPECT_EQ(pic.bitsPerPixel, bpp);
    // The table is filled up to the reported depth, so a 2-bit picture has 16 entries.
    EXPECT_EQ(pic.palette.size(), bpp <= 8 ? size_t(1) << bpp : 0u);
  }
}

TEST(PngDecode, TwoBitGreyIsFourBitsWithTheGreyLevels) {
  PngSpec s;
  s.width = 4;
  s.height = 1;
  s.color = PngColor::Grey;
  s.bitDepth = 2;
  s.samples = {0, 1, 2, 3};
  Picture pic;
  ASSERT_TRUE(DecodePng(WritePng(s), &pic));
  EXPECT_EQ(pic.bitsPerPixel, 4);
  ASSERT_EQ(pic.palette.size(), 16u);
  EXPECT_EQ(pic.palette[0], 0x000000u);
  EXPECT_EQ(pic.palette[1], 0x555555u);
  EXPECT_EQ(pic.palette[2], 0xAAAAAAu);
  EXPECT_EQ(pic.palette[3], 0xFFFFFFu);
  // Two bits reach just entries 0 to 3; the remaining entries are black padding.
  EXPECT_EQ(pic.palette[4], 0x000000u);
  EXPECT_EQ(pic.pixels, (std::vector<uint32_t>{0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}));
}

TEST(PngDecode, ShortPaletteLeavesTheRestBlack) {
  PngSpec s;
  s.width = 4;
  s.height = 1;
  s.color = PngColor::Palette;
  s.bitDepth = 2;
  // Three entries for a depth that can address four, so sample 3 has no colour of its own. The
  // picture must still decode, with opaque black in that place.
  s.palette = {0x112233, 0x445566, 0x778899};
  s.samples = {0, 1, 2, 3};
  Picture pic;
  ASSERT_TRUE(DecodePng(WritePng(s), &pic));
  ASSERT_EQ(pic.palette.size(), 16u);
  EXPECT_EQ(pic.pixels, (std::vector<uint32_t>{0xFF112233, 0xFF445566, 0xFF778899, 0xFF000000}));
}

TEST(PngDecode, MarkedFileEqualsThePlainFile) {
  std::vector<uint32_t> expected;
  const std::vector<uint8_t> bytes = WritePng(MakePng({PngColor::Rgba, 8, false}, &expected));
  Picture pic;
  ASSERT_TRUE(DecodePng(WithMarker(bytes), &pic));
  EXPECT_EQ(pic.pixels, expected);
  // A BMP is no PNG, with or without the marker.
  EXPECT_FALSE(DecodePng(WriteBmp(DirectSpec(24, 16)), &pic));
  EXPECT_FALSE(DecodeBmp(bytes, &pic));
  EXPECT_FALSE(DecodeBmp(WithMarker(bytes), &pic));
}

TEST(PngDecode, TruncatedFilesFail) {
  // Chosen to cover whole-byte rows, interlaced 16-bit samples and several pixels packed into a
  // byte.
  for (const PngCase& c :
       {PngCase{PngColor::Rgb, 8, false}, PngCase{PngColor::GreyAlpha, 16, true}, PngCase{PngColor::Grey, 2, false}}) {
    SCOPED_TRACE(Describe(c));
    std::vector<uint32_t> expected;
    const std::vector<uint8_t> bytes = WritePng(MakePng(c, &expected));
    for (size_t n = 0; n < bytes.size(); ++n) {
      Picture pic;
      EXPECT_FALSE(DecodePng(bytes.data(), n, &pic)) << n;
    }
  }
}

TEST(PngDecode, DamagedFilesFailOrDecodeSafely) {
  Lcg rng{11};
  for (const PngCase& c : AllPngCases()) {
    std::vector<uint32_t> expected;
    const std::vector<uint8_t> clean = WritePng(MakePng(c, &expected));
    for (int round = 0; round < 40; ++round) {
      std::vector<uint8_t> bytes = clean;
      // The position starts after the 8-byte signature, so the damage lands in the chunks instead
      // of being turned away at once. The XOR value is 1 to 255 and never 0, so the byte really
      // changes.
      bytes[8 + size_t(rng.Next()) % (bytes.size() - 8)] ^= uint8_t(1 + rng.Next() % 255);
      Picture pic;
      if (DecodePng(bytes, &pic)) {
        EXPECT_EQ(pic.pixels.size(), size_t(pic.width) * size_t(pic.height));
      }
    }
  }
}

// The CRC-32 of PNG chunks, bit by bit.
uint32_t Crc32(const uint8_t* p, size_t n) {
  // Starting from all ones makes leading zero bytes count; the inversion at the end is also part
  // of the PNG definition.
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // Takes the lowest bit first, so the polynomial is in its bit-reversed form and the register
    // shifts right.
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// Rewrites the size in the IHDR chunk, with its CRC made right again.
std::vector<uint8_t> WithPngSize(std::vector<uint8_t> b, uint32_t w, uint32_t h) {
  // PNG numbers are big-endian. The width sits at 16, after the 8-byte signature and the chunk's
  // 4-byte length and 4-byte type; the height follows at 20.
  for (auto [at, v] : {std::pair<size_t, uint32_t>{16, w}, {20, h}}) {
    b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8), b[at + 3] = uint8_t(v);
  }
  // The checksum covers the chunk type and its 13 data bytes, 17 in all from offset 12, and is
  // stored right behind them at 29. With a stale one, a file could be refused for its checksum and
  // the size limits would go untested.
  const uint32_t crc = Crc32(b.data() + 12, 17);
  b[29] = uint8_t(crc >> 24), b[30] = uint8_t(crc >> 16), b[31] = uint8_t(crc >> 8), b[32] = uint8_t(crc);
  return b;
}

TEST(PngDecode, OversizedPicturesFail) {
  std::vector<uint32_t> expected;
  const std::vector<uint8_t> bytes = WritePng(MakePng({PngColor::Rgb, 8, false}, &expected));
  Picture pic;
  ASSERT_TRUE(DecodePng(WithPngSize(bytes, 11, 9), &pic));    // the rewrite itself is sound
  EXPECT_FALSE(DecodePng(WithPngSize(bytes, 11, 10), &pic));  // too little image data
  EXPECT_FALSE(DecodePng(WithPngSize(bytes, uint32_t(kMaxPictureSide) + 1, 9), &pic));
  // The largest side PNG permits. Times 9 it no longer fits in 32 bits, so the check must not rely
  // on a wrapped product.
  EXPECT_FALSE(DecodePng(WithPngSize(bytes, 9, 0x7FFFFFFF), &pic));
  // Both sides within the cap, the pixel count over it: 16384 x 4096 is
  // refused at its header, however well its rows would compress.
  EXPECT_FALSE(DecodePng(WithPngSize(bytes, 9000, 9000), &pic));
  EXPECT_FALSE(DecodePng(WithPngSize(bytes, 16384, 4096), &pic));
}

// ---- Conversion ----

TEST(PixelConversion, PackPixelTable) {
  struct Row {
    uint32_t argb;
    PixelLayout layout;
    uint32_t want;
  };
  // Channels are cut down, not rounded. In 0xFF08040F on 5-6-5, red 8 >> 3, green 4 >> 2 and blue
  // 15 >> 3 are each 1, giving 0x0821. One-bit alpha is the top bit of the alpha byte, so 0x80
  // sets it and 0x7F does not.
  const Row rows[] = {
      {0xFFFF0000, PixelLayout::Rgb565, 0xF800},       {0xFFFFFFFF, PixelLayout::Rgb565, 0xFFFF},
      {0xFF000700, PixelLayout::Rgb565, 0x0020},       {0xFF070000, PixelLayout::Rgb565, 0x0000},
      {0xFF08040F, PixelLayout::Rgb565, 0x0821},       {0xFF123456, PixelLayout::Xrgb8888, 0x00123456},
      {0x00000000, PixelLayout::Xrgb8888, 0},          {0xFFFF00FF, PixelLayout::Argb1555, 0xFC1F},
      {0x7FFF00FF, PixelLayout::Argb1555, 0x7C1F},     {0x80336699, PixelLayout::Argb1555, 0x9993},
      {0xFF336699, PixelLayout::Argb4444, 0xF369},     {0x1F0F1F2F, PixelLayout::Argb4444, 0x1012},
      {0x80123456, PixelLayout::Argb8888, 0x80123456},
  };
  for (const Row& r : rows) EXPECT_EQ(PackPixel(r.argb, r.layout), r.want) << std::hex << r.argb;
  EXPECT_EQ(PixelLayoutBytes(PixelLayout::Rgb565), 2);
  EXPECT_EQ(PixelLayoutBytes(PixelLayout::Argb4444), 2);
  EXPECT_EQ(PixelLayoutBytes(PixelLayout::Xrgb8888), 4);
}

// The channel's bits are repeated until 8 are filled: 16 in five bits is 10000, which becomes
// 10000100, or 132. Full scale thus reaches 255, and the top bits remain the original value, so a
// right shift recovers it. Channels wider than 8 bits are reduced instead.
TEST(PixelConversion, WideningReplicatesBits) {
  EXPECT_EQ(WidenChannel(31, 5), 255);
  EXPECT_EQ(WidenChannel(0, 5), 0);
  EXPECT_EQ(WidenChannel(1, 5), 8);
  EXPECT_EQ(WidenChannel(16, 5), 132);
  EXPECT_EQ(WidenChannel(63, 6), 255);
  EXPECT_EQ(WidenChannel(1, 6), 4);
  EXPECT_EQ(WidenChannel(1, 1), 255);
  EXPECT_EQ(WidenChannel(2, 2), 170);
  EXPECT_EQ(WidenChannel(0x3FF, 10), 255);
  // Going up and down again gives the channel back.
  for (uint32_t v = 0; v < 32; ++v) EXPECT_EQ(uint32_t(WidenChannel(v, 5)) >> 3, v);
  for (uint32_t v = 0; v < 64; ++v) EXPECT_EQ(uint32_t(WidenChannel(v, 6)) >> 2, v);
}

TEST(PixelConversion, RedBmpIsF800On565) {
  BmpSpec s;
  s.width = 1;
  s.height = 1;
  s.bitsPerPixel = 24;
  s.pixels = {0xFFFF0000};
  Picture pic;
  ASSERT_TRUE(DecodeBmp(WriteBmp(s), &pic));
  uint16_t px = 0;
  // One row of a picture one pixel wide fits in a single 16-bit variable.
  ConvertPictureRow(pic, 0, PixelLayout::Rgb565, &px);
  EXPECT_EQ(px, 0xF800);
  s.bitsPerPixel = 16;  // 5-5-5 red 31 widens to 255 and lands on 31 again
  ASSERT_TRUE(DecodeBmp(WriteBmp(s), &pic));
  ConvertPictureRow(pic, 0, PixelLayout::Rgb565, &px);
  EXPECT_EQ(px, 0xF800);
}

TEST(PixelConversion, SixteenBitFilesComeBackBitForBit) {
  // Every 5-6-5 value of a bitfield file converts back to itself, and every
  // 5-5-5 value of a plain 16-bit file to itself on 1-5-5-5 (alpha set).
  BmpSpec s;
  s.width = 256;
  s.height = 256;
  s.bitsPerPixel = 16;
  s.pixels.assign(size_t(256) * 256, 0);
  // The black picture serves as a container whose pixel data is overwritten below. Rows of 256
  // two-byte pixels take 512 bytes and need no padding, so value v lies at v * 2 from the start of
  // the pixels.
  std::vector<uint8_t> bytes = WriteBmp(s);
  const size_t off = size_t(LoadI32(bytes.data() + kOffBits));
  s.compression = BmpCompression::Bitfields;
  s.redMask = 0xF800, s.greenMask = 0x07E0, s.blueMask = 0x001F;
  std::vector<uint8_t> b565 = WriteBmp(s);
  // Read separately because the bitfield file also carries channel masks, which can move its pixel
  // data.
  const size_t off565 = size_t(LoadI32(b565.data() + kOffBits));
  for (uint32_t v = 0; v < 65536; ++v) {
    // A plain 16-bit file uses 15 bits for colour, so the top bit is left clear and each colour
    // occurs twice.
    StoreI16(bytes.data() + off + v * 2, int16_t(v & 0x7FFF));
    StoreI16(b565.data() + off565 + v * 2, int16_t(v));
  }
  Picture p555, p565;
  ASSERT_TRUE(DecodeBmp(bytes, &p555));
  ASSERT_TRUE(DecodeBmp(b565, &p565));
  std::vector<uint16_t> rows(size_t(256) * 256);
  // The pitch is in bytes: 256 pixels of 2 bytes.
  ConvertPicture(p565, PixelLayout::Rgb565, rows.data(), 512);
  std::vector<uint16_t> rows555(size_t(256) * 256);
  ConvertPicture(p555, PixelLayout::Argb1555, rows555.data(), 512);
  // File rows are bottom-up: file row r is picture row 255 - r.
  for (uint32_t v = 0; v < 65536; ++v) {
    // For v = 256, the first pixel of file row 1, this gives picture row 254 and position 65024.
    const size_t at = size_t(255 - v / 256) * 256 + v % 256;
    ASSERT_EQ(rows[at], v);
    // The file has no alpha, so its pixels are opaque and the 1-5-5-5 alpha bit is set.
    ASSERT_EQ(rows555[at], 0x8000 | (v & 0x7FFF));
  }
}

TEST(PixelConversion, RowsLandAtThePitch) {
  Picture pic;
  ASSERT_TRUE(DecodeBmp(WriteBmp(DirectSpec(24, 16)), &pic));
  // 52 bytes of pixels and 12 spare ones make a pitch of 64. A conversion that packed its rows
  // tightly would put row 1 in the wrong place.
  const size_t pitch = size_t(kW) * 4 + 12;
  // The fill value marks bytes that the conversion must not touch.
  std::vector<uint8_t> out(pitch * kH, 0xEE);
  ConvertPicture(pic, PixelLayout::Xrgb8888, out.data(), pitch);
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      uint32_t v;
      std::memcpy(&v, out.data() + size_t(y) * pitch + size_t(x) * 4, 4);
      // The unused top byte has to be written as 0, although the decoded pixel has alpha 0xFF.
      EXPECT_EQ(v, pic.At(x, y) & 0xFFFFFF);
    }
    // The gap after each row keeps its fill, the last row included, so a caller may have other
    // data there.
    for (size_t i = size_t(kW) * 4; i < pitch; ++i) EXPECT_EQ(out[size_t(y) * pitch + i], 0xEE);
  }
}

}  // namespace
