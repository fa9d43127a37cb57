// What the draw types share: the sprite's image objects and source
// rectangle, its screen position and blend level, and the two sets of pixel
// blenders that are all that tells a 16-bit draw function from a 32-bit one.
// A draw function that differs by depth is one template over the set,
// instantiated once for each.
#pragma once
#include <algorithm>
#include <cstdint>

#include "common/trunc.h"
#include "draw/blenders.h"
#include "draw/primitives.h"
#include "draw/rotozoom.h"
#include "events/event_record.h"
#include "platform/surface.h"

// Which copy of a scene image a draw type reads: plain, keyed, row and number
// blits the first, stretch, blend and rotation types the second.
enum class ImageCopy : int32_t { First = 0, Second = 1 };

// The image object of scene image `image`: entry image of ImageSlotTable for
// the first copy, images + image for the second. 0 when the number names no
// image of the scene or that copy holds no loaded surface.
int32_t SceneImageObject(int32_t image, ImageCopy copy);

// The texture object of scene image `image` (3D drawing); 0 when it has none.
int32_t SceneTextureObject(int32_t image);

// What most draw types start from.
struct SpriteDraw {
  EventRecord* r;
  int32_t slot;    // the image object
  PixelRect src;   // dDrawX1..dDrawY2, inside the object
  int32_t x, y;    // dXdwpos, dYdwpos truncated
};

// The sprite e (an event or the spare record) with the object of its dBMPID
// and its source rectangle; false, and nothing is to be drawn, when the image
// is missing or the rectangle is empty or not wholly inside the image.
bool PrepareSpriteDraw(int32_t e, ImageCopy copy, SpriteDraw* out);

// The source rectangle of the record when it is non-empty and inside the object.
bool SpriteSourceRect(const EventRecord& r, int32_t slot, PixelRect* out);

// The drawn size of the zoom and background types stays within the game size,
// which the work object holds; a game width of -1 (desktop-size popup) means
// the screen's size.
bool FitsGameSize(const EventRecord& r);

// trunc(base + offset): where a piece offset from the sprite's float screen
// position lands, as a blit takes the sum truncated. Saturated far outside
// any surface; NaN gives INT32_MIN, as the truncation of a position does.
inline int64_t PositionPlus(float base, double offset) {
  const double v = static_cast<double>(base) + offset;
  if (!(v == v)) return INT32_MIN;
  constexpr double kFar = 4611686018427387904.0;  // 2^62
  return static_cast<int64_t>(std::clamp(v, -kFar, kFar));
}

inline int32_t DrawPosX(const EventRecord& r) { return TruncToInt32(r.dXdwpos); }
inline int32_t DrawPosY(const EventRecord& r) { return TruncToInt32(r.dYdwpos); }
// dBlend percent as a factor, in single precision; the blenders clamp it.
inline float BlendLevel(const EventRecord& r) { return static_cast<float>(r.dBlend) * 0.01f; }

// The digits of the number types: up to 10, the ones digit first.
constexpr int32_t kMaxNumberDigits = 10;
constexpr int32_t kMinusCel = 10;
// |v| in unsigned arithmetic: INT32_MIN has no positive int32.
inline uint32_t AbsoluteValue(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }
// Digit j (1 = ones) of a.
inline uint32_t NumberDigit(uint32_t a, int32_t j) {
  constexpr uint32_t kPowersOfTen[kMaxNumberDigits] = {1,      10,      100,      1000,      10000,
                                                       100000, 1000000, 10000000, 100000000, 1000000000};
  return (a / kPowersOfTen[j - 1]) % 10;
}
// 10 digits, fewer while the highest is 0; 0 itself has one.
inline int32_t NumberDigitCount(uint32_t a) {
  int32_t n = kMaxNumberDigits;
  while (n > 1 && NumberDigit(a, n) == 0) --n;
  return n;
}

// drawText as a format of the text types: its twelfth byte is forced to NUL
// (written back).
inline const char* DrawTextFormat(EventRecord& r) {
  r.drawText[sizeof r.drawText - 1] = '\0';
  return r.drawText;
}

inline bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
// A rectangle from 64-bit corners; false when a corner leaves the int32 range
// (such a rectangle lies outside every surface).
inline bool MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom, PixelRect* out) {
  if (!FitsInt32(left) || !FitsInt32(top) || !FitsInt32(right) || !FitsInt32(bottom)) return false;
  *out = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
          static_cast<int32_t>(bottom)};
  return true;
}

// The slot forms of the blenders and rotations (the surface forms share their names).
using HalfBlendFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
using LevelBlendFn = int32_t (*)(int32_t, int32_t, float, int32_t, int32_t, int32_t, int32_t, int32_t);
using RotateFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                             int32_t);
using RotateZoomFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, float, int32_t, int32_t, int32_t,
                                 int32_t, int32_t);
using RotateZoomLevelFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, float, float, int32_t, int32_t,
                                      int32_t, int32_t, int32_t);

// The blenders, rotations and primitives of one colour depth, drawing onto
// RenderTarget clipped by ClipRect.
struct BlendFunctions16 {
  static constexpr HalfBlendFn half = voDraw::HalfBlend16;
  static constexpr LevelBlendFn alpha = voDraw::AlphaBlend16;
  static constexpr HalfBlendFn add = voDraw::AddBlend16;
  static constexpr LevelBlendFn addScaled = voDraw::AddBlendScaled16;
  static constexpr RotateFn rotate = voDraw::RotateBlit16;
  static constexpr RotateZoomFn rotateZoom = voDraw::RotateZoomBlit16;
  static constexpr RotateZoomLevelFn rotateZoomAlpha = voDraw::RotateZoomAlphaBlend16;
  static constexpr RotateZoomLevelFn rotateZoomAdd = voDraw::RotateZoomAddBlend16;
  static constexpr auto lockScreen = voDraw::LockScreen16;
  static constexpr auto drawLine = voDraw::DrawLine16;
  static constexpr auto drawEllipse = voDraw::DrawEllipse16;
};

struct BlendFunctions32 {
  static constexpr HalfBlendFn half = voDraw::HalfBlend32;
  static constexpr LevelBlendFn alpha = voDraw::AlphaBlend32;
  static constexpr HalfBlendFn add = voDraw::AddBlend32;
  static constexpr LevelBlendFn addScaled = voDraw::AddBlendScaled32;
  static constexpr RotateFn rotate = voDraw::RotateBlit32;
  static constexpr RotateZoomFn rotateZoom = voDraw::RotateZoomBlit32;
  static constexpr RotateZoomLevelFn rotateZoomAlpha = voDraw::RotateZoomAlphaBlend32;
  static constexpr RotateZoomLevelFn rotateZoomAdd = voDraw::RotateZoomAddBlend32;
  static constexpr auto lockScreen = voDraw::LockScreen32;
  static constexpr auto drawLine = voDraw::DrawLine32;
  static constexpr auto drawEllipse = voDraw::DrawEllipse32;
};

// The calls of the draw types, with rectangles in place of their four corners.
template <typename F>
struct BlendSet {
  static int32_t Half(int32_t x, int32_t y, int32_t slot, const PixelRect& s) {
    return F::half(x, y, slot, s.left, s.top, s.right, s.bottom);
  }
  static int32_t Alpha(int32_t x, int32_t y, float alpha, int32_t slot, const PixelRect& s) {
    return F::alpha(x, y, alpha, slot, s.left, s.top, s.right, s.bottom);
  }
  static int32_t Add(int32_t x, int32_t y, int32_t slot, const PixelRect& s) {
    return F::add(x, y, slot, s.left, s.top, s.right, s.bottom);
  }
  static int32_t AddScaled(int32_t x, int32_t y, float factor, int32_t slot, const PixelRect& s) {
    return F::addScaled(x, y, factor, slot, s.left, s.top, s.right, s.bottom);
  }
  static int32_t Rotate(const PixelRect& d, int32_t degrees, int32_t slot, const PixelRect& s) {
    return F::rotate(d.left, d.top, d.right, d.bottom, degrees, slot, s.left, s.top, s.right, s.bottom);
  }
  static int32_t RotateZoom(const PixelRect& d, int32_t degrees, float zoom, int32_t slot, const PixelRect& s) {
    return F::rotateZoom(d.left, d.top, d.right, d.bottom, degrees, zoom, slot, s.left, s.top, s.right, s.bottom);
  }
  static int32_t RotateZoomAlpha(const PixelRect& d, int32_t degrees, float zoom, float alpha, int32_t slot,
                                 const PixelRect& s) {
    return F::rotateZoomAlpha(d.left, d.top, d.right, d.bottom, degrees, zoom, alpha, slot, s.left, s.top, s.right,
                              s.bottom);
  }
  static int32_t RotateZoomAdd(const PixelRect& d, int32_t degrees, float zoom, float factor, int32_t slot,
                               const PixelRect& s) {
    return F::rotateZoomAdd(d.left, d.top, d.right, d.bottom, degrees, zoom, factor, slot, s.left, s.top, s.right,
                            s.bottom);
  }
  static int32_t LockScreen() { return F::lockScreen(); }
  static int32_t DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode) {
    return F::drawLine(x1, y1, x2, y2, colour, clipMode);
  }
  static int32_t DrawEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode) {
    return F::drawEllipse(x1, y1, x2, y2, colour, clipMode);
  }
};

using BlendSet16 = BlendSet<BlendFunctions16>;
using BlendSet32 = BlendSet<BlendFunctions32>;
