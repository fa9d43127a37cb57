// The debug marker, which shows a sprite's box, hit box, hit circle, centre
// cross and label, and the text type, which draws drawText formatted with l0
// in an image font. Both formats come from game data and go through the
// restricted formatter.
#include <algorithm>
#include <cstdio>

#include "common/format.h"
#include "draw/clip_rect.h"
#include "draw/sys_text.h"
#include "events/draw_type_support.h"
#include "events/draw_types.h"
#include "events/event_table.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kCyan = 0xFFFF00;
constexpr int32_t kClipSkip = 1;  // lines skip the pixels outside the clip
constexpr size_t kTextSize = kBitmapTextLimit + 1;

// An axis-parallel line from 64-bit corners. Its ends are brought to one
// pixel outside the clip, which fits them in the line's 32-bit corners and
// leaves the same pixels drawn.
template <typename Set>
void AxisLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t colour) {
  auto bound = [](int64_t v, int32_t low, int32_t high) {
    return std::clamp<int64_t>(v, static_cast<int64_t>(low) - 1, high);
  };
  x1 = bound(x1, ClipRect.left, ClipRect.right);
  x2 = bound(x2, ClipRect.left, ClipRect.right);
  y1 = bound(y1, ClipRect.top, ClipRect.bottom);
  y2 = bound(y2, ClipRect.top, ClipRect.bottom);
  Set::DrawLine(static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2),
                static_cast<int32_t>(y2), colour, kClipSkip);
}

template <typename Set>
void Outline(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t colour) {
  AxisLine<Set>(x1, y1, x2, y1, colour);
  AxisLine<Set>(x2, y1, x2, y2, colour);
  AxisLine<Set>(x2, y2, x1, y2, colour);
  AxisLine<Set>(x1, y2, x1, y1, colour);
}

template <typename Set>
void DrawMarkerWith(int32_t e) {
  EventRecord* found = FindEventOrSpare(e);
  if (!found) return;
  EventRecord& r = *found;
  // Every corner is the float position plus its offset, truncated.
  const float fx = r.dXdwpos, fy = r.dYdwpos;
  auto X = [fx](double offset) { return PositionPlus(fx, offset); };
  auto Y = [fy](double offset) { return PositionPlus(fy, offset); };
  const int64_t x = X(0), y = Y(0);
  const bool locked = Set::LockScreen() != 0;
  if (locked) {
    Outline<Set>(x, y, X(r.dSXsiz), Y(r.dSYsiz), kWhite);
    Outline<Set>(X(r.cHitX1), Y(r.cHitY1), X(r.cHitX2), Y(r.cHitY2), kRed);
    if (r.cHitRan != 0) {
      const double cx = r.cCentX, cy = r.cCentY, rad = r.cHitRan;
      PixelRect box;
      // A circle wholly outside the clip draws nothing: skip its walk.
      if (MakeRect(X(cx - rad), Y(cy - rad), X(cx + rad), Y(cy + rad), &box) && box.right >= ClipRect.left &&
          box.left < ClipRect.right && box.bottom >= ClipRect.top && box.top < ClipRect.bottom)
        Set::DrawEllipse(box.left, box.top, box.right, box.bottom, kRed, kClipSkip);
    }
    AxisLine<Set>(X(r.cCentX), y, X(r.cCentX), Y(r.dSYsiz), kCyan);
    AxisLine<Set>(x, Y(r.cCentY), X(r.dSXsiz), Y(r.cCentY), kCyan);
    voDraw::UnlockScreen();
  }
  char label[kTextSize];
  if (r.drawText[0] != '\0')
    FormatRestricted(label, sizeof label, DrawTextFormat(r), r.l[0]);
  else
    std::snprintf(label, sizeof label, "%d", e);
  DrawSysTextString(DrawPosX(r), DrawPosY(r), label);
}

}  // namespace

void DrawMarker16(int32_t e) { DrawMarkerWith<BlendSet16>(e); }
void DrawMarker32(int32_t e) { DrawMarkerWith<BlendSet32>(e); }

void DrawEventText(int32_t e) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  const int32_t slot = SceneImageObject(r->dBMPID, ImageCopy::First);
  if (slot == 0) return;
  char text[kTextSize];
  FormatRestricted(text, sizeof text, DrawTextFormat(*r), r->l[0]);
  DrawImageFontString(DrawPosX(*r), DrawPosY(*r), slot, r->celsPerRow, r->celWidth, r->celHeight, r->dGapSz, text);
}
