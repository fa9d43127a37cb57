/*
 * Exercises the table of drawable objects on a headless screen: pictures loaded from files or a
 * resource, blank objects, swapping, releasing, colour keys, texture sizing and reloading after
 * loss. Small specs built in memory are written as BMP or PNG into the test's temporary folder,
 * loaded by name, and checked pixel by pixel on the resulting surface. A successful load or
 * creation returns a slot number, which then indexes DrawObjectTable and the picture size tables;
 * a failure returns 0 and leaves its text in messages_. A screen has to be open before objects are
 * used, since plain surfaces take the back buffer's format and the first slots show the screen's
 * own surfaces.
 */
#include "draw/image_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "draw/image_fixture.h"
#include "platform/resources.h"
#include "support/image_writer.h"
#include "support/address_limit.h"
#include "system/memory_account.h"
#include "system/memory_reservation.h"

namespace {

// These are 0xRRGGBB picture colours. Colour keys further down are COLORREFs with red in the low
// byte, so 0x0000FF is blue here but red as a key.
constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kBlue = 0x0000FF, kBlack = 0;

// 9 x 5 indices into {red, white, blue, black}: top-left is red.
std::vector<uint8_t> Indices(int32_t colours) {
  // The step of 3 per column and 1 per row makes neighbours differ, so a shifted or flipped row
  // shows up. With 4 colours, row 0 begins 0, 3, 2, 1; with 2 colours it alternates 0, 1 and uses
  // red and white alone.
  std::vector<uint8_t> idx;
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 9; ++x) idx.push_back(uint8_t((x * 3 + y) % colours));
  return idx;
}

// The caller keeps colours within 2^bits: at 1 bit the palette is cut to red and white, so index 2
// or 3 would have no entry.
BmpSpec Palettised(int32_t bits, int32_t colours) {
  BmpSpec s;
  s.width = 9;
  s.height = 5;
  s.bitsPerPixel = bits;
  s.palette = {kRed, kWhite, kBlue, kBlack};
  // The palette gets exactly 2^bits entries: 2 at 1 bit, 16 at 4 bits, 256 at 8 bits, with black
  // filling those past the four named colours.
  s.palette.resize(size_t(1) << bits, 0);
  s.indices = Indices(colours);
  return s;
}

// The same picture as Palettised, with the colour stored in each pixel. The top byte is set to
// 0xFF, giving opaque 0xAARRGGBB values.
BmpSpec Direct(int32_t bits, int32_t colours) {
  BmpSpec s;
  s.width = 9;
  s.height = 5;
  s.bitsPerPixel = bits;
  const uint32_t pal[4] = {kRed, kWhite, kBlue, kBlack};
  for (uint8_t i : Indices(colours)) s.pixels.push_back(0xFF000000u | pal[i]);
  return s;
}

// The four-colour picture of Direct(24, 4) as separate samples in R, G, B order; red becomes 255,
// 0, 0. With alpha, a fourth sample of 255 keeps each pixel opaque, so the colours still compare
// equal to the BMP.
PngSpec RgbPng(bool alpha) {
  PngSpec p;
  p.width = 9;
  p.height = 5;
  p.color = alpha ? PngColor::Rgba : PngColor::Rgb;
  const uint32_t pal[4] = {kRed, kWhite, kBlue, kBlack};
  for (uint8_t i : Indices(4)) {
    p.samples.push_back(uint16_t(pal[i] >> 16 & 0xFF));
    p.samples.push_back(uint16_t(pal[i] >> 8 & 0xFF));
    p.samples.push_back(uint16_t(pal[i] & 0xFF));
    if (alpha) p.samples.push_back(255);
  }
  return p;
}

}  // namespace

