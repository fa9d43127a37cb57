// Loading pictures into image objects: the lookup order of the sources
// (resource by full path, BMP file, marked BMP, resource by bare name, PNG
// file), the surfaces they go on and the failure messages.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/sjis.h"
#include "draw/image_objects.h"
#include "platform/files.h"
#include "platform/image_codecs.h"
#include "platform/resources.h"
#include "system/error_report.h"
#include "system/system_functions.h"

namespace {

bool PixelLayoutOf(SurfaceFormat format, PixelLayout* layout) {
  switch (format) {
    case SurfaceFormat::Rgb565: *layout = PixelLayout::Rgb565; return true;
    case SurfaceFormat::Xrgb8888: *layout = PixelLayout::Xrgb8888; return true;
    case SurfaceFormat::Argb1555: *layout = PixelLayout::Argb1555; return true;
    case SurfaceFormat::Argb4444: *layout = PixelLayout::Argb4444; return true;
    case SurfaceFormat::Argb8888: *layout = PixelLayout::Argb8888; return true;
    default: return false;
  }
}

size_t NameLength(const char* name) { return name ? std::strlen(name) : 0; }

// "BMPファイルを読み込めません。:" + name + ":code:%0X".
int32_t ReportCannotLoad(const char* operation, const char* name, int32_t code) {
  std::string text = ImageObjectMessage::kCannotLoad;
  text += Cp932ToUtf8(name);  // names come from game data
  char tail[32];
  std::snprintf(tail, sizeof tail, ":code:%0X", static_cast<unsigned>(code));
  text += tail;
  return ReportError(operation, text.c_str(), code);
}

// A new surface of the memory mode holding the picture; the picture's size
// goes to the slot's size tables. nullptr when it cannot be made or filled.
Surface* SurfaceForPicture(const Picture& picture, int32_t memoryMode, int32_t slot, uint16_t* outWidth,
                           uint16_t* outHeight, int32_t* outCode) {
  ImageWidthTable[slot] = picture.width;
  ImageHeightTable[slot] = picture.height;
  Surface* s = voDraw::CreateObjectSurface(picture.width, picture.height, memoryMode, outWidth, outHeight);
  if (!s) {
    *outCode = kSurfaceInvalid;
    return nullptr;
  }
  if (int32_t r = voDraw::CopyPictureToSurface(s, picture, 0, 0, 0, 0); r != 0) {
    ReleaseSurface(s);
    *outCode = r;
    return nullptr;
  }
  return s;
}

// Steps 3 to 7 of a load into a claimed slot: true when the slot holds the
// picture; otherwise the slot has no surface and outCode the failure's code.
bool LoadPictureIntoSlot(const char* name, int32_t slot, int32_t memoryMode, int32_t* outHasAlpha, int32_t* outCode) {
  DrawObject& o = DrawObjectTable[slot];
  // A name reaching outside the game folder reads no file.
  const bool inside = IsNameInsideGameFolder(name);
  const std::string path = voSystem::GetExeDirectory() + name;
  *outCode = 0;
  o.surface = inside ? voDraw::LoadBitmapSurface(path.c_str(), &o.width, &o.height, memoryMode, slot) : nullptr;
  if (!o.surface) {
    Picture png;
    const Picture* picture = FindBitmapResource(name);
    if (!picture && inside && voDraw::LoadPng(path.c_str(), &png)) picture = &png;
    if (!picture) return false;
    if (outHasAlpha && picture->bitsPerPixel == 32) *outHasAlpha = 1;
    o.surface = SurfaceForPicture(*picture, memoryMode, slot, &o.width, &o.height, outCode);
    if (!o.surface) {
      o.width = o.height = 0;
      return false;
    }
  }
  // The key is matched once the picture is on the surface, so that -1 takes
  // the picture's own top-left pixel.
  voDraw::SetSurfaceColorKey(o.surface, DefaultColorKey);
  o.colorKey = DefaultColorKey;
  return true;
}

void ClaimSlot(DrawObject& o, const char* name) {
  std::snprintf(o.name, sizeof o.name, "%s", name);
  o.fromPack = 0;
  o.reloadMode = kMemoryDriver;
}

}  // namespace

