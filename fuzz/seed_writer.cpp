// Writes the seed corpora of the fuzz targets, one folder per target under
// the folder given, each seed a file our own game-data writer made.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/byte_io.h"
#include "common/sjis.h"
#include "fuzz_support.h"
#include "scene/save_file.h"
#include "script/vm/opcodes.h"
#include "support/game_data_writer.h"
#include "support/image_writer.h"
#include "support/sound_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Set once in main before any seed is written. It is absolute, so it names the same folder while
// SaveSeeds has the working directory changed.
fs::path Root;

// Creates the target's folder when needed and replaces an older seed of the same name, so names
// must differ within one target. Seeds under other names stay, since nothing empties the folder
// first. A file that cannot be opened ends the whole program with status 1, leaving the seeds
// written so far.
void Seed(const char* target, const char* name, const Bytes& bytes) {
  const fs::path dir = Root / target;
  fs::create_directories(dir);
  FILE* f = std::fopen((dir / name).c_str(), "wb");
  if (!f) {
    std::perror((dir / name).c_str());
    std::exit(1);
  }
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The first operand is taken by value, so the caller's vector stays as it was, and nested calls
// lay parts out from left to right.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Adds neither a length nor a closing NUL; a caller that needs one writes it itself, as PackSeeds
// does with its length byte.
Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The cast keeps the bit pattern, so a negative argument passes through unchanged: -42 goes in as
// 0xFFFFFFD6.
Bytes U32(uint32_t v) {
  ByteWriter w;
  w.WriteI32(static_cast<int32_t>(v));
  return w.bytes();
}

EventFileWriter RichEvents() {
  EventFileWriter events;
  EventRecord hero = SpriteRecord(1, 0);
  // Add returns the index of the new record, so the script goes in before its owner: the script
  // becomes record 0, the hero that points to it record 1.
  hero.scriptEvent = events.Add(ScriptWriter().Line(kOpBranchOnFirstRun, 2, 3).Line(kOpBranchOnFirstRun).Record());
  events.Add(hero);
  events.Add(PathWriter().Point(1, 10, 0).Point(2, 20, 20, 5).Record());
  events.Add(DataArrayRecord({1.0f, -2.5f, 1e9f}));
  events.Add(IncludeRecord("fuzz.evt", 0, 2));
  events.Add(NewEvent(kKindEmitter));
  events.Add(NewEvent(kKindLayer));
  events.layerFirst = 4;
  events.layerCount = 2;
  return events;
}

void EventSeeds() {
  const Bytes body = RichEvents().Body();
  // The target reads the first four bytes as the decoded size, so the size written is that of the
  // plain body, not of the encoded runs.
  Seed("zero_run", "events", Cat(U32(uint32_t(body.size())), EncodeZeroRuns(body)));
  // The target takes the size modulo 2^20, which leaves 600 as it is.
  Seed("zero_run", "runs", Cat(U32(600), Bytes{1, 0, 255, 0, 0, 2, 0, 200, 0}));
  Seed("event_file", "rich", RichEvents().Bytes());
  EventFileWriter one;
  one.Add(IncludeRecord("fuzz.evt", 0, 1));
  Seed("event_file", "self_include", one.Bytes());
  EventFileWriter rings;
  rings.Add(EmitterEvent(4096, 15, 60));
  rings.Add(EmitterEvent(256, 0, 10, kStateStopped));
  Seed("event_file", "emitters", rings.Bytes());
  // Sixteen emitters of the largest ring with trails of 63 points: 580 MB of
  // rings from a few KB of events.
  EventFileWriter largest;
  // 16 x 65536 is 1048576 particles, and with 63 trail points each that makes about 66 million
  // points.
  for (int32_t i = 0; i < 16; ++i) largest.Add(EmitterEvent(65536, 63, 60));
  Seed("event_file", "largest_rings", largest.Bytes());
  Seed("include_file", "rich", RichEvents().Bytes());
  // The target's scene includes records 0..2 of this file, which has only 0 and 1, so the range
  // runs past its end.
  EventFileWriter two;
  two.Add(NewEvent(kKindSprite));
  two.Add(SpriteRecord(2, 1));
  Seed("include_file", "two", two.Bytes());
}

void SceneSeeds() {
  SceneFileWriter scene;
  // The resources carry scene number 1, which lies within the scenes 0..2 that the target looks
  // up.
  scene.Setting(kSettingGameWidth, 320).EventFile(1, "stage1.evt").Map(1, "stage1.map").Image(1, "hero.bmp");
  scene.Sound(1, "shot.wav").Audio(1, "bgm.ogg").Text(1, "talk.txt").SaveName(1, "slot.dat").FontName(1, "ＭＳ ゴシック");
  Seed("scene_file", "scene", scene.Bytes());
  Seed("scene_file", "short", scene.Bytes(40));
}

void MapSeeds() {
  MapFileWriter map(5, 4);
  // (0, 0) and (4, 3) are the first and last cells of the 5 x 4 map, and 255 is the largest value
  // a cell's byte can hold; it gets an attribute too.
  map.Cell(0, 0, 1).Cell(4, 3, 255).Attribute(1, 1, 2, 3, 0.5f).Attribute(255, 2);
  Seed("map_file", "attributes", map.Bytes());
  MapFileWriter plain(3, 2);
  plain.flag = 0;
  Seed("map_file", "plain", plain.Bytes());
}

// scene_load: the map count, the map file's length, the map, the event file.
void SceneLoadSeeds() {
  MapFileWriter map(6, 4);
  map.Cell(1, 1, 3).Attribute(3, 1);
  const Bytes mapBytes = map.Bytes();
  EventFileWriter events;
  events.Add(NewEvent(kKindSprite));
  events.Add(EmitterEvent(64, 3, 30));
  EventRecord view = EmitterEvent(16, 0, 10);
  // Only the kind changes; the other fields stay as EmitterEvent filled them.
  view.kind = kKindParticleView;
  events.Add(view);
  // The target masks the count with 63, so 3 stays 3 and three map records name the same map file.
  // The length must be exactly that of the map, because the event file starts right behind it.
  Seed("scene_load", "maps_emitters",
       Cat(Cat(Cat(Bytes{3}, U32(uint32_t(mapBytes.size()))), mapBytes), events.Bytes()));
  // With a length of 0 the event file starts at the sixth byte, and no map record is made.
  Seed("scene_load", "events_only", Cat(Cat(Bytes{0}, U32(0)), RichEvents().Bytes()));
}

void TextSeeds() {
  const std::vector<std::string> texts = {"Hello", Utf8ToCp932("こんにちは、世界"), "%d points", ""};
  Seed("text_file", "plain", TextFileBytes(texts));
  Seed("text_file", "inverted", TextFileBytes(texts, true));
}

// The game's own SaveGame writes this seed instead of Seed. The scene is the one the target loads
// before parsing, so the save belongs to it.
void SaveSeeds() {
  FuzzBegin();
  FuzzLoadSaveScene();
  const fs::path dir = Root / "save_file";
  fs::create_directories(dir);
  const fs::path here = fs::current_path();
  // SaveGame gets a bare file name here, so the working directory is moved to the seed folder and
  // put back afterwards.
  fs::current_path(dir);
  if (SaveGame("scene.sav") != 1) std::fprintf(stderr, "seed writer: the save seed was not written\n");
  fs::current_path(here);
  FuzzEnd();
}

void InputRecordSeeds() {
  ByteWriter w;
  w.WriteI32(12345);
  // Matches the five pairs below; the two are kept in step by hand.
  w.WriteI32(5);
  const int32_t entries[][2] = {{0, 0}, {1, 30}, {0x11, 2}, {0x80, 600}, {255, 0}};
  for (const auto& e : entries) {
    w.WriteI32(e[0]);
    w.WriteI32(e[1]);
  }
  Seed("input_record", "record", w.bytes());
}

void PictureSeeds() {
  BmpSpec rgb;
  rgb.width = 3;
  rgb.height = 2;
  // Six pixels for 3 x 2. At 24 bits a row takes 9 bytes, which BMP pads to 12, so the seed has
  // row padding.
  rgb.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
  Seed("bmp", "rgb24", WriteBmp(rgb));
  Seed("bmp", "marked", WithMarker(WriteBmp(rgb)));
  BmpSpec rgb32 = rgb;
  rgb32.bitsPerPixel = 32;
  rgb32.header = BmpHeader::V5Info124;
  rgb32.compression = BmpCompression::Bitfields;
  rgb32.redMask = 0xFF0000, rgb32.greenMask = 0xFF00, rgb32.blueMask = 0xFF, rgb32.alphaMask = 0xFF000000;
  Seed("bmp", "argb32", WriteBmp(rgb32));
  // Copied from rgb, not rgb32, so the masks and the longer header do not carry over.
  BmpSpec rgb16 = rgb;
  rgb16.bitsPerPixel = 16;
  rgb16.topDown = true;
  Seed("bmp", "rgb16", WriteBmp(rgb16));
  for (int32_t bits : {1, 4, 8}) {
    BmpSpec pal;
    pal.width = 5;
    pal.height = 3;
    pal.bitsPerPixel = bits;
    pal.palette = {0x000000, 0xFFFFFF};
    pal.indices = {0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 1};
    Seed("bmp", ("pal" + std::to_string(bits)).c_str(), WriteBmp(pal));
    // BMP run-length coding exists for 4 and 8 bits only, so the 1-bit picture gets the old
    // 12-byte header instead and skips the rest.
    if (bits == 1) {
      pal.header = BmpHeader::Core12;
      Seed("bmp", "core", WriteBmp(pal));
      continue;
    }
    pal.header = BmpHeader::Info40;
    pal.compression = BmpCompression::Rle;
    Seed("bmp", ("rle" + std::to_string(bits)).c_str(), WriteBmp(pal));
    pal.rleSkip = 2;
    Seed("bmp", ("rle" + std::to_string(bits) + "_delta").c_str(), WriteBmp(pal));
  }

  struct Png {
    const char* name;
    PngColor color;
    int32_t depth;
    int32_t channels;
    bool interlaced;
  };
  for (const Png& p : {Png{"rgb8", PngColor::Rgb, 8, 3, false}, Png{"rgba16", PngColor::Rgba, 16, 4, false},
                       Png{"grey1", PngColor::Grey, 1, 1, false}, Png{"grey_alpha", PngColor::GreyAlpha, 8, 2, true},
                       Png{"palette2", PngColor::Palette, 2, 1, false}, Png{"rgb_interlaced", PngColor::Rgb, 8, 3, true}}) {
    PngSpec png;
    png.width = 6;
    png.height = 5;
    png.color = p.color;
    png.bitDepth = p.depth;
    png.interlaced = p.interlaced;
    if (p.color == PngColor::Palette) png.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // The largest sample of the depth: 1 for 1 bit, 255 for 8, 65535 for 16. Samples step by 7 and
    // wrap within it, so at 8 bits sample 37 is 259 - 256 = 3. Palette samples wrap at 4, the
    // number of palette entries.
    const uint16_t top = static_cast<uint16_t>((1u << p.depth) - 1);
    for (int32_t i = 0; i < png.width * png.height * p.channels; ++i)
      png.samples.push_back(static_cast<uint16_t>((i * 7) % (p.color == PngColor::Palette ? 4 : top + 1)));
    Seed("png", p.name, WritePng(png));
    // Just one entry of the table, rgb8, passes this test, so "marked" is written once.
    if (p.color == PngColor::Rgb && !p.interlaced) Seed("png", "marked", WithMarker(WritePng(png)));
  }
}

void PackSeeds() {
  // The target's head (mode byte, name length, name), then the pack records.
  ByteWriter pack;
  const struct {
    const char* name;
    uint16_t w, h;
  } pictures[] = {{"TILE", 4, 3}, {"HERO", 2, 2}};
  for (const auto& p : pictures) {
    pack.WriteI16(static_cast<int16_t>(p.w));
    pack.WriteI16(static_cast<int16_t>(p.h));
    // The + 1 includes the closing NUL, which ends the name in the record.
    pack.WriteBytes(p.name, std::strlen(p.name) + 1);
    for (int32_t i = 0; i < p.w * p.h; ++i) pack.WriteI16(static_cast<int16_t>(static_cast<uint16_t>(i * 0x0421)));
  }
  // Mode 0 asks for a 16-bit screen and mode 1 below for 32 bits. HERO is the second record,
  // behind the 24 pixel bytes of TILE, and is asked for here in lower case.
  Seed("pack", "hero16", Cat(Cat(Bytes{0, 4}, Str("hero")), pack.bytes()));
  Seed("pack", "tile32", Cat(Cat(Bytes{1, 4}, Str("TILE")), pack.bytes()));
}

void SoundSeeds() {
  const std::vector<int16_t> mono = RampSamples(400, 1);
  Seed("wave", "pcm16", WaveFileBytes(WaveSpec{}, Pcm16Bytes(mono)));
  WaveSpec stereo8;
  stereo8.channels = 2;
  stereo8.bits = 8;
  stereo8.form = "KAVE";
  // 0x80 is silence in unsigned 8-bit PCM; 200 bytes make 100 stereo frames.
  Seed("wave", "kave8", WaveFileBytes(stereo8, Bytes(200, 0x80)));
  WaveSpec adpcm;
  // Tag 2 means ADPCM in a wave header; the data is filler, not encoded sound.
  adpcm.formatTag = 2;
  Seed("wave", "adpcm", WaveFileBytes(adpcm, Bytes(64, 0x11)));
  Seed("ogg", "mono", OggFileBytes(1, 22050, RampSamples(3000, 1)));
  Seed("ogg", "stereo", OggFileBytes(2, 44100, RampSamples(2000, 2)));
  std::vector<uint8_t> overstated = OggFileBytes(1, 22050, RampSamples(3000, 1));
  SetLastOggGranule(overstated, int64_t{1} << 30);  // a length its pages do not carry
  Seed("ogg", "overstated", overstated);
  // Several audio pages, the last promising 2^29 samples: a whole decode
  // sized by the promise takes 1 GB.
  std::vector<uint8_t> longPromise = OggFileBytes(1, 22050, RampSamples(60000, 1));
  SetLastOggGranule(longPromise, int64_t{1} << 29);
  Seed("ogg", "long_promise", longPromise);
  Seed("midi", "quarters", MidiFileBytes(0, 500000, {{60, 480}, {64, 480}, {67, 480}, {72, 480}}));
}

void TextApiSeeds() {
  // face, height, angle (4 bytes), style, right edge, then the text.
  const Bytes head = {0, 16, 0, 0, 0, 0, 0, 110};
  Seed("cp932_text", "mixed", Cat(head, Str(Utf8ToCp932("今日は、Hello world! 漢字とかなのテスト\n二行目 ｶﾀｶﾅ"))));
  Seed("cp932_text", "named", Cat(Bytes{0x80, 0xF4, 0x84, 0x03, 0, 0, 0x1B, 60}, Str(Utf8ToCp932("ＭＳ ゴシック"))));
  Seed("cp932_text", "wrap", Cat(Bytes{3, 12, 0, 0, 0, 0, 1, 30}, Str("a long line of words that wraps\r\nagain")));
}

void MessageTextSeeds() {
  // flags, step, size, line gap, box (x1 y1 x2 y2), interval, scroll, style,
  // large and small sizes, the directions pressed (4 bytes), then the texts
  // split at each NUL.
  const Bytes head = {0x11, 3, 16, 2, 4, 4, 110, 50, 0, 1, 2, 32, 8, 0xB4, 0x4E, 0x1B, 0x93};
  const std::string texts[] = {
      Utf8ToCp932("今日は%cr赤%cwと%fG字体%fM%fB太字%fN%fI斜%fL下線%fl大%fs小%fm。\r\n二行目%t2待つ%T1%p次の頁 ｶﾀｶﾅ%s止%e2絵"),
      "%1:2Yes %2:3No %5Maybe%?",
      "%b3=1%ib3:3:1%b3%ib3:1:3%j2skipped",
      "%g7=2%ig7:1 tab\there %ck%cy%9:99%?%q%",
  };
  Bytes bytes = head;
  for (const std::string& t : texts) {
    bytes = Cat(bytes, Str(t));
    // The last text gets a NUL too, so the target ends up with five texts, the fifth empty.
    bytes.push_back(0);
  }
  Seed("message_text", "escapes", bytes);
  // Flags 0x09 give 9 >> 2 & 3 = 2 as the scrolling argument beside the scroll value 7. Without a
  // NUL the rest is a single text.
  Seed("message_text", "scroll", Cat(Bytes{0x09, 1, 12, 0, 0, 0, 100, 30, 1, 7, 9, 0, 0, 0, 0, 0, 0},
                                     Str("a long line of words that must wrap and scroll through a small box")));
}

void FormatSeeds() {
  // Some arguments do not fit the type their format names: C's printf would print 300 as 44 with
  // %hhd and 70000 as 4464 with %hu.
  const std::pair<int32_t, const char*> formats[] = {
      {5, "%0000000+d"}, {-42, "%-8.3x|"}, {8, "%#o"}, {77, "hp: %5d / %%"}, {-3, "%*d"},
      {4, "%.*d"},       {300, "%hhd"},    {65, "%c"}, {70000, "%hu"},       {1, "100% sure %q"}};
  // Seeds are named by position, f0 to f9, so a format inserted in the middle renames those after
  // it.
  int32_t i = 0;
  for (const auto& [arg, fmt] : formats)
    Seed("format", ("f" + std::to_string(i++)).c_str(), Cat(Cat(U32(uint32_t(arg)), U32(255)), Str(fmt)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SEEDS_FOLDER\n", argv[0]);
    return 2;
  }
  Root = fs::absolute(argv[1]);
  // Each function writes its own target folders and none reads another's output, so their order is
  // free.
  EventSeeds();
  SceneSeeds();
  MapSeeds();
  SceneLoadSeeds();
  TextSeeds();
  SaveSeeds();
  InputRecordSeeds();
  PictureSeeds();
  PackSeeds();
  SoundSeeds();
  TextApiSeeds();
  MessageTextSeeds();
  FormatSeeds();
  return 0;
}
