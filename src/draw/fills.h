// Colour fills of RenderTarget and of image objects (no lock needed; the
// target must not be locked). Every fill stays inside its surface.
#pragma once
#include <cstdint>

namespace voDraw {
// (voDraw::ClearScreen, the whole target to 0, is the screen's.)
// The object's surface (0, 0, its width, height) to pixel value 0.
void ClearObject(int32_t slot);
// That rectangle of the target to 0, not clipped to ClipRect.
void ClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The whole target to the white pixel.
void FillScreenWhite();
// The rectangle filled with a raw pixel value (16-bit targets take its low 16
// bits), not clipped to ClipRect.
void FillRectPixel(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t pixel);
// The box of two inclusive corners (in any order) in the colour, clipped; returns 1.
int32_t FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
}  // namespace voDraw
