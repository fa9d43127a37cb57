// The back buffer's pixel format and the colour conversions. Colours travel
// as COLORREF values 0x00BBGGRR (red in the low byte).
#pragma once
#include <cstdint>

#include "common/color_channel.h"

#include "platform/surface.h"

struct ChannelFormat {
  uint32_t max;     // the channel's mask shifted down: 31, 63 or 255
  uint16_t shift;   // trailing zero bits of the mask
  uint16_t shift5;  // where a 5-bit value sits at the top of the channel
};

struct PixelFormatInfo {
  ChannelFormat red;
  ChannelFormat green;
  ChannelFormat blue;
  uint32_t halfMask;   // every channel's top bit cleared
  uint32_t halfMask2;  // halfMask for two 16-bit pixels at once
  uint32_t whitePixel;
};

// The format of the back buffer, read at screen set-up.
extern PixelFormatInfo PixelFormat;

// Fills `info` from channel masks; false when a mask is 0.
bool FillPixelFormatInfo(const SurfaceMasks& masks, PixelFormatInfo* info);

// A COLORREF as a pixel: each 8-bit channel c becomes (c * (max + 1)) >> 8,
// so a 5-bit channel keeps the top five bits of c.
uint32_t ColorToPixel(const PixelFormatInfo& format, uint32_t colorref);
// A pixel as a COLORREF; narrow channels widen to 8 bits by bit replication
// (5-bit 31 gives 255, 16 gives 132).
uint32_t PixelToColor(const PixelFormatInfo& format, uint32_t pixel);
