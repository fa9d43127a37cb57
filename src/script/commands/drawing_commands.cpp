// Drawing commands: clear, colour or present the screen, the drawing colour,
// lines, rectangles, filled rectangles, ellipses and additive lines given in
// the executing event's scrolled plane, an event's drawn size in percent,
// and the colour-key mode of everything the scene has loaded.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "common/trunc.h"
#include "draw/clip_rect.h"
#include "draw/draw_state.h"
#include "draw/fills.h"
#include "draw/primitives.h"
#include "draw/screen.h"
#include "events/event_table.h"
#include "events/events_state.h"
#include "events/view_clip.h"
#include "gamedata/color_keys.h"
#include "script/commands/command_families.h"
#include "script/commands/commands_state.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "system/script_work.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kClipEachPixel = 1;
constexpr float kPercent = 0.0099999998f;

// The work of filling width x height pixels (each side cut at the screen's),
// `times` over.
void ChargePixels(int64_t width, int64_t height, int64_t times = 1) {
  width = std::clamp<int64_t>(width, 0, ScreenWidth);
  height = std::clamp<int64_t>(height, 0, ScreenHeight);
  ChargePixelWork(times * width * height);
}

void BlankScreen(int32_t, int32_t, int32_t, int32_t, int32_t) {
  voDraw::ClearScreen();
  ChargePixels(ScreenWidth, ScreenHeight);
}

void PresentNow(int32_t, int32_t, int32_t, int32_t, int32_t) {
  voDraw::Present();
  ChargePresentWork();
}

void SetScale(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  const int64_t p = std::max(0, a2 != 0 ? IntVar(e, a2) : a1);
  r->dSXsiz = static_cast<float>(r->celWidth * p) * kPercent;
  r->dSYsiz = static_cast<float>(r->celHeight * p) * kPercent;
}

// A channel 0..255 scaled to five bits.
uint32_t FiveBits(int32_t c) { return static_cast<uint32_t>(std::clamp(TruncToInt32(c * 31.0 / 255.0), 0, 31)); }

// A five-bit value at the top of its channel field (16 or 32 bits).
uint32_t AtChannelTop(uint32_t v, const ChannelFormat& c) {
  const int32_t bits = std::popcount(c.max);
  return bits >= 5 ? v << (c.shift + bits - 5) : v >> (5 - bits) << c.shift;
}

void FillScreenColor(int32_t, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ChargePixels(ScreenWidth, ScreenHeight);
  if (a1 <= 0 && a2 <= 0 && a3 <= 0) {
    voDraw::FillScreenWhite();
    return;
  }
  const uint32_t pixel = AtChannelTop(FiveBits(a1), PixelFormat.red) | AtChannelTop(FiveBits(a2), PixelFormat.green) |
                         AtChannelTop(FiveBits(a3), PixelFormat.blue);
  voDraw::FillRectPixel(0, 0, ScreenWidth, ScreenHeight, static_cast<int32_t>(pixel));
}

void SetColorKeyMode(int32_t, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ApplySceneColorKeys(a1, a2 & 0xFF, a3 & 0xFF, a4 & 0xFF);
}

int32_t SlotValue(int32_t e, int32_t slot) { return slot != 0 ? IntVar(e, slot) : 0; }

void SetDrawColor(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  DrawColor = (SlotValue(e, a1) & 0xFF) | (SlotValue(e, a2) & 0xFF) << 8 | (SlotValue(e, a3) & 0xFF) << 16;
}

// Truncation toward zero of a value first lowered by 0.999 when negative.
int32_t FloorTowardsPixel(double v) { return TruncToInt32(v < 0 ? v - 0.999 : v); }

enum class Shape { Line, Rect, FilledRect, Ellipse, AddLine };