// One picture is stored at seven depths and layouts, and the surfaces must agree. Two colours are
// the limit because the 1-bit file can hold no more, and red and white have channels of 0 or 255
// alone, so reducing them to 5 or 6 bits brings no rounding differences.
TEST_F(ImageTest, EveryBmpDepthGivesTheSameSurface) {
  for (int32_t bits : {16, 32}) {
    OpenScreen(bits);
    std::vector<std::pair<std::string, BmpSpec>> files;
    files.emplace_back("d1.bmp", Palettised(1, 2));
    files.emplace_back("d4.bmp", Palettised(4, 2));
    files.emplace_back("d8.bmp", Palettised(8, 2));
    files.emplace_back("d16.bmp", Direct(16, 2));
    BmpSpec b565 = Direct(16, 2);
    b565.compression = BmpCompression::Bitfields;
    // Five bits of red, six of green, five of blue. The d16 file above has no masks and so uses
    // the BMP default of five bits per channel.
    b565.redMask = 0xF800, b565.greenMask = 0x07E0, b565.blueMask = 0x001F;
    files.emplace_back("d565.bmp", b565);
    files.emplace_back("d24.bmp", Direct(24, 2));
    files.emplace_back("d32.bmp", Direct(32, 2));
    std::vector<int32_t> slots;
    for (auto& [name, spec] : files) {
      dir_.Write(name, WriteBmp(spec));
      // Starts at a value that is neither 0 nor 1, so the check below proves that the load wrote
      // the flag.
      int32_t alpha = 7;
      const int32_t slot = voDraw::LoadObject(name.c_str(), 2, &alpha);
      ASSERT_GE(slot, kFirstImageSlot) << name;
      EXPECT_EQ(alpha, 0) << name;  // the BMP path never reports alpha
      EXPECT_STREQ(DrawObjectTable[slot].name, name.c_str());
      EXPECT_EQ(DrawObjectTable[slot].width, 9);
      EXPECT_EQ(DrawObjectTable[slot].height, 5);
      EXPECT_EQ(DrawObjectTable[slot].reloadMode, 2);
      EXPECT_EQ(ImageWidthTable[slot], 9);
      EXPECT_EQ(ImageHeightTable[slot], 5);
      slots.push_back(slot);
    }
    EXPECT_EQ(slots.front(), kFirstImageSlot);
    const Surface* first = voDraw::ObjectSurface(slots.front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->format, BackBuffer->format);
    for (size_t i = 1; i < slots.size(); ++i)
      EXPECT_TRUE(SameSurfacePixels(first, voDraw::ObjectSurface(slots[i]))) << files[i].first;
    // Pixel (0, 0) has index 0, red, and pixel (1, 0) has index 3 % 2 = 1, white. At 16 bits red
    // fills the top five bits, 0xF800.
    EXPECT_EQ(GetSurfacePixel(first, 0, 0), bits == 16 ? 0xF800u : 0xFF0000u);  // (255, 0, 0)
    EXPECT_EQ(GetSurfacePixel(first, 1, 0), bits == 16 ? 0xFFFFu : 0xFFFFFFu);
    EXPECT_TRUE(messages_.shown().empty());
    // Closes this depth's screen before the next round opens one; the second round again expects
    // its first picture in kFirstImageSlot.
    FakeDisplay::Close();
  }
}

// Files wrapped by WithMarker and PNG files must decode to the pixels of the plain BMP. The
// comparison also covers the format, so loading with mode 1 and with mode 2 must give the same
// one.
TEST_F(ImageTest, MarkedFilesAndPngLoadLikeThePlainBmp) {
  OpenScreen(16);
  dir_.Write("plain.bmp", WriteBmp(Direct(24, 4)));
  dir_.Write("marked.bmp", WithMarker(WriteBmp(Direct(24, 4))));
  dir_.Write("rgb.png", WritePng(RgbPng(false)));
  dir_.Write("marked.png", WithMarker(WritePng(RgbPng(false))));
  dir_.Write("alpha.png", WritePng(RgbPng(true)));
  const int32_t plain = voDraw::LoadObject("plain.bmp", 2, nullptr);
  ASSERT_NE(plain, 0);
  struct Case {
    // alpha.png reports 1 although its alpha samples are all 255: the flag follows the presence of
    // the channel, not any transparent pixel.
    const char* name;
    int32_t alpha;
  } cases[] = {{"marked.bmp", 0}, {"rgb.png", 0}, {"marked.png", 0}, {"alpha.png", 1}};
  for (const Case& c : cases) {
    int32_t alpha = 5;
    const int32_t slot = voDraw::LoadObject(c.name, 1, &alpha);
    ASSERT_NE(slot, 0) << c.name;
    EXPECT_EQ(alpha, c.alpha) << c.name;
    EXPECT_TRUE(SameSurfacePixels(voDraw::ObjectSurface(plain), voDraw::ObjectSurface(slot))) << c.name;
    EXPECT_EQ(ImageWidthTable[slot], 9);
  }
  EXPECT_TRUE(messages_.shown().empty());
}

