// Rotation with and without zoom of an image's source rectangle into a
// destination rectangle, by inverse mapping with integers scaled by 360
// through SineTable360 (nearest pixel, no filtering). The picture turns about
// the centre of the destination rectangle and is centred in it. A source pixel
// of value 0 is transparent. 16-bit and 32-bit sets with the same arguments.
//
// Degrees are taken modulo 360 (a negative angle turns the other way). A zoom
// that is not greater than 0 (or NaN) draws nothing. An alpha or additive
// factor of NaN counts as 0; any other level is used as it is and each channel
// saturates (a negative intermediate becomes max). Returns 1 when done or
// nothing was left to draw (also for a source rectangle not inside the image,
// which is refused), 0 when a lock failed or a surface is missing.
//
// The slot forms draw image object `slot` onto RenderTarget clipped by
// ClipRect; the surface forms take the surfaces and the clip themselves.
#pragma once
#include <cstdint>

#include "platform/surface.h"

namespace voDraw {

int32_t RotateBlit16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t degrees,
                     int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom);
int32_t RotateBlit32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t degrees,
                     int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom);
int32_t RotateZoomBlit16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t degrees,
                         float zoom, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                         int32_t srcBottom);
int32_t RotateZoomBlit32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t degrees,
                         float zoom, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                         int32_t srcBottom);
int32_t RotateZoomAlphaBlend16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t degrees,
                               float zoom, float alpha, int32_t slot, int32_t srcLeft, int32_t srcTop,
                               int32_t srcRight, int32_t srcBottom);
int32_t RotateZoomAlphaBlend32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t degrees,
                               float zoom, float alpha, int32_t slot, int32_t srcLeft, int32_t srcTop,
                               int32_t srcRight, int32_t srcBottom);
int32_t RotateZoomAddBlend16(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t degrees,
                             float zoom, float factor, int32_t slot, int32_t srcLeft, int32_t srcTop,
                             int32_t srcRight, int32_t srcBottom);
int32_t RotateZoomAddBlend32(int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t degrees,
                             float zoom, float factor, int32_t slot, int32_t srcLeft, int32_t srcTop,
                             int32_t srcRight, int32_t srcBottom);

// Surface forms.
int32_t RotateBlit16(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees, Surface* src,
                     const PixelRect& srcRect);
int32_t RotateBlit32(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees, Surface* src,
                     const PixelRect& srcRect);
int32_t RotateZoomBlit16(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees, float zoom,
                         Surface* src, const PixelRect& srcRect);
int32_t RotateZoomBlit32(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees, float zoom,
                         Surface* src, const PixelRect& srcRect);
int32_t RotateZoomAlphaBlend16(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees,
                               float zoom, float alpha, Surface* src, const PixelRect& srcRect);
int32_t RotateZoomAlphaBlend32(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees,
                               float zoom, float alpha, Surface* src, const PixelRect& srcRect);
int32_t RotateZoomAddBlend16(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees,
                             float zoom, float factor, Surface* src, const PixelRect& srcRect);
int32_t RotateZoomAddBlend32(Surface* dst, const PixelRect& clip, const PixelRect& dstRect, int32_t degrees,
                             float zoom, float factor, Surface* src, const PixelRect& srcRect);

}  // namespace voDraw