int32_t voDraw::CopyPictureToSurface(Surface* surface, const Picture& picture, int32_t srcX, int32_t srcY,
                                     int32_t srcW, int32_t srcH) {
  if (!surface) return kSurfaceInvalid;
  PixelLayout layout;
  if (!PixelLayoutOf(surface->format, &layout)) return kSurfaceInvalid;
  RestoreSurface(surface);
  if (srcW == 0) srcW = picture.width;
  if (srcH == 0) srcH = picture.height;
  if (srcX < 0 || srcY < 0 || srcW <= 0 || srcH <= 0 || srcX > picture.width - srcW || srcY > picture.height - srcH ||
      picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
    return kSurfaceInvalid;
  const int64_t dw = surface->width, dh = surface->height;
  for (int32_t y = 0; y < surface->height; ++y) {
    const int32_t sy = srcY + static_cast<int32_t>(y * int64_t(srcH) / dh);
    for (int32_t x = 0; x < surface->width; ++x) {
      const int32_t sx = srcX + static_cast<int32_t>(x * int64_t(srcW) / dw);
      PutSurfacePixel(surface, x, y, PackPixel(picture.At(sx, sy), layout));
    }
  }
  return 0;
}

Surface* voDraw::LoadBitmapSurface(const char* path, uint16_t* outWidth, uint16_t* outHeight, int32_t memoryMode,
                                   int32_t slot) {
  if (!path || !IsObjectSlot(slot)) return nullptr;
  Picture file;
  const Picture* picture = FindBitmapResource(path);
  if (!picture) {
    FileReadResult bytes = ReadHostFile(path);
    // DecodeBmp takes the plain file and the file behind the marker "K".
    if (!bytes.ok || !DecodeBmp(bytes.bytes, &file)) return nullptr;
    picture = &file;
  }
  int32_t code = 0;
  return SurfaceForPicture(*picture, memoryMode, slot, outWidth, outHeight, &code);
}

bool voDraw::LoadPng(const char* path, Picture* out) {
  if (!path || !out) return false;
  FileReadResult bytes = ReadHostFile(path);
  return bytes.ok && DecodePng(bytes.bytes, out);
}

int32_t voDraw::LoadObject(const char* name, int32_t memoryMode, int32_t* outHasAlpha) {
  static constexpr const char* kOperation = "voDraw::LoadObject";
  if (outHasAlpha) *outHasAlpha = 0;
  if (!name) name = "";
  if (NameLength(name) > kMaxObjectNameLength) {
    std::string text = ImageObjectMessage::kNameTooLong;
    text += Cp932ToUtf8(name);
    return ReportError(kOperation, text.c_str());
  }
  int32_t slot = kFirstImageSlot;
  while (slot < kDrawObjectCount && DrawObjectTable[slot].name[0] != '\0') ++slot;
  if (slot == kDrawObjectCount) return ReportError(kOperation, ImageObjectMessage::kTooManyObjects);
  DrawObject& o = DrawObjectTable[slot];
  ClaimSlot(o, name);
  int32_t code = 0;
  if (name[0] != '\0' && LoadPictureIntoSlot(name, slot, memoryMode, outHasAlpha, &code)) return slot;
  // A failed load gives its slot back, so that repeated failures cannot use up the table.
  o.name[0] = '\0';
  o.colorKey = 0;
  return ReportCannotLoad(kOperation, name, code);
}

int32_t voDraw::SwapObject(const char* name, int32_t slot, int32_t memoryMode) {
  static constexpr const char* kOperation = "voDraw::SwapObject";
  if (!name) name = "";
  if (NameLength(name) > kMaxObjectNameLength) return ReportError(kOperation, ImageObjectMessage::kSwapNameTooLong);
  if (slot < kFirstImageSlot || slot >= kDrawObjectCount) return ReportCannotLoad(kOperation, name, 0);
  DrawObject& o = DrawObjectTable[slot];
  char copy[sizeof o.name];
  std::snprintf(copy, sizeof copy, "%s", name);  // name may be the slot's own
  ReleaseSurface(o.surface);
  o.surface = nullptr;
  o.width = o.height = 0;
  ClaimSlot(o, copy);
  int32_t code = 0;
  if (copy[0] != '\0' && LoadPictureIntoSlot(copy, slot, memoryMode, nullptr, &code)) return 1;
  // The slot keeps its name without surface, so that a later restore can try again.
  return ReportCannotLoad(kOperation, copy, code);
}
