// Image objects: the 1024 slots that every drawing, text and texture call
// addresses. Slots 0..3 are the screen's internal surfaces; images use 4 up.
#pragma once
#include <cstdint>

struct Surface;

constexpr int32_t kDrawObjectCount = 1024;
constexpr int32_t kFirstImageSlot = 4;

// The blank scratch object of draw types, raster effects, particles and the
// message window, and the system font image; slots live for the whole run.
extern int32_t WorkObject;
extern int32_t SysFontObject;

namespace voDraw {
// A new slot holding the named picture, or 0 after a message; outHasAlpha may be null.
int32_t LoadObject(const char* name, int32_t memoryMode, int32_t* outHasAlpha);
// A new blank object, or 0 after a message.
int32_t CreateObject(int32_t width, int32_t height, int32_t memoryMode);
void ReleaseObject(int32_t slot);
void SetObjectColorKey(int32_t slot, int32_t colour);
void SetObjectColorKeyTopLeft(int32_t slot);
// The slot's surface, or nullptr for an empty or out-of-range slot.
Surface* ObjectSurface(int32_t slot);
}  // namespace voDraw
