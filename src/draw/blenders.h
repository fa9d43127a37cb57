// Software blenders: 50 percent, alpha, additive and scaled additive blending
// of an image's source rectangle onto a surface, in a 16-bit and a 32-bit set
// with the same arguments. A source pixel of value 0 is transparent (the
// colour key plays no part). Each call locks the source and the destination
// itself, so the caller must not hold a lock on either. Levels are not
// limited: an alpha outside 0..1 or a negative factor gives what the formula
// gives, each channel saturated (a negative intermediate becomes max); a level
// of NaN counts as 0.
//
// Every operation returns 1 when done or when nothing was left to draw (also
// for a source rectangle that is not inside the image, which is refused), and
// 0 when a lock failed or a surface is missing.
//
// Two forms of each: the slot form blends image object `slot` onto
// RenderTarget clipped by ClipRect; the surface form takes the surfaces and
// the clip rectangle itself (it is also cut to the destination). Blending into
// a scratch surface at (0, 0) should use the surface form with the scratch
// surface's own bounds as clip, or blend straight onto the back buffer with the
// slot form: a view clip whose left or top is above 0 would otherwise cut
// columns or rows off the scratch copy.
#pragma once
#include <cstdint>

#include "platform/surface.h"

// The blenders and the rotations use AVX2 where the processor has it
// (platform/cpu_features.h), else their SSE2 and scalar forms; the results
// are the same.

namespace voDraw {

int32_t HalfBlend16(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                    int32_t srcBottom);
int32_t HalfBlend32(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                    int32_t srcBottom);
int32_t AlphaBlend16(int32_t x, int32_t y, float alpha, int32_t slot, int32_t srcLeft, int32_t srcTop,
                     int32_t srcRight, int32_t srcBottom);
int32_t AlphaBlend32(int32_t x, int32_t y, float alpha, int32_t slot, int32_t srcLeft, int32_t srcTop,
                     int32_t srcRight, int32_t srcBottom);
int32_t AddBlend16(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                   int32_t srcBottom);
int32_t AddBlend32(int32_t x, int32_t y, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                   int32_t srcBottom);
int32_t AddBlendScaled16(int32_t x, int32_t y, float factor, int32_t slot, int32_t srcLeft, int32_t srcTop,
                         int32_t srcRight, int32_t srcBottom);
int32_t AddBlendScaled32(int32_t x, int32_t y, float factor, int32_t slot, int32_t srcLeft, int32_t srcTop,
                         int32_t srcRight, int32_t srcBottom);

// Surface forms.
int32_t HalfBlend16(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src, const PixelRect& srcRect);
int32_t HalfBlend32(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src, const PixelRect& srcRect);
int32_t AlphaBlend16(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, float alpha, Surface* src,
                     const PixelRect& srcRect);
int32_t AlphaBlend32(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, float alpha, Surface* src,
                     const PixelRect& srcRect);
int32_t AddBlend16(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src, const PixelRect& srcRect);
int32_t AddBlend32(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, Surface* src, const PixelRect& srcRect);
int32_t AddBlendScaled16(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, float factor, Surface* src,
                         const PixelRect& srcRect);
int32_t AddBlendScaled32(Surface* dst, const PixelRect& clip, int32_t x, int32_t y, float factor, Surface* src,
                         const PixelRect& srcRect);

}  // namespace voDraw
