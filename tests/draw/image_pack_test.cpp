/*
 * Builds small picture packs in memory and checks how pictures are looked up in them and loaded
 * into object slots. A pack is a plain run of records with no count or index, so finding a name
 * means stepping over each record before it. The tests either write the bytes to a file named by
 * the global PackFilePath and call SwapPack, or hand them straight to ParsePack. Success returns
 * the slot number; failure returns 0 and adds one text to messages_. A screen is opened first in
 * each test, as the loaded surface takes the back buffer's format.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>

#include "draw/image_fixture.h"

namespace {

struct PackPicture {
  std::string name;
  uint16_t width, height;
  std::vector<uint16_t> pixels;  // X1R5G5B5
};

// Low byte first: 0x7C00 is stored as 00 7C, whatever the byte order of the machine.
void Append16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// One record is width, height, name, a zero byte, then the pixels row by row. {"A", 1, 1,
// {kPackRed}} gives the 8 bytes 01 00 01 00 41 00 00 7C. The pixel count is not checked against
// width x height, so a caller who wants a well-formed record must make them agree.
std::vector<uint8_t> WritePack(const std::vector<PackPicture>& pictures) {
  std::vector<uint8_t> out;
  for (const PackPicture& p : pictures) {
    Append16(out, p.width);
    Append16(out, p.height);
    out.insert(out.end(), p.name.begin(), p.name.end());
    out.push_back(0);
    for (uint16_t px : p.pixels) Append16(out, px);
  }
  return out;
}

constexpr uint16_t kPackRed = 31 << 10, kPackGreen = 31 << 5, kPackBlue = 31, kPackGrey = 16 << 10 | 16 << 5 | 16;

class PackTest : public ImageTest {
 protected:
  // HERO.BMP comes second on purpose: the reader has to step over OTHER's 4 + 6 + 6 = 16 bytes to
  // reach it.
  void WriteTestPack() {
    PackPicture other{"OTHER", 3, 1, {kPackBlue, kPackBlue, kPackBlue}};
    PackPicture hero{"HERO.BMP", 2, 2, {kPackRed, kPackGreen, kPackBlue, kPackGrey}};
    dir_.Write("pics.pak", WritePack({other, hero}));
    PackFilePath = (dir_ / "pics.pak").string();
  }
};

}  // namespace

// Relies on PackFilePath being empty at the start, so a path set by one test must not last into
// the next.
TEST_F(PackTest, WithoutAPathNoPackIsRead) {
  OpenScreen(16);
  const int32_t slot = voDraw::CreateObject(2, 2, 2);
  EXPECT_EQ(voDraw::SwapPack("hero.bmp", slot, 2), 0);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"パックファイル名が指定されていません"});
  EXPECT_NE(voDraw::ObjectSurface(slot), nullptr);  // the slot is untouched
}

TEST_F(PackTest, PicturesAreFoundByUpperCaseNameAndConverted) {
  for (int32_t bits : {16, 32}) {
    OpenScreen(bits);
    WriteTestPack();
    voDraw::SetDefaultColorKey(0x0000FF);  // red
    // The slot starts at 9 x 9, so the later size of 2 x 2 can only come from the picture.
    const int32_t slot = voDraw::CreateObject(9, 9, 2);
    EXPECT_EQ(voDraw::SwapPack("hero.bmp", slot, 2), slot);
    EXPECT_TRUE(messages_.shown().empty());
    const DrawObject& o = DrawObjectTable[slot];
    EXPECT_STREQ(o.name, "HERO.BMP");
    EXPECT_EQ(o.fromPack, 1);
    EXPECT_EQ(o.width, 2);
    EXPECT_EQ(o.height, 2);
    const Surface* s = voDraw::ObjectSurface(slot);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->format, BackBuffer->format);
    // Each 5-bit value lands at the top of the surface's channel.
    const uint32_t want16[4] = {0xF800, 0x07C0, 0x001F, 0x8410};
    // No bit replication here: red 31 becomes 31 << 3 = 0xF8, not 0xFF. In 5-6-5, green 31 becomes
    // 62 of 63, hence 0x07C0 and not 0x07E0.
    const uint32_t want32[4] = {0xF80000, 0x00F800, 0x0000F8, 0x808080};
    for (int32_t i = 0; i < 4; ++i)
      EXPECT_EQ(GetSurfacePixel(s, i % 2, i / 2), bits == 16 ? want16[i] : want32[i]) << i;
    // The default key is given as 0x00BBGGRR. The surface holds it converted to its own format,
    // while the table entry below keeps the colour as it was given.
    EXPECT_EQ(s->colorKey, bits == 16 ? 0xF800u : 0xFF0000u);
    EXPECT_EQ(o.colorKey, 0x0000FF);
    // A lost pack picture is read again from the pack.
    MarkSurfaceLost(voDraw::ObjectSurface(slot));
    voDraw::RestoreSurfaces();
    // The surface is looked up again instead of reusing s, so the check holds even if restoring
    // made a new one.
    EXPECT_EQ(GetSurfacePixel(voDraw::ObjectSurface(slot), 0, 0), bits == 16 ? want16[0] : want32[0]);
    EXPECT_EQ(DrawObjectTable[slot].fromPack, 1);
    FakeDisplay::Close();
  }
}

TEST_F(PackTest, TexturesAreStretchedOverTheirSize) {
  OpenScreen(16);
  WriteTestPack();
  TextureSurfaceRules = {1, 1, 8, 2048, 8, 2048, 0, SurfaceFormat::None};
  const int32_t slot = voDraw::CreateObject(1, 1, 2);
  EXPECT_EQ(voDraw::SwapPack("HERO.BMP", slot, 3), slot);
  const Surface* s = voDraw::ObjectSurface(slot);
  EXPECT_EQ(s->width, 8);
  // Two picture pixels spread over 8 surface pixels, so each covers a 4 x 4 block: (3, 3) is the
  // last of the red block and (4, 4) the first of the grey one.
  EXPECT_EQ(GetSurfacePixel(s, 3, 3), 0xF800u);
  EXPECT_EQ(GetSurfacePixel(s, 4, 4), 0x8410u);
  EXPECT_EQ(DrawObjectTable[slot].width, 2);  // the picture's size
}

TEST_F(PackTest, MissingNamesBrokenRecordsAndBadArguments) {
  OpenScreen(16);
  // A record whose name runs past 31 bytes matches no name and is read past.
  std::vector<uint8_t> bytes = WritePack({{"A", 1, 1, {kPackRed}}, {std::string(40, 'X'), 1, 1, {kPackRed}}});
  // HERO stands behind the record with the long name, so finding it proves that both that name and
  // its pixel were skipped by the right length.
  const std::vector<uint8_t> hero = WritePack({{"HERO", 1, 1, {kPackRed}}});
  bytes.insert(bytes.end(), hero.begin(), hero.end());
  dir_.Write("broken.pak", bytes);
  PackFilePath = (dir_ / "broken.pak").string();
  const int32_t slot = voDraw::CreateObject(2, 2, 2);
  EXPECT_EQ(voDraw::SwapPack("a", slot, 2), slot);
  EXPECT_EQ(voDraw::SwapPack("hero", slot, 2), slot);
  EXPECT_EQ(voDraw::SwapPack("nothing", slot, 2), 0);
  // Truncated pixels.
  std::vector<uint8_t> cut = WritePack({{"CUT", 4, 4, std::vector<uint16_t>(16, kPackRed)}});
  // The record claims 16 pixels, 32 bytes, and 29 remain: the cut falls in the middle of a pixel.
  cut.erase(cut.end() - 3, cut.end());
  dir_.Write("cut.pak", cut);
  PackFilePath = (dir_ / "cut.pak").string();
  EXPECT_EQ(voDraw::SwapPack("cut", slot, 2), 0);
  EXPECT_EQ(voDraw::SwapPack("cut", 1, 2), 0);  // never into the screen's slots
  EXPECT_EQ(voDraw::ObjectSurface(1), InternalSurfaces[1]);
  // 31 characters are already too many, and the complaint is about the length, not about reading
  // the file.
  EXPECT_EQ(voDraw::SwapPack(std::string(31, 'n').c_str(), slot, 2), 0);
  // One text for each failed call, in call order: "nothing", "cut", "cut" into slot 1, and the
  // long name. The two successful loads add none.
  const std::vector<std::string> want = {"BMPファイルを読み込めません", "BMPファイルを読み込めません",
                                         "BMPファイルを読み込めません", "ファイル名またはリソース名が長すぎます"};
  EXPECT_EQ(messages_.texts(), want);
}

TEST_F(PackTest, ARecordLargerThanTheFileIsCheckedBeforeAnythingIsMadeForIt) {
  OpenScreen(16);
  const int32_t slot = voDraw::CreateObject(2, 2, 2);
  const Surface* before = voDraw::ObjectSurface(slot);
  // 30000 x 30000 pixels claimed, a few bytes present; a record behind it
  // lies inside the claimed pixels and is never reached.
  std::vector<uint8_t> bytes = WritePack({{"BIG", 1, 1, {kPackRed}}});
  // Bytes 0 and 1 hold the width, 2 and 3 the height, low byte first: 30000 is 0x7530, so 0x30
  // then 0x75.
  bytes[0] = bytes[2] = 30000 & 255;
  bytes[1] = bytes[3] = 30000 >> 8;
  const std::vector<uint8_t> hero = WritePack({{"HERO", 1, 1, {kPackRed}}});
  bytes.insert(bytes.end(), hero.begin(), hero.end());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is the peak of the whole process and never falls, so the difference also shows a
  // large buffer that was filled and freed again.
  const long peakBefore = usage.ru_maxrss;
  EXPECT_EQ(voDraw::ParsePack(bytes.data(), bytes.size(), "big", slot, 2), 0);
  EXPECT_EQ(voDraw::ParsePack(bytes.data(), bytes.size(), "hero", slot, 2), 0);
  dir_.Write("big.pak", bytes);
  PackFilePath = (dir_ / "big.pak").string();
  EXPECT_EQ(voDraw::SwapPack("big", slot, 2), 0);
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - peakBefore, 256 * 1024) << "KiB of peak memory";  // 30000 x 30000 x 2 is 1.7 GiB
  EXPECT_EQ(messages_.texts(), std::vector<std::string>(3, "BMPファイルを読み込めません"));
  EXPECT_EQ(voDraw::ObjectSurface(slot), before);  // the slot is untouched
}

TEST_F(PackTest, ParsersTakeAnyBytes) {
  OpenScreen(16);
  const int32_t slot = voDraw::CreateObject(2, 2, 2);
  const std::vector<uint8_t> one = WritePack({{"ONE", 1, 1, {kPackRed}}});
  // Each case ends the data at a later stage of the record: before it, in the height, in the name
  // and in the last pixel. The empty vector's data() may be null, so a null pointer with size 0
  // has to be accepted as well.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"size cut", {1, 0, 1}},
      {"name without its end", {1, 0, 1, 0, 'O', 'N', 'E'}},
      {"pixels cut", std::vector<uint8_t>(one.begin(), one.end() - 1)},
  };
  for (const Case& c : cases) {
    messages_.Clear();
    EXPECT_EQ(voDraw::ParsePack(c.bytes.data(), c.bytes.size(), "one", slot, 2), 0) << c.what;
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{"BMPファイルを読み込めません"}) << c.what;
  }
  // The uncut record loads, so the failure of its shortened copy above is due to the missing byte
  // alone.
  EXPECT_EQ(voDraw::ParsePack(one.data(), one.size(), "one", slot, 2), slot);
}
