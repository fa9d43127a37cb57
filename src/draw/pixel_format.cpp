/*
 * Derives shifts and maxima from the surface's channel masks, then uses them to convert between
 * COLORREF values and pixels; a mask of 0 leaves the caller's info untouched.
 */
#include "draw/pixel_format.h"

#include <bit>


namespace {

bool FillChannel(uint32_t mask, ChannelFormat* c) {
  if (mask == 0) return false;
  c->shift = static_cast<uint16_t>(std::countr_zero(mask));
  c->max = mask >> c->shift;
  // A 6-bit channel shifts one further, so pixel >> shift5 drops its lowest bit and leaves five.
  c->shift5 = static_cast<uint16_t>(c->max == 63 ? c->shift + 1 : c->shift);
  return true;
}

uint32_t ToChannel(uint32_t c8, const ChannelFormat& c) {
  // 64-bit, since max + 1 would wrap to 0 for a full 32-bit mask.
  return static_cast<uint32_t>((static_cast<uint64_t>(c8) * (static_cast<uint64_t>(c.max) + 1)) >> 8) << c.shift;
}

uint32_t FromChannel(uint32_t pixel, const ChannelFormat& c) {
  return WidenChannel((pixel >> c.shift) & c.max, std::popcount(c.max));
}

}  // namespace

bool FillPixelFormatInfo(const SurfaceMasks& masks, PixelFormatInfo* info) {
  PixelFormatInfo f{};
  if (!FillChannel(masks.red, &f.red) || !FillChannel(masks.green, &f.green) || !FillChannel(masks.blue, &f.blue))
    return false;
  for (const ChannelFormat* c : {&f.red, &f.green, &f.blue}) {
    // Without each channel's top bit, (pixel >> 1) & halfMask halves the channels with no bit
    // leaking into a neighbour: masks F800, 07E0, 001F give 7BEF.
    f.halfMask |= (c->max >> 1) << c->shift;
    f.whitePixel |= c->max << c->shift;
  }
  f.halfMask2 = f.halfMask | (f.halfMask << 16);
  *info = f;
  return true;
}

uint32_t ColorToPixel(const PixelFormatInfo& format, uint32_t colorref) {
  return ToChannel(colorref & 0xFF, format.red) | ToChannel((colorref >> 8) & 0xFF, format.green) |
         ToChannel((colorref >> 16) & 0xFF, format.blue);
}

uint32_t PixelToColor(const PixelFormatInfo& format, uint32_t pixel) {
  return FromChannel(pixel, format.red) | FromChannel(pixel, format.green) << 8 | FromChannel(pixel, format.blue) << 16;
}

