/*
 * Keeps the table of drawable surfaces: it makes, releases and reloads them, sets their colour
 * keys, and holds the Pictures account to what the table owns. Creation runs from CreateObject
 * through CreateObjectSurface, which reserves the bytes before it makes the surface. Releases
 * clear the slot first and then correct the account from the table. After a loss, RestoreObjects
 * replays the name, origin and colour key stored in the slot through the swap functions.
 */
#include "draw/image_objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "draw/screen.h"
#include "system/error_report.h"
#include "system/memory_reservation.h"


namespace {

// Forgets the surface without releasing it, so an owned surface must be released before this call.
// The empty name is what marks the slot free.
void EmptySlot(DrawObject& o) {
  o.surface = nullptr;
  o.name[0] = '\0';
  o.fromPack = 0;
  o.reloadMode = kMemoryDriver;
  o.colorKey = 0;
  o.width = 0;
  o.height = 0;
}

// Slots 0..3 show the screen's internal surfaces, which the screen makes,
// restores and releases; the table only mirrors them.
void SyncInternalSlots() {
  for (int32_t i = 0; i < kInternalSurfaces; ++i) {
    DrawObject& o = DrawObjectTable[i];
    Surface* s = InternalSurfaces[i];
    // An unchanged slot is left alone, which keeps its colour key. With no surface the name must
    // be empty too, or a leftover name would survive.
    if (o.surface == s && (s != nullptr || o.name[0] == '\0')) continue;
    EmptySlot(o);
    if (!s) continue;
    o.surface = s;
    std::snprintf(o.name, sizeof o.name, "%s", InternalSurfaceNames[i]);
    o.width = static_cast<uint16_t>(s->width);
    o.height = static_cast<uint16_t>(s->height);
  }
}

// 300 gives 512, 256 stays 256, and 0 or a negative size gives 1. The signed 64-bit comparison
// keeps a negative size from turning into a huge unsigned one.
uint32_t RoundUpToPowerOfTwo(int32_t size) {
  uint32_t p = 1;
  while (static_cast<int64_t>(p) < size) p <<= 1;
  return p;
}

// The bytes of every image object's surface (the screen's own in slots 0..3
// are not game data).
int64_t ObjectSurfaceBytes() {
  int64_t bytes = 0;
  for (int32_t slot = kFirstImageSlot; slot < kDrawObjectCount; ++slot)
    if (const Surface* s = DrawObjectTable[slot].surface) bytes += static_cast<int64_t>(s->pixels.size());
  return bytes;
}

// Brings the account's Pictures to the surfaces the slots hold: the image
// objects are its only owner, so what it holds beyond them was reserved for a
// surface since released.
void SyncPictureMemory() {
  const int64_t held = MemoryInUse(MemoryKind::Pictures);
  const int64_t now = ObjectSurfaceBytes();
  if (now < held) ReleaseMemory(MemoryKind::Pictures, held - now);
  else if (now > held) ReserveMemory(MemoryKind::Pictures, now - held);
}

SurfaceFormat ScreenSurfaceFormat() {
  if (BackBuffer) return BackBuffer->format;
  return ColorDepth <= 16 ? SurfaceFormat::Rgb565 : SurfaceFormat::Xrgb8888;
}

}  // namespace

void ApplyTextureSizeRules(const TextureRules& rules, int32_t* width, int32_t* height) {
  int64_t w = *width, h = *height;
  if (rules.powerOfTwo) {
    w = RoundUpToPowerOfTwo(*width);
    h = RoundUpToPowerOfTwo(*height);
  }
  // The upper limit is applied last and wins if the two conflict. With powerOfTwo, squareOnly and
  // limits of 1 to 256, 300 x 100 becomes 512 x 128, then 256 x 128, then 256 x 256.
  w = std::min<int64_t>(std::max<int64_t>(w, rules.minWidth), rules.maxWidth);
  h = std::min<int64_t>(std::max<int64_t>(h, rules.minHeight), rules.maxHeight);
  if (rules.squareOnly) w = h = std::max(w, h);
  *width = static_cast<int32_t>(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
  *height = static_cast<int32_t>(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX));
}

Surface* voDraw::CreateObjectSurface(int32_t width, int32_t height, int32_t memoryMode, uint16_t* outWidth,
                                     uint16_t* outHeight) {
  SurfaceFormat format = ScreenSurfaceFormat();
  if (memoryMode == kMemoryTexture) {
    ApplyTextureSizeRules(TextureSurfaceRules, &width, &height);
    if (TextureSurfaceRules.useTextureFormat && FormatBytesPerPixel(TextureSurfaceRules.textureFormat) != 0)
      format = TextureSurfaceRules.textureFormat;
  }
  if (width <= 0 || height <= 0) return nullptr;
  // ParsePack releases the old surface without touching the account, so its bytes are given back
  // here; otherwise they would count against the new reservation.
  SyncPictureMemory();
  const int64_t bytes = SurfacePixelBytes(width, height, format);
  if (!ReserveMemory(MemoryKind::Pictures, bytes)) return nullptr;
  Surface* s = nullptr;
  try {
    ThrowIfAllocationForced(MemoryKind::Pictures);
    s = CreateSurface(width, height, format);
  } catch (const std::bad_alloc&) {
    s = nullptr;
  }
  // A null result and a failed allocation both end here, and the reservation is undone.
  if (!s) {
    ReleaseMemory(MemoryKind::Pictures, bytes);
    return nullptr;
  }
  // Reports the size made, which texture rules may have enlarged: 300 can come back as 512.
  if (outWidth) *outWidth = static_cast<uint16_t>(s->width);
  if (outHeight) *outHeight = static_cast<uint16_t>(s->height);
  return s;
}