// Game names separate folders with a backslash, while the file is written with a forward slash;
// the loader has to bridge the two.
TEST_F(ImageTest, NamesInSubfoldersWithBackslashes) {
  OpenScreen(16);
  dir_.Write("img/pic.bmp", WriteBmp(Direct(24, 4)));
  EXPECT_NE(voDraw::LoadObject("img\\pic.bmp", 2, nullptr), 0);
  // A name with a ".." component reads no file, wherever it would lead.
  dir_.Write("top.bmp", WriteBmp(Direct(24, 4)));
  // top.bmp exists and would load by its plain name, so the refusal comes from the \"..\"
  // component. Comparing the whole message list also shows that the load before it reported
  // nothing.
  EXPECT_EQ(voDraw::LoadObject("img\\..\\top.bmp", 2, nullptr), 0);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"BMPファイルを読み込めません。:img\\..\\top.bmp:code:0"});
}

// The temporary folder holds no file of this name, so the picture has to come from the built-in
// resource. Its size is the cell size times the columns and rows of the font sheet.
TEST_F(ImageTest, TheSystemFontResourceLoadsByName) {
  OpenScreen(16);
  const int32_t slot = voDraw::LoadObject("SYSFONT", 2, nullptr);
  ASSERT_NE(slot, 0);
  EXPECT_EQ(DrawObjectTable[slot].width, kSysFontCell * kSysFontColumns);
  EXPECT_EQ(DrawObjectTable[slot].height, kSysFontCell * kSysFontRows);
  EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(ImageTest, NameLengthLimit) {
  OpenScreen(16);
  // 26 letters plus the 4 of \".bmp\" make 30 bytes, the longest name accepted. The 31-byte file
  // also exists, so its refusal is due to length alone.
  const std::string thirty = std::string(26, 'a') + ".bmp";
  ASSERT_EQ(thirty.size(), 30u);
  dir_.Write(thirty, WriteBmp(Direct(24, 4)));
  EXPECT_NE(voDraw::LoadObject(thirty.c_str(), 2, nullptr), 0);
  const std::string thirtyOne = "b" + thirty;
  dir_.Write(thirtyOne, WriteBmp(Direct(24, 4)));
  EXPECT_EQ(voDraw::LoadObject(thirtyOne.c_str(), 2, nullptr), 0);
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0], "ファイル名またはリソース名が長すぎます。:" + thirtyOne);
  EXPECT_EQ(DrawObjectTable[kFirstImageSlot + 1].name[0], '\0');  // nothing claimed
  messages_.Clear();
  // The length has to be checked before the old surface is let go; otherwise a refused swap would
  // empty the slot. Its message, unlike the one from LoadObject, does not carry the name.
  EXPECT_EQ(voDraw::SwapObject(thirtyOne.c_str(), kFirstImageSlot, 2), 0);
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0], "ファイル名またはリソース名が長すぎます");
  EXPECT_NE(voDraw::ObjectSurface(kFirstImageSlot), nullptr);  // the slot is untouched
}

// Alternates between a file that is too short to be a BMP and one that does not exist. Round 0 is
// the broken file and round 1499 the missing one, which is why they are the first and last
// messages.
TEST_F(ImageTest, FailedLoadsGiveTheirSlotBack) {
  OpenScreen(16);
  dir_.Write("broken.bmp", {'B', 'M', 1, 2, 3});
  for (int32_t i = 0; i < 1500; ++i) ASSERT_EQ(voDraw::LoadObject(i % 2 ? "missing.bmp" : "broken.bmp", 2, nullptr), 0);
  EXPECT_EQ(messages_.texts().front(), "BMPファイルを読み込めません。:broken.bmp:code:0");
  EXPECT_EQ(messages_.texts().back(), "BMPファイルを読み込めません。:missing.bmp:code:0");
  // A name from game data is CP932 ("敵.bmp"); the message shows it in UTF-8.
  EXPECT_EQ(voDraw::LoadObject("\x93\x47.bmp", 2, nullptr), 0);
  EXPECT_EQ(messages_.texts().back(), "BMPファイルを読み込めません。:敵.bmp:code:0");
  dir_.Write("good.bmp", WriteBmp(Direct(24, 4)));
  // Had the failures kept their slots, the first image slot would be taken by now.
  EXPECT_EQ(voDraw::LoadObject("good.bmp", 2, nullptr), kFirstImageSlot);
}

