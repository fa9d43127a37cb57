// The back buffer's pixel format and the colour conversions. Colours travel
// as COLORREF values 0x00BBGGRR (red in the low byte).
#pragma once
#include <cstdint>

#include "common/color_channel.h"

#include "draw/draw_state.h"
#include "platform/surface.h"

// PixelFormat, the format of the back buffer read at screen set-up: draw/draw_state.h.

// Fills `info` from channel masks; false when a mask is 0.
bool FillPixelFormatInfo(const SurfaceMasks& masks, PixelFormatInfo* info);

// A COLORREF as a pixel: each 8-bit channel c becomes (c * (max + 1)) >> 8,
// so a 5-bit channel keeps the top five bits of c.
uint32_t ColorToPixel(const PixelFormatInfo& format, uint32_t colorref);
// A pixel as a COLORREF; narrow channels widen to 8 bits by bit replication
// (5-bit 31 gives 255, 16 gives 132).
uint32_t PixelToColor(const PixelFormatInfo& format, uint32_t pixel);
