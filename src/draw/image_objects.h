// Image objects: the 1024 slots that every drawing, text and texture call
// addresses. Slots 0..3 are the screen's internal surfaces; images use 4 up.
// A slot is free (empty name), loaded (name and surface), blank ("*" and
// surface) or claimed without surface (its reload after a loss failed).
#pragma once
#include <cstdint>
#include <string>

#include "draw/draw_state.h"
#include "platform/surface.h"

struct Picture;

// The slot table, the loaded sizes, the default colour key, the pack file
// and the engine's own slots: draw/draw_state.h.

// TextureSurfaceRules, what the 3D device tells texture creation: draw/draw_state.h.

// The size a texture of width x height gets under the rules.
void ApplyTextureSizeRules(const TextureRules& rules, int32_t* width, int32_t* height);

// Memory modes: 2 driver-placed, 3 texture, any other value system memory.
constexpr int32_t kMemorySystem = 1;
constexpr int32_t kMemoryDriver = 2;
constexpr int32_t kMemoryTexture = 3;

// The surfaces of all image objects (3D textures among them) are counted as
// Pictures in the memory account: a surface that would pass its bound, or
// whose memory cannot be had, is not made (the caller's image message
// follows), so a game that loads huge pictures again and again cannot exhaust
// memory.

// Messages of the image objects.
namespace ImageObjectMessage {
inline constexpr const char* kNameTooLong = "ファイル名またはリソース名が長すぎます。:";
inline constexpr const char* kSwapNameTooLong = "ファイル名またはリソース名が長すぎます";
inline constexpr const char* kTooManyObjects = "オブジェクト数が多過ぎます";
inline constexpr const char* kCannotLoad = "BMPファイルを読み込めません。:";
inline constexpr const char* kCannotCreate = "スプライトを作成できません";
inline constexpr const char* kNoPackFile = "パックファイル名が指定されていません";
inline constexpr const char* kCannotExpand = "サーフェース間で展開できません";
inline constexpr const char* kNotInPack = "BMPファイルを読み込めません";
}  // namespace ImageObjectMessage

namespace voDraw {
// A new slot holding the named picture, or 0 after a message (0 is also
// internal slot 0: callers treat it as "no image"). outHasAlpha may be null;
// it is set to 1 for a 32-bit picture from a resource or PNG.
int32_t LoadObject(const char* name, int32_t memoryMode, int32_t* outHasAlpha);
// A new blank object, or 0 after a message. Its content is undefined until drawn.
int32_t CreateObject(int32_t width, int32_t height, int32_t memoryMode);
// Releases the slot's surface and clears it (from-pack and reload mode stay);
// a free slot is not touched, a slot whose reload failed is freed.
void ReleaseObject(int32_t slot);
// Loads the named picture into slot (4..1023) in place of its surface; 1, or 0 after a message.
int32_t SwapObject(const char* name, int32_t slot, int32_t memoryMode);
// Loads the named pack picture of the file PackFilePath into slot; the slot,
// or 0 after a message.
int32_t SwapPack(const char* name, int32_t slot, int32_t memoryMode);
// SwapPack over the `size` bytes of a pack file at `data`.
int32_t ParsePack(const uint8_t* data, size_t size, const char* name, int32_t slot, int32_t memoryMode);

void SetDefaultColorKey(int32_t colour);
void SetObjectColorKey(int32_t slot, int32_t colour);
void SetObjectColorKeyTopLeft(int32_t slot);
// Sets the surface's source colour key to MatchColor(surface, colour); 0 on success.
int32_t SetSurfaceColorKey(Surface* surface, int32_t colour);
// The surface's own pixel value for a COLORREF, or for -1 its top-left pixel;
// 0xFFFFFFFF when the surface cannot be read.
uint32_t MatchColor(Surface* surface, int32_t colour);

// Stretches the picture's source rectangle (a width or height of 0: the
// picture's own) over the whole surface in the surface's format; 0 on success.
int32_t CopyPictureToSurface(Surface* surface, const Picture& picture, int32_t srcX, int32_t srcY, int32_t srcW,
                             int32_t srcH);
// A surface of the memory mode (texture rules for mode 3); its size goes to
// width and height. nullptr when it cannot be made.
Surface* CreateObjectSurface(int32_t width, int32_t height, int32_t memoryMode, uint16_t* outWidth,
                             uint16_t* outHeight);
// The BMP reader: a resource named by the full path, the BMP file, the file
// with the marker "K". Records the picture's size for the slot. nullptr (no
// message) when none gives a surface.
Surface* LoadBitmapSurface(const char* path, uint16_t* outWidth, uint16_t* outHeight, int32_t memoryMode,
                           int32_t slot);
// The PNG reader (the file may start with "K"); false without a message.
bool LoadPng(const char* path, Picture* out);

// The slot's surface, or nullptr for an empty or out-of-range slot.
Surface* ObjectSurface(int32_t slot);
// True for a slot number inside the table.
inline bool IsObjectSlot(int32_t slot) { return slot >= 0 && slot < kDrawObjectCount; }

// Releases every image slot and empties the table (the internal surfaces
// belong to the screen); the shut-down of the screen calls it.
void ReleaseAllObjects();
// After a loss: restores and reloads slots 4..1023 whose surfaces are lost.
void RestoreObjects();
}  // namespace voDraw