Surface* voDraw::ObjectSurface(int32_t slot) {
  if (!IsObjectSlot(slot)) return nullptr;
  if (slot < kFirstImageSlot) SyncInternalSlots();
  return DrawObjectTable[slot].surface;
}

int32_t voDraw::CreateObject(int32_t width, int32_t height, int32_t memoryMode) {
  static constexpr const char* kOperation = "voDraw::CreateObject";
  // The search goes by name, not surface, so a slot claimed without a surface is not handed out.
  int32_t slot = kFirstImageSlot;
  while (slot < kDrawObjectCount && DrawObjectTable[slot].name[0] != '\0') ++slot;
  if (slot == kDrawObjectCount) return ReportError(kOperation, ImageObjectMessage::kTooManyObjects);
  DrawObject& o = DrawObjectTable[slot];
  EmptySlot(o);
  o.surface = CreateObjectSurface(width, height, memoryMode, &o.width, &o.height);
  if (!o.surface) {
    EmptySlot(o);  // nothing was made: the slot stays free
    return ReportError(kOperation, ImageObjectMessage::kCannotCreate);
  }
  // The name takes the slot and tells RestoreObjects that there is no picture to reload.
  std::snprintf(o.name, sizeof o.name, "*");
  SetSurfaceColorKey(o.surface, DefaultColorKey);
  o.colorKey = DefaultColorKey;
  return slot;
}

void voDraw::ReleaseObject(int32_t slot) {
  if (slot < kFirstImageSlot || slot >= kDrawObjectCount) return;
  DrawObject& o = DrawObjectTable[slot];
  // A slot whose reload failed keeps its name without surface; releasing it frees the claim.
  if (!o.surface && o.name[0] == '\0') return;
  ReleaseSurface(o.surface);
  o.surface = nullptr;
  o.name[0] = '\0';
  o.colorKey = 0;
  o.width = 0;
  o.height = 0;
  // Sums the table, so the slot's pointer must already be null or the released surface would still
  // count.
  SyncPictureMemory();
}

void voDraw::ReleaseAllObjects() {
  for (int32_t slot = 0; slot < kDrawObjectCount; ++slot) {
    DrawObject& o = DrawObjectTable[slot];
    if (slot >= kFirstImageSlot) ReleaseSurface(o.surface);
    EmptySlot(o);
    ImageWidthTable[slot] = ImageHeightTable[slot] = 0;
  }
  SyncPictureMemory();
}

void voDraw::RestoreObjects() {
  SyncInternalSlots();
  for (int32_t slot = kFirstImageSlot; slot < kDrawObjectCount; ++slot) {
    DrawObject& o = DrawObjectTable[slot];
    if (o.name[0] == '\0' || !o.surface || !IsSurfaceLost(o.surface)) continue;
    RestoreSurface(o.surface);
    if (std::strcmp(o.name, "*") == 0) continue;  // a blank object's content is simply gone
    char name[sizeof o.name];
    // ParsePack empties the slot's name while it works, so the swap gets a copy, not a pointer
    // into the slot.
    std::memcpy(name, o.name, sizeof name);
    // ParsePack gives a loaded picture the default key, so the slot's own key is made the default
    // first.
    SetDefaultColorKey(o.colorKey);
    if (o.fromPack == 1)
      SwapPack(name, slot, o.reloadMode);
    else
      SwapObject(name, slot, o.reloadMode);
  }
}

void voDraw::SetDefaultColorKey(int32_t colour) { DefaultColorKey = colour; }

void voDraw::SetObjectColorKey(int32_t slot, int32_t colour) {
  if (!IsObjectSlot(slot)) return;
  // Must come before the key is stored, since syncing a changed slot resets its key to 0.
  if (slot < kFirstImageSlot) SyncInternalSlots();
  DrawObject& o = DrawObjectTable[slot];
  // Stored as given, even when the surface is absent or lost and cannot take the key now.
  o.colorKey = colour;
  SetSurfaceColorKey(o.surface, colour);
}

void voDraw::SetObjectColorKeyTopLeft(int32_t slot) { SetObjectColorKey(slot, -1); }

int32_t voDraw::SetSurfaceColorKey(Surface* surface, int32_t colour) {
  if (!surface) return kSurfaceInvalid;
  // MatchColor would return 0xFFFFFFFF for a lost surface, and that must not become its key.
  if (surface->lost) return kSurfaceLost;
  ::SetSurfaceColorKey(surface, MatchColor(surface, colour));
  return kSurfaceOk;
}

uint32_t voDraw::MatchColor(Surface* surface, int32_t colour) {
  if (!surface || surface->lost) return 0xFFFFFFFFu;
  // The colour is written into the top-left pixel through the surface's DC
  // and read back as the surface's own pixel value; the pixel is put back.
  const uint32_t saved = GetSurfacePixel(surface, 0, 0);
  // Reading back yields the colour as the format stores it: full red, 0x0000FF, becomes 0xF800 in
  // Rgb565. For -1 nothing is written, so the existing pixel is the answer and needs no putting
  // back.
  if (colour != -1) SetSurfacePixelColor(surface, 0, 0, static_cast<uint32_t>(colour));
  uint32_t value = GetSurfacePixel(surface, 0, 0);
  if (surface->bytesPerPixel == 2) value &= 0xFFFFu;
  if (colour != -1) PutSurfacePixel(surface, 0, 0, saved);
  return value;
}
