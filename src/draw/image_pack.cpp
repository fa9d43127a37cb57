// Pictures from the image pack file: records back to back, each a uint16
// width and height, a NUL-terminated upper-case name and width x height
// X1R5G5B5 pixels, top row first.
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/sjis.h"
#include "draw/image_objects.h"
#include "draw/screen.h"
#include "system/error_report.h"

namespace {

constexpr const char* kOperation = "voDraw::SwapPack";
constexpr int32_t kExpandTries = 10;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct SurfaceReleaser {
  void operator()(Surface* s) const { ReleaseSurface(s); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceReleaser>;

// ASCII letters upper-cased; the second byte of a double-byte character is kept.
void UpperCaseName(char* name) {
  for (size_t i = 0; name[i] != '\0'; ++i) {
    const uint8_t b = static_cast<uint8_t>(name[i]);
    if (IsSjisLeadByte(b)) {
      if (name[i + 1] == '\0') break;
      ++i;
    } else if (b >= 'a' && b <= 'z') {
      name[i] = static_cast<char>(b - 'a' + 'A');
    }
  }
}

bool ReadU16(std::FILE* f, uint16_t* v) {
  uint8_t b[2];
  if (std::fread(b, 1, 2, f) != 2) return false;
  *v = static_cast<uint16_t>(b[0] | b[1] << 8);
  return true;
}

// A record's name up to its NUL; false at the end of the file. A name longer
// than 31 bytes, which no slot could ask for, is read past and kept empty.
bool ReadRecordName(std::FILE* f, char (&name)[32]) {
  size_t n = 0;
  bool tooLong = false;
  for (;;) {
    const int c = std::fgetc(f);
    if (c == EOF) return false;
    if (c == 0) break;
    if (n + 1 < sizeof name) name[n++] = static_cast<char>(c);
    else tooLong = true;
  }
  name[tooLong ? 0 : n] = '\0';
  return true;
}

// A 5-bit value at the top of a channel of the surface format.
uint32_t PlaceFiveBits(uint32_t value5, uint32_t mask) {
  if (mask == 0) return 0;
  const int32_t bits = std::popcount(mask);
  const uint32_t v = bits >= 5 ? value5 << (bits - 5) : value5 >> (5 - bits);
  return (v << std::countr_zero(mask)) & mask;
}

uint32_t ConvertPackPixel(uint16_t x1r5g5b5, const SurfaceMasks& m) {
  return PlaceFiveBits(x1r5g5b5 >> 10 & 31, m.red) | PlaceFiveBits(x1r5g5b5 >> 5 & 31, m.green) |
         PlaceFiveBits(x1r5g5b5 & 31, m.blue) | m.alpha;
}

}  // namespace

int32_t voDraw::SwapPack(const char* name, int32_t slot, int32_t memoryMode) {
  if (!name) name = "";
  if (std::strlen(name) > kMaxObjectNameLength) return ReportError(kOperation, ImageObjectMessage::kSwapNameTooLong);
  if (slot < kFirstImageSlot || slot >= kDrawObjectCount) return ReportError(kOperation, ImageObjectMessage::kNotInPack);
  FilePtr file(PackFilePath.empty() ? nullptr : std::fopen(PackFilePath.c_str(), "rb"));
  if (!file) return ReportError(kOperation, ImageObjectMessage::kNoPackFile);
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "%s", name);
  UpperCaseName(wanted);

  uint16_t width = 0, height = 0;
  char recordName[32];
  bool found = false;
  while (ReadU16(file.get(), &width) && ReadU16(file.get(), &height) && ReadRecordName(file.get(), recordName)) {
    if (recordName[0] != '\0' && std::strcmp(recordName, wanted) == 0) {
      found = true;
      break;
    }
    if (std::fseek(file.get(), static_cast<long>(width) * height * 2, SEEK_CUR) != 0) break;
  }
  if (!found) return ReportError(kOperation, ImageObjectMessage::kNotInPack);

  std::vector<uint8_t> raw(size_t(width) * height * 2);
  if (std::fread(raw.data(), 1, raw.size(), file.get()) != raw.size())
    return ReportError(kOperation, ImageObjectMessage::kNotInPack);
  file.reset();

  DrawObject& o = DrawObjectTable[slot];
  ReleaseSurface(o.surface);
  o.surface = nullptr;
  o.name[0] = '\0';
  o.width = o.height = 0;
  o.surface = CreateObjectSurface(width, height, memoryMode, &o.width, &o.height);
  if (!o.surface) return ReportError(kOperation, ImageObjectMessage::kCannotCreate);
  // The picture is converted into the slot's own format, then stretched over
  // the slot (a texture may be larger than the picture).
  SurfacePtr picture(CreateSurface(width, height, o.surface->format));
  if (!picture) {
    ReleaseSurface(o.surface);
    o.surface = nullptr;
    o.width = o.height = 0;
    return ReportError(kOperation, ImageObjectMessage::kCannotCreate);
  }
  const SurfaceMasks masks = FormatMasks(picture->format);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = (size_t(y) * width + size_t(x)) * 2;
      PutSurfacePixel(picture.get(), x, y, ConvertPackPixel(static_cast<uint16_t>(raw[at] | raw[at + 1] << 8), masks));
    }
  const PixelRect from{0, 0, width, height};
  const PixelRect to{0, 0, o.width, o.height};
  SurfaceResult result = kSurfaceOk;
  for (int32_t tries = 0;; ++tries) {
    if (tries == kExpandTries) {
      ReleaseSurface(o.surface);
      o.surface = nullptr;
      o.width = o.height = 0;
      return ReportError(kOperation, ImageObjectMessage::kCannotExpand, result);
    }
    result = StretchBlitSurface(o.surface, to, picture.get(), from);
    if (result == kSurfaceOk) break;
    if (result == kSurfaceLost) RestoreSurfaces();
  }
  SetSurfaceColorKey(o.surface, DefaultColorKey);
  o.colorKey = DefaultColorKey;
  std::snprintf(o.name, sizeof o.name, "%s", wanted);
  o.fromPack = 1;
  o.reloadMode = kMemoryDriver;
  o.width = width;
  o.height = height;
  return slot;
}
