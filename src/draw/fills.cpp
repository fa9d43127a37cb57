/*
 * Fills rectangles of a surface with one pixel value, all through Fill, which handles a lost
 * surface. FillBox alone takes a colour, converts it to the target's format and clips the box; the
 * other functions pass on pixel values and unclipped rectangles.
 */
#include "draw/fills.h"

#include <algorithm>

#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"

namespace {

// A fill that meets a lost surface restores all surfaces and is dropped.
void Fill(Surface* surface, const PixelRect* rect, uint32_t pixel) {
  if (FillSurface(surface, rect, pixel) == kSurfaceLost) voDraw::RestoreSurfaces();
}

}  // namespace

void voDraw::ClearObject(int32_t slot) {
  // The lookup also checks the slot number, so the table may be indexed below.
  Surface* s = ObjectSurface(slot);
  if (!s) return;
  const PixelRect r{0, 0, DrawObjectTable[slot].width, DrawObjectTable[slot].height};
  Fill(s, &r, 0);
}

void voDraw::ClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const PixelRect r{left, top, right, bottom};
  Fill(RenderTarget, &r, 0);
}

void voDraw::FillScreenWhite() { Fill(RenderTarget, nullptr, PixelFormat.whitePixel); }

void voDraw::FillRectPixel(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t pixel) {
  const PixelRect r{left, top, right, bottom};
  Fill(RenderTarget, &r, static_cast<uint32_t>(pixel));
}

int32_t voDraw::FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
  // Corners 5 and 2 become 2 and 5, then the exclusive edge 6: columns 2 to 5 are filled.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // The inclusive corners become an exclusive rectangle; x2 + 1 cannot overflow after the cut.
  PixelRect r{x1, y1, x2 == INT32_MAX ? x2 : x2 + 1, y2 == INT32_MAX ? y2 : y2 + 1};
  if (ClipToClipRect(&r, RenderTarget)) Fill(RenderTarget, &r, ColorToPixel(PixelFormat, static_cast<uint32_t>(colour)));
  return 1;
}
