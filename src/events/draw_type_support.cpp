/*
 * Turns an event's image number and source rectangle into checked inputs for a blit.
 * PrepareSpriteDraw chains the steps: find the record, resolve the image to a loaded object, check
 * the rectangle against that object's surface, then truncate the screen position.
 */
#include "events/draw_type_support.h"

#include "draw/image_objects.h"
#include "draw/screen.h"
#include "events/event_table.h"
#include "gamedata/scene_resources.h"
#include "system/system_state.h"

int32_t SceneImageObject(int32_t image, ImageCopy copy) {
  const size_t images = ImageSlotTable.size() / 2;
  if (image < 0 || static_cast<size_t>(image) >= images) return 0;
  // The table holds the first copies, then the second ones: with 100 entries, image 3 is at 3 and
  // at 53.
  const size_t entry = static_cast<size_t>(image) + (copy == ImageCopy::Second ? images : 0);
  const int32_t slot = ImageSlotTable[entry];
  // Slot 0 marks a copy that was not loaded (and is an internal surface).
  if (slot < kFirstImageSlot || !voDraw::ObjectSurface(slot)) return 0;
  return slot;
}

int32_t SceneTextureObject(int32_t image) {
  if (image < 0 || static_cast<size_t>(image) >= ImageInfoTable.size()) return 0;
  const int32_t slot = ImageInfoTable[static_cast<size_t>(image)].texture;
  return slot >= kFirstImageSlot && voDraw::ObjectSurface(slot) ? slot : 0;
}

bool SpriteSourceRect(const EventRecord& r, int32_t slot, PixelRect* out) {
  const Surface* s = voDraw::ObjectSurface(slot);
  if (!s) return false;
  const PixelRect src{r.dDrawX1, r.dDrawY1, r.dDrawX2, r.dDrawY2};
  // Right and bottom are exclusive edges, so they may equal the surface's width and height.
  if (RectIsEmpty(src) || src.left < 0 || src.top < 0 || src.right > s->width || src.bottom > s->height) return false;
  *out = src;
  return true;
}

bool PrepareSpriteDraw(int32_t e, ImageCopy copy, SpriteDraw* out) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return false;
  const int32_t slot = SceneImageObject(r->dBMPID, copy);
  // Nothing is written to out until both checks pass, so a false return leaves it unchanged.
  if (slot == 0 || !SpriteSourceRect(*r, slot, &out->src)) return false;
  out->r = r;
  out->slot = slot;
  out->x = DrawPosX(*r);
  out->y = DrawPosY(*r);
  return true;
}

bool FitsGameSize(const EventRecord& r) {
  // Game width -1 runs at the screen's (the desktop's) size.
  const int32_t width = GameWidth == -1 ? ScreenWidth : GameWidth;
  const int32_t height = GameWidth == -1 ? ScreenHeight : GameHeight;
  return !(r.dSXsiz > static_cast<float>(width) || r.dSYsiz > static_cast<float>(height));
}
