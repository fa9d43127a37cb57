// What the text block and the message window share: the second copy of a
// scene image loaded on first use, fonts by the scripts' font numbers and
// colours from script channels.
#pragma once
#include <algorithm>
#include <cstdint>

// The object slot of the second copy of scene image n (ImageSlotTable entry
// image count + n), loaded from the image's file in memory mode 1 when it is
// missing. 0 for an image number outside the scene, or when the load fails;
// a failed load is remembered for the scene and not tried again.
int32_t LoadSecondImageCopy(int32_t image);
// voDraw::CreateNamedFont with the scene's font face `font` when it is one of
// the scene's font names, else voDraw::CreateFont with `font` as the face number.
void CreateNumberedFont(int32_t font, int32_t height, int32_t angle, int32_t bold, int32_t italic, int32_t underline);
// The COLORREF of three channels taken through their low byte.
inline int32_t ChannelsToColorRef(int32_t red, int32_t green, int32_t blue) {
  return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}
// Consecutive script variables of event e from a base slot (a text or message
// block), read as integers and written through the variable setters.
struct VariableBlock {
  int32_t e;
  int64_t base;
  int32_t Get(int32_t k) const;
  void Set(int32_t k, int64_t v) const;
  // The block commands' form: three offsets given a2, a3 and a4.
  void SetThree(int32_t k2, int32_t k3, int32_t k4, int32_t a2, int32_t a3, int32_t a4) const {
    Set(k2, a2), Set(k3, a3), Set(k4, a4);
  }
};

// A box edge or cursor from script values, saturated to the int32 range.
inline int32_t SaturateToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