TEST_F(ImageTest, AFullTableRefusesAndReleaseFreesASlot) {
  OpenScreen(16);
  // Creation takes the lowest free slot, so filling the table yields consecutive numbers up to
  // kDrawObjectCount - 1.
  for (int32_t slot = kFirstImageSlot; slot < kDrawObjectCount; ++slot) ASSERT_EQ(voDraw::CreateObject(2, 2, 1), slot);
  dir_.Write("good.bmp", WriteBmp(Direct(24, 4)));
  EXPECT_EQ(voDraw::LoadObject("good.bmp", 2, nullptr), 0);
  EXPECT_EQ(voDraw::CreateObject(2, 2, 2), 0);
  ASSERT_EQ(messages_.texts().size(), 2u);
  EXPECT_EQ(messages_.texts()[0], "オブジェクト数が多過ぎます");
  EXPECT_EQ(messages_.texts()[1], "オブジェクト数が多過ぎます");
  voDraw::ReleaseObject(500);
  EXPECT_EQ(voDraw::ObjectSurface(500), nullptr);
  EXPECT_EQ(DrawObjectTable[500].name[0], '\0');
  EXPECT_EQ(DrawObjectTable[500].width, 0);
  // Slot 500 is the only free one, so the next load must land there.
  EXPECT_EQ(voDraw::LoadObject("good.bmp", 2, nullptr), 500);
}

// The surfaces of all objects share one memory bound: past it a picture gets
// its image message instead of memory, and a released object makes room.
TEST_F(ImageTest, SurfaceMemoryOfAllObjectsIsBounded) {
  OpenScreen(32);
  const int64_t each = int64_t(4096) * 4096 * 4;  // 64 MB
  // The limit of 16 ends the loop if no bound applies. In that case no creation fails, and the
  // check for exactly one message does not hold.
  int32_t made = 0;
  while (made < 16 && voDraw::CreateObject(4096, 4096, 1) != 0) ++made;
  // Integer division counts the whole 64 MB surfaces that fit under the pictures' bound; the next
  // one is refused with the single message expected below.
  EXPECT_EQ(made, kMemoryBounds[static_cast<int32_t>(MemoryKind::Pictures)] / each);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"スプライトを作成できません"});
  BmpSpec big = Direct(24, 4);
  // The pixels of Direct are replaced as a whole, so the size and the pixel count must change
  // together. On the 32-bit screen this picture needs 64 MB, as much as one blank object.
  big.width = 4096;
  big.height = 4096;
  big.pixels.assign(size_t(4096) * 4096, 0x123456);
  dir_.Write("big.bmp", WriteBmp(big));
  EXPECT_EQ(voDraw::LoadObject("big.bmp", 1, nullptr), 0);
  EXPECT_EQ(messages_.texts().back(), "BMPファイルを読み込めません。:big.bmp:code:0");
  voDraw::ReleaseObject(kFirstImageSlot);
  EXPECT_EQ(voDraw::LoadObject("big.bmp", 1, nullptr), kFirstImageSlot);
}

