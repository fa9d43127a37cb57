// Pictures from the image pack file: records back to back, each a uint16
// width and height, a NUL-terminated upper-case name and width x height
// X1R5G5B5 pixels, top row first.
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/byte_io.h"
#include "common/sjis.h"
#include "draw/image_objects.h"
#include "draw/screen.h"
#include "platform/files.h"
#include "system/error_report.h"

namespace {

constexpr const char* kOperation = "voDraw::SwapPack";
constexpr int32_t kExpandTries = 10;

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

struct PackRecord {
  uint16_t width = 0, height = 0;
  const uint8_t* pixels = nullptr;  // width x height X1R5G5B5, inside the file
};

// The record named `wanted`; false when no record of the file has that name.
// The walk ends at the end of the file, at a record cut short, and at a
// record whose pixels reach past the file. A name longer than 31 bytes, which
// no slot could ask for, matches nothing.
bool FindPackRecord(const uint8_t* data, size_t size, const char* wanted, PackRecord* out) {
  ByteReader in(data, size);
  for (;;) {
    const uint16_t width = static_cast<uint16_t>(in.ReadI16());
    const uint16_t height = static_cast<uint16_t>(in.ReadI16());
    if (!in.ok()) return false;
    const uint8_t* name = in.View(0);
    const void* end = std::memchr(name, 0, in.remaining());
    if (!end) return false;
    const size_t nameLength = static_cast<size_t>(static_cast<const uint8_t*>(end) - name);
    in.View(nameLength + 1);
    const bool match = nameLength > 0 && nameLength < 32 && nameLength == std::strlen(wanted) &&
                       std::memcmp(name, wanted, nameLength) == 0;
    // The size is checked against the file before anything is made for it.
    const uint8_t* pixels = in.View(size_t(width) * height * 2);
    if (!pixels) return false;
    if (match) {
      *out = {width, height, pixels};
      return true;
    }
  }
}

// The checks that come before the pack is read.
bool SwapArgumentsOk(const char* name, int32_t slot) {
  const char* message = nullptr;
  if (std::strlen(name) > kMaxObjectNameLength) message = ImageObjectMessage::kSwapNameTooLong;
  else if (slot < kFirstImageSlot || slot >= kDrawObjectCount) message = ImageObjectMessage::kNotInPack;
  if (message) ReportError(kOperation, message);
  return message == nullptr;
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
  if (!SwapArgumentsOk(name, slot)) return 0;
  FileReadResult file = PackFilePath.empty() ? FileReadResult{} : ReadFileBytes(PackFilePath);
  if (!file.ok) return ReportError(kOperation, ImageObjectMessage::kNoPackFile);
  return ParsePack(file.bytes.data(), file.bytes.size(), name, slot, memoryMode);
}

int32_t voDraw::ParsePack(const uint8_t* data, size_t size, const char* name, int32_t slot, int32_t memoryMode) {
  if (!name) name = "";
  if (!SwapArgumentsOk(name, slot)) return 0;
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "%s", name);
  UpperCaseName(wanted);
  PackRecord record;
  if (!FindPackRecord(data, size, wanted, &record)) return ReportError(kOperation, ImageObjectMessage::kNotInPack);
  const uint16_t width = record.width, height = record.height;
  const uint8_t* raw = record.pixels;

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
