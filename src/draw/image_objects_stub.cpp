/*
 * Answers the image object calls without keeping any object: loading and creating return 0, which
 * callers treat as no image, and ObjectSurface returns nullptr, so ClearObject does nothing.
 */
#include "draw/image_objects.h"

// Placeholder until the image objects are built: nothing loads.
int32_t WorkObject = 0;
int32_t SysFontObject = 0;

int32_t voDraw::LoadObject(const char* name, int32_t memoryMode, int32_t* outHasAlpha) {
  if (outHasAlpha) *outHasAlpha = 0;
  return 0;
}
int32_t voDraw::CreateObject(int32_t width, int32_t height, int32_t memoryMode) { return 0; }
void voDraw::ReleaseObject(int32_t slot) {}
void voDraw::SetObjectColorKey(int32_t slot, int32_t colour) {}
void voDraw::SetObjectColorKeyTopLeft(int32_t slot) {}
Surface* voDraw::ObjectSurface(int32_t slot) { return nullptr; }