// The account holds what the slots' surfaces hold. When the memory cannot be
// had, or other kinds fill the bound of all together, a picture gets its
// image message and the account is left as it was.
TEST_F(ImageTest, SurfacesAreCountedAndMemoryThatCannotBeHadGivesTheImageMessage) {
  OpenScreen(32);
  dir_.Write("good.bmp", WriteBmp(Direct(24, 4)));
  const int32_t blank = voDraw::CreateObject(10, 10, 1);
  ASSERT_NE(blank, 0);
  EXPECT_EQ(MemoryInUse(MemoryKind::Pictures), 10 * 10 * 4);
  const int32_t loaded = voDraw::LoadObject("good.bmp", 1, nullptr);
  ASSERT_NE(loaded, 0);
  const int64_t both = MemoryInUse(MemoryKind::Pictures);
  // The blank object accounts for 10 * 10 * 4 = 400 bytes; the loaded one adds exactly the size of
  // its pixel store.
  EXPECT_EQ(both, 400 + static_cast<int64_t>(voDraw::ObjectSurface(loaded)->pixels.size()));

  // While the failure is forced, both the blank and the file path have to refuse and return
  // whatever they reserved. It is switched off before the next part, which tests a refusal by the
  // bound instead.
  ForceAllocationFailure(MemoryKind::Pictures, true);
  EXPECT_EQ(voDraw::CreateObject(10, 10, 1), 0);
  EXPECT_EQ(voDraw::LoadObject("good.bmp", 1, nullptr), 0);
  ForceAllocationFailure(MemoryKind::Pictures, false);
  EXPECT_EQ(MemoryInUse(MemoryKind::Pictures), both);
  // The other kinds fill the bound of all together but for 16 MB.
  for (int32_t k = 0; k < kMemoryKindCount; ++k) {
    if (k == static_cast<int32_t>(MemoryKind::Pictures)) continue;
    // What may still be reserved while leaving 16 MB free. Each kind takes the smaller of this and
    // its own bound, and the clamp to 0 covers kinds reached after the room is used up.
    const int64_t room = kMemoryTotalBound - (int64_t{16} << 20) - MemoryInUseTotal();
    ASSERT_TRUE(ReserveMemory(static_cast<MemoryKind>(k), std::max<int64_t>(0, std::min(kMemoryBounds[k], room))));
  }
  // Confirms that the other kinds' bounds were large enough to fill the total. The object below
  // needs 4096 * 2048 * 4 = 32 MB, more than what is left.
  ASSERT_LT(kMemoryTotalBound - MemoryInUseTotal(), int64_t{32} << 20);
  EXPECT_EQ(voDraw::CreateObject(4096, 2048, 1), 0) << "the bound of all kinds refuses";
  EXPECT_EQ(MemoryInUse(MemoryKind::Pictures), both);
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"スプライトを作成できません", "BMPファイルを読み込めません。:good.bmp:code:0",
                                                          "スプライトを作成できません"}));
  voDraw::ReleaseObject(blank);
  voDraw::ReleaseObject(loaded);
  EXPECT_EQ(MemoryInUse(MemoryKind::Pictures), 0);
}