// The pixels an outline steps through: a line its longer side, a rectangle
// its four sides, an ellipse about its perimeter (at most 2 x (w + h)
// pixels), each side cut to the screen, since the walks jump over what lies
// outside the clip.
void ChargeOutlinePixels(Shape shape, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const int64_t w = std::min<int64_t>(std::llabs(x2 - x1) + 1, ScreenWidth);
  const int64_t h = std::min<int64_t>(std::llabs(y2 - y1) + 1, ScreenHeight);
  ChargePixelWork(shape == Shape::Line || shape == Shape::AddLine ? std::max(w, h) : 2 * (w + h));
}

// One shape from the variables a1..a4, relative to the event's position,
// clipped to the event's rectangle when its draw type asks for it.
void DrawShape(int32_t e, Shape shape, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  const int32_t ox = FloorTowardsPixel(r->cXnpos), oy = FloorTowardsPixel(r->cYnpos);
  auto relative = [e](int32_t slot, int32_t origin) {
    const float v = slot != 0 ? Var(e, slot) : 0.0f;
    return FloorTowardsPixel(v - static_cast<float>(origin));
  };
  const int32_t x1 = relative(a1, ox), y1 = relative(a2, oy), x2 = relative(a3, ox), y2 = relative(a4, oy);
  const bool narrowed = r->dDwType != 0;
  if (narrowed) SetViewClipRect(r->dDrawX1, r->dDrawY1, r->dDrawX2, r->dDrawY2);
  const int32_t colour = DrawColor;
  if (shape == Shape::FilledRect) {
    voDraw::FillBox(x1, y1, x2, y2, colour);
    ChargePixels(std::llabs(int64_t(x2) - x1) + 1, std::llabs(int64_t(y2) - y1) + 1);
  } else if (PixelPrimitives.lockScreen() != 0) {
    ChargeOutlinePixels(shape, x1, y1, x2, y2);
    switch (shape) {
      case Shape::Line: PixelPrimitives.drawLine(x1, y1, x2, y2, colour, kClipEachPixel); break;
      case Shape::Rect:
        PixelPrimitives.drawLine(x1, y1, x2, y1, colour, kClipEachPixel);
        PixelPrimitives.drawLine(x1, y1, x1, y2, colour, kClipEachPixel);
        PixelPrimitives.drawLine(x2, y1, x2, y2, colour, kClipEachPixel);
        PixelPrimitives.drawLine(x1, y2, x2, y2, colour, kClipEachPixel);
        break;
      case Shape::Ellipse: PixelPrimitives.drawEllipse(x1, y1, x2, y2, colour, kClipEachPixel); break;
      case Shape::AddLine: PixelPrimitives.drawLineAdd(x1, y1, x2, y2, colour, kClipEachPixel); break;
      case Shape::FilledRect: break;
    }
    voDraw::UnlockScreen();
  }
  if (narrowed) {
    RestoreViewClipRect();
  } else {
    const int32_t* view = EventTrailer.viewClip;
    voDraw::SetClipRect(view[0], view[1], view[2], view[3]);
  }
}

void DrawLine(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { DrawShape(e, Shape::Line, a1, a2, a3, a4); }
void DrawRect(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { DrawShape(e, Shape::Rect, a1, a2, a3, a4); }
void DrawFilledRect(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  DrawShape(e, Shape::FilledRect, a1, a2, a3, a4);
}
void DrawEllipse(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  DrawShape(e, Shape::Ellipse, a1, a2, a3, a4);
}
void DrawAddLine(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  DrawShape(e, Shape::AddLine, a1, a2, a3, a4);
}

}  // namespace

void RegisterDrawingCommands(CommandHandler* table) {
  table[kOpBlankScreen] = BlankScreen;
  table[kOpSetScale] = SetScale;
  table[kOpPresentNow] = PresentNow;
  table[kOpFillScreenColor] = FillScreenColor;
  table[kOpSetColorKeyMode] = SetColorKeyMode;
  table[kOpSetDrawColor] = SetDrawColor;
  table[kOpDrawLine] = DrawLine;
  table[kOpDrawRect] = DrawRect;
  table[kOpDrawFilledRect] = DrawFilledRect;
  table[kOpDrawEllipse] = DrawEllipse;
  table[kOpDrawAddLine] = DrawAddLine;
}