// The object needs 64 MB under a limit of 16 MB. The callback answers 0 only if creation was
// refused, the one image message appeared and no picture memory stayed on the account.
TEST_F(ImageTest, UnderAnAddressLimitALargeObjectGivesTheImageMessage) {
  if (!kAddressLimitWorks) GTEST_SKIP() << "the sanitizers reserve the address space";
  OpenScreen(32);
  const int code = RunUnderAddressLimit(int64_t{16} << 20, [&] {
    return voDraw::CreateObject(4096, 4096, 1) == 0 &&
                   messages_.texts() == std::vector<std::string>{"スプライトを作成できません"} &&
                   MemoryInUse(MemoryKind::Pictures) == 0
               ? 0
               : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(ImageTest, BlankObjectsAndReleasingFreeSlots) {
  OpenScreen(32);
  // Green has the same value as 0xRRGGBB and as a COLORREF, so the table field and the 32-bit
  // surface key are expected to be equal.
  DefaultColorKey = 0x00FF00;  // green
  const int32_t slot = voDraw::CreateObject(30, 20, 1);
  ASSERT_EQ(slot, kFirstImageSlot);
  EXPECT_STREQ(DrawObjectTable[slot].name, "*");
  EXPECT_EQ(DrawObjectTable[slot].colorKey, 0x00FF00);
  EXPECT_EQ(voDraw::ObjectSurface(slot)->colorKey, 0x00FF00u);
  EXPECT_EQ(ImageWidthTable[slot], 0);  // blank objects leave the picture sizes alone
  voDraw::ReleaseObject(slot + 1);  // a free slot: nothing happens
  voDraw::ReleaseObject(-1);
  voDraw::ReleaseObject(kDrawObjectCount);
  voDraw::ReleaseObject(0);  // internal slots belong to the screen
  EXPECT_EQ(voDraw::ObjectSurface(0), InternalSurfaces[0]);
  EXPECT_EQ(voDraw::CreateObject(0, 5, 2), 0);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"スプライトを作成できません"});
  EXPECT_EQ(voDraw::CreateObject(3, 3, 2), slot + 1);  // the failed blank object took no slot
}

// The first slots mirror the screen's own surfaces by pointer, name and size. Image slots without
// an object, and indexes outside the table, give null.
TEST_F(ImageTest, InternalSlotsShowTheScreensSurfaces) {
  OpenScreen(16, 40, 30);
  for (int32_t i = 0; i < kInternalSurfaces; ++i) {
    EXPECT_EQ(voDraw::ObjectSurface(i), InternalSurfaces[i]);
    EXPECT_STREQ(DrawObjectTable[i].name, InternalSurfaceNames[i]);
    EXPECT_EQ(DrawObjectTable[i].width, 40);
  }
  EXPECT_EQ(voDraw::ObjectSurface(kFirstImageSlot), nullptr);
  EXPECT_EQ(voDraw::ObjectSurface(-3), nullptr);
  EXPECT_EQ(voDraw::ObjectSurface(kDrawObjectCount), nullptr);
  EXPECT_EQ(voDraw::CreateObject(4, 4, 2), kFirstImageSlot);
}

// Mode 3 objects are textures and follow TextureSurfaceRules, here powers of two and square. 100 x
// 60 rounds up to 128 x 64 and then becomes 128 x 128, while the picture size tables keep 100 x
// 60. Modes 1 and 2 ignore the rules.
TEST_F(ImageTest, TextureRulesShapeModeThreeOnly) {
  OpenScreen(16);
  TextureSurfaceRules = {1, 1, 1, 2048, 1, 2048, 0, SurfaceFormat::None};
  BmpSpec big;
  big.width = 100;
  big.height = 60;
  big.bitsPerPixel = 24;
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 100; ++x) big.pixels.push_back(x >= 50 ? 0xFFFFFFFFu : 0xFF000000u);
  dir_.Write("big.bmp", WriteBmp(big));
  const int32_t tex = voDraw::LoadObject("big.bmp", 3, nullptr);
  ASSERT_NE(tex, 0);
  EXPECT_EQ(DrawObjectTable[tex].width, 128);
  EXPECT_EQ(DrawObjectTable[tex].height, 128);
  EXPECT_EQ(ImageWidthTable[tex], 100);
  EXPECT_EQ(ImageHeightTable[tex], 60);
  const Surface* s = voDraw::ObjectSurface(tex);
  // Column 63 of 128 maps to source column 63 * 100 / 128 = 49, still black, and column 65 maps to
  // 50, the first white one. Row 127 lies beyond the picture's 60 rows and is filled only because
  // of the stretch.
  EXPECT_EQ(GetSurfacePixel(s, 63, 127), 0u);  // the picture is stretched over the texture
  EXPECT_EQ(GetSurfacePixel(s, 65, 127), 0xFFFFu);
  const int32_t plain = voDraw::LoadObject("big.bmp", 2, nullptr);
  EXPECT_EQ(DrawObjectTable[plain].width, 100);
  EXPECT_EQ(voDraw::ObjectSurface(voDraw::CreateObject(100, 60, 1))->width, 100);
  // 5 x 300 rounds up to 8 x 512, and the square rule raises the width to 512.
  const int32_t blankTex = voDraw::CreateObject(5, 300, 3);
  EXPECT_EQ(DrawObjectTable[blankTex].width, 512);
  EXPECT_EQ(DrawObjectTable[blankTex].height, 512);

  // The rules list power of two, square, least and greatest width, least and greatest height, then
  // the texture format. In the second case 100 rounds up to 128 and is cut to 64, while 2 is
  // raised to the least height of 8.
  struct Case {
    TextureRules rules;
    int32_t w, h, wantW, wantH;
  } cases[] = {
      {{1, 0, 1, 2048, 1, 2048, 0, SurfaceFormat::None}, 1, 3, 1, 4},
      {{1, 0, 16, 64, 8, 64, 0, SurfaceFormat::None}, 100, 2, 64, 8},
      {{0, 1, 1, 2048, 1, 2048, 0, SurfaceFormat::None}, 10, 3, 10, 10},
      {{0, 0, 1, 2048, 1, 2048, 0, SurfaceFormat::None}, 10, 3, 10, 3},
  };
  for (const Case& c : cases) {
    int32_t w = c.w, h = c.h;
    ApplyTextureSizeRules(c.rules, &w, &h);
    EXPECT_EQ(w, c.wantW);
    EXPECT_EQ(h, c.wantH);
  }
}

// The chosen format applies to mode 3 alone; the same file in mode 2 keeps the 16-bit screen's
// format. In Argb4444 the digits of 0xFF00 are alpha F, red F, green 0, blue 0.
TEST_F(ImageTest, TexturesTakeTheChosenTextureFormat) {
  OpenScreen(16);
  TextureSurfaceRules.useTextureFormat = 1;
  TextureSurfaceRules.textureFormat = SurfaceFormat::Argb4444;
  dir_.Write("a.png", WritePng(RgbPng(true)));
  int32_t alpha = 0;
  const int32_t tex = voDraw::LoadObject("a.png", 3, &alpha);
  EXPECT_EQ(alpha, 1);
  const Surface* s = voDraw::ObjectSurface(tex);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->format, SurfaceFormat::Argb4444);
  EXPECT_EQ(GetSurfacePixel(s, 0, 0), 0xFF00u);  // opaque red
  EXPECT_EQ(voDraw::ObjectSurface(voDraw::LoadObject("a.png", 2, nullptr))->format, SurfaceFormat::Rgb565);
}

// A key exists twice: the table holds the COLORREF, or -1 for \"the top-left pixel\", and the
// surface holds the matching value in its own format. Both must change together, because a reload
// sets the surface key from the table.
TEST_F(ImageTest, ColourKeys) {
  OpenScreen(16);
  dir_.Write("k.bmp", WriteBmp(Direct(24, 4)));  // top-left red
  dir_.Write("k.png", WritePng(RgbPng(false)));
  voDraw::SetDefaultColorKey(-1);
  for (const char* name : {"k.bmp", "k.png"}) {
    const int32_t slot = voDraw::LoadObject(name, 2, nullptr);
    EXPECT_EQ(DrawObjectTable[slot].colorKey, -1);
    EXPECT_EQ(voDraw::ObjectSurface(slot)->colorKey, 0xF800u) << name;  // its own top-left pixel
  }
  voDraw::SetDefaultColorKey(0);
  const int32_t slot = voDraw::LoadObject("k.bmp", 2, nullptr);
  Surface* s = voDraw::ObjectSurface(slot);
  EXPECT_EQ(s->colorKey, 0u);
  voDraw::SetObjectColorKey(slot, 0x00FF00);  // COLORREF green
  EXPECT_EQ(DrawObjectTable[slot].colorKey, 0x00FF00);
  // Green fills the six middle bits of a 565 pixel, 0x07E0. The red and blue keys below show the
  // COLORREF byte order: 0x0000FF gives 0xF800 and 0xFF0000 gives 0x001F.
  EXPECT_EQ(s->colorKey, 0x07E0u);
  EXPECT_EQ(GetSurfacePixel(s, 0, 0), 0xF800u);  // the probe pixel was put back
  voDraw::SetObjectColorKey(slot, 0x0000FF);  // COLORREF red
  EXPECT_EQ(s->colorKey, 0xF800u);
  voDraw::SetObjectColorKey(slot, 0xFF0000);  // COLORREF blue
  EXPECT_EQ(s->colorKey, 0x001Fu);
  voDraw::SetObjectColorKeyTopLeft(slot);
  EXPECT_EQ(DrawObjectTable[slot].colorKey, -1);
  EXPECT_EQ(s->colorKey, 0xF800u);
  EXPECT_EQ(voDraw::MatchColor(nullptr, 0), 0xFFFFFFFFu);
  voDraw::SetObjectColorKey(9999, 0);  // out of range: nothing
  voDraw::SetObjectColorKey(slot + 50, 0);  // no surface: only the field
}

TEST_F(ImageTest, LostSurfacesAreReloaded) {
  OpenScreen(16);
  dir_.Write("pic.bmp", WriteBmp(Direct(24, 4)));
  const int32_t pic = voDraw::LoadObject("pic.bmp", 1, nullptr);
  voDraw::SetObjectColorKey(pic, 0x00FFFFFF);  // white
  const int32_t blank = voDraw::CreateObject(8, 8, 2);
  FillSurface(voDraw::ObjectSurface(blank), nullptr, 0x1234);
  // A second copy that is never marked lost, to compare the reloaded pixels with.
  const int32_t reference = voDraw::LoadObject("pic.bmp", 2, nullptr);
  MarkSurfaceLost(voDraw::ObjectSurface(pic));
  MarkSurfaceLost(voDraw::ObjectSurface(blank));
  // Makes the default differ from the slot's white key, so a reload that used the default would
  // give key 0 instead of 0xFFFF.
  voDraw::SetDefaultColorKey(0);
  voDraw::RestoreSurfaces();
  // The surface is looked up again rather than kept from before, since a restore may replace it
  // or, as the last part shows, leave the slot with none.
  const Surface* reloaded = voDraw::ObjectSurface(pic);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_FALSE(reloaded->lost);
  EXPECT_TRUE(SameSurfacePixels(reloaded, voDraw::ObjectSurface(reference)));
  EXPECT_EQ(reloaded->colorKey, 0xFFFFu);  // the slot's own key came back
  EXPECT_EQ(DrawObjectTable[pic].colorKey, 0x00FFFFFF);
  EXPECT_EQ(DefaultColorKey, 0x00FFFFFF);  // left at the last reloaded slot's key
  EXPECT_STREQ(DrawObjectTable[pic].name, "pic.bmp");
  const Surface* b = voDraw::ObjectSurface(blank);
  EXPECT_FALSE(b->lost);
  EXPECT_EQ(GetSurfacePixel(b, 3, 3), 0u);  // a blank object's content is gone

  // A picture that went missing: the slot keeps its name without surface
  // until it is released.
  MarkSurfaceLost(voDraw::ObjectSurface(pic));
  std::filesystem::remove(dir_ / "pic.bmp");
  voDraw::RestoreSurfaces();
  EXPECT_EQ(voDraw::ObjectSurface(pic), nullptr);
  EXPECT_STREQ(DrawObjectTable[pic].name, "pic.bmp");
  EXPECT_EQ(messages_.texts().back(), "BMPファイルを読み込めません。:pic.bmp:code:0");
  // Releasing has to clear the name even though the slot has no surface any more; otherwise the
  // slot would stay taken.
  voDraw::ReleaseObject(pic);
  EXPECT_EQ(DrawObjectTable[pic].name[0], '\0');
}

TEST_F(ImageTest, SwapObjectReplacesTheSurface) {
  OpenScreen(16);
  dir_.Write("a.bmp", WriteBmp(Direct(24, 4)));
  BmpSpec other = Direct(24, 4);
  other.width = 3;
  other.height = 9;
  // Cuts the 45 pixels of Direct to the 27 of a 3 x 9 picture. The last one, index 26, came from
  // column 8 of row 2 in the nine-wide pattern: (8 * 3 + 2) % 4 = 2, blue, which is the 0x001F
  // expected at (2, 8).
  other.pixels.resize(27, 0xFF0000FF);
  dir_.Write("b.bmp", WriteBmp(other));
  const int32_t slot = voDraw::LoadObject("a.bmp", 2, nullptr);
  // A swap returns 1 rather than a slot number, and the slot keeps its index while name, size and
  // surface all change.
  EXPECT_EQ(voDraw::SwapObject("b.bmp", slot, 2), 1);
  EXPECT_STREQ(DrawObjectTable[slot].name, "b.bmp");
  EXPECT_EQ(DrawObjectTable[slot].width, 3);
  EXPECT_EQ(DrawObjectTable[slot].height, 9);
  EXPECT_EQ(GetSurfacePixel(voDraw::ObjectSurface(slot), 2, 8), 0x001Fu);
  EXPECT_EQ(voDraw::SwapObject("b.bmp", 2, 2), 0);  // never into the screen's slots
  EXPECT_EQ(voDraw::ObjectSurface(2), InternalSurfaces[2]);
}
