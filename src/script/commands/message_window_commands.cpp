// The message window: a text of the scene typed into the event's image a
// step per call, with its pacing, line wrap, pages, scrolling, inline
// pictures and a choice of up to ten answers; the commands that set its
// block and read it. The typed text is kept on the image's second copy (the
// text layer) and only the box is copied to the image per step.
#include <algorithm>
#include <climits>
#include <cstring>

#include "common/sjis.h"
#include "common/trunc.h"
#include "draw/blits.h"
#include "draw/draw_state.h"
#include "draw/fills.h"
#include "draw/image_objects.h"
#include "events/draw_type_support.h"
#include "events/event_table.h"
#include "gamedata/gamedata_state.h"
#include "script/commands/command_families.h"
#include "script/commands/input_record.h"
#include "script/commands/message_window.h"
#include "script/commands/text_support.h"
#include "script/vm/command_args.h"
#include "script/vm/input_values.h"
#include "script/vm/opcodes.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kDefaultSize = 24;
constexpr int32_t kLastVariable = 679;
enum : int32_t { kInputUpDown = 1, kInputLeftRight = 2, kInputMouse = 4 };

bool BlockFits(int64_t base) { return base >= 0 && base + kMsgBlockSize - 1 <= kLastVariable; }

int32_t AnchorY(const MessageBlock& b, int32_t n) { return b.Get(kMsgAnchors + 2 * n + 1); }

void Select(const MessageBlock& b, int32_t n) {
  b.Set(kMsgChoice, n);
  b.Set(kMsgChoiceX, b.Get(kMsgAnchors + 2 * n));
  b.Set(kMsgChoiceY, AnchorY(b, n));
}

// The first defined choice from `from` stepping by `step` (-1 down, +1 up)
// while it stays in 0..9, else -1. A start outside 0..9 walks nothing.
int32_t FirstDefined(const MessageBlock& b, int32_t from, int32_t step) {
  for (int32_t n = from; n >= 0 && n < kMsgChoices; n += step)
    if (AnchorY(b, n) >= 0) return n;
  return -1;
}

// The choice state: the mouse over an anchor's line, the keys stepping
// through the defined choices, the selected value into the text variable.
void RunChoice(const MessageBlock& b, const EventRecord& r, int32_t textVariable, int32_t mask, int32_t size) {
  int32_t sel = std::clamp(b.Get(kMsgChoice), 0, kMsgChoices - 1);
  if (mask & kInputMouse) {
    int64_t best = INT32_MAX;
    for (int32_t n = 0; n < kMsgChoices; ++n) {
      const int32_t x = b.Get(kMsgAnchors + 2 * n), y = AnchorY(b, n);
      if (y < 0) continue;
      const float left = static_cast<float>(x) + r.cXnpos, top = static_cast<float>(y) + r.cYnpos;
      if (!(MouseX >= left && top <= MouseY && MouseY <= top + static_cast<float>(size))) continue;
      // Squared distance in 64 bits; a side beyond the int32 range is far off anyway.
      const int64_t dx = std::clamp<int64_t>(int64_t{TruncToInt32(left)} - MouseX, -INT32_MAX, INT32_MAX);
      const int64_t dy = std::clamp<int64_t>(int64_t{TruncToInt32(top)} - MouseY, -INT32_MAX, INT32_MAX);
      const int64_t d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        sel = n;
        b.Set(kMsgChoice, n);
        b.Set(kMsgChoiceX, x);
        b.Set(kMsgChoiceY, y);
      }
    }
  }
  IfInputChanged(b.e, 0, 0, 0, 0);
  if (r.cRetVal == 1) {
    if ((CombinedUp() && (mask & kInputUpDown)) || (CombinedLeft() && (mask & kInputLeftRight))) {
      int32_t n = FirstDefined(b, sel - 1, -1);
      if (n < 0) n = FirstDefined(b, kMsgChoices - 1, -1);
      if (n >= 0) Select(b, sel = n);
    }
    if ((CombinedDown() && (mask & kInputUpDown)) || (CombinedRight() && (mask & kInputLeftRight))) {
      int32_t n = FirstDefined(b, sel + 1, 1);
      if (n < 0) n = FirstDefined(b, 0, 1);
      if (n >= 0) Select(b, sel = n);
    }
  }
  if (textVariable != 0) {
    const int32_t value = b.Get(kMsgValues + sel);
    SetVar(b.e, textVariable, static_cast<float>(value >= 0 ? value : b.Get(kMsgTextId)));
  }
}

// The surfaces of the window: its image, the text layer and the background.
struct WindowImages {
  int32_t image, layer, background;
  int32_t width, height;  // the event's cel size: the area used
};

// The window image rebuilt from the layer: the whole layer (background mode
// 0), or the background with the layer keyed over it.
void ShowLayer(const WindowImages& w) {
  if (w.background == 0) {
    voDraw::BlitObjectOpaque(w.image, 0, 0, w.layer, 0, 0, w.width, w.height);
  } else {
    voDraw::BlitObjectOpaque(w.image, 0, 0, w.background, 0, 0, w.width, w.height);
    voDraw::BlitObjectKeyed(w.image, 0, 0, w.layer, 0, 0, w.width, w.height);
  }
}

// One typing step on the RenderTarget: bytes from i until `end` or an end of
// the step (an escape that ends it, the text's end, a line end or a glyph
// that does not fit).
void TypeStep(MessageStep& s, int64_t end) {
  char glyph[3] = {};
  while (s.i < end && !s.ended) {
    const char* p = s.Page() + s.i;
    const uint8_t c = static_cast<uint8_t>(p[0]);
    if (c == '%') {
      RunMessageEscape(s);
    } else if (c == '\0' || ((c == '\r' || IsSjisLeadByte(c)) && p[1] == '\0')) {
      // The end of the text; a lead byte or CR just before it ends it too.
      if (c != '\0') ++s.i;
      s.block.Set(kMsgState, kMsgTextEnd);
      s.ended = true;
    } else if (c == '\r') {
      NewMessageLine(s);
      s.i += 2;
      s.ended = true;
    } else if (c == '\t') {
      s.cursorX += s.size;
      s.i += 1;
    } else {
      const bool pair = IsSjisLeadByte(c);
      const int32_t advance = pair ? s.glyphSize : s.glyphSize / 2;
      if (s.cursorX + advance >= s.hitX2) {
        NewMessageLine(s);
        s.ended = true;
        break;
      }
      glyph[0] = p[0];
      glyph[1] = pair ? p[1] : '\0';
      const int64_t top = s.selector == kSizeLarge || s.selector == kSizeSmall ? s.cursorY - s.glyphSize + s.size
                                                                               : s.cursorY;
      DrawStyledGlyph(s, SaturateToInt32(s.cursorX), SaturateToInt32(top), glyph);
      s.cursorX += advance;
      s.i += pair ? 2 : 1;
    }
  }
}

void RunMessageWindow(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* rp = FindEventOrSpare(e);
  if (!rp || !BlockFits(a3)) return;
  EventRecord& r = *rp;
  const MessageBlock b{e, a3};
  const int32_t id = a2 != 0 ? IntVar(e, a2) : a1;
  if (id < 0 || static_cast<size_t>(id) >= TextTable.size()) return;
  const int32_t size = b.Get(kMsgSize) != 0 ? b.Get(kMsgSize) : kDefaultSize;
  const int32_t state = b.Get(kMsgState);
  if (state == kMsgChoosing) return RunChoice(b, r, a2, a4, size);
  if (state != kMsgRestart && state != kMsgTyping) return;

  const char* text = TextTable[static_cast<size_t>(id)].c_str();
  const int64_t length = static_cast<int64_t>(std::strlen(text));
  int64_t position = 0, pageStart = 0;
  if (id == b.Get(kMsgTextId) && state == kMsgTyping) {
    // Script-writable and kept across scenes: bounded to this text.
    pageStart = std::clamp<int64_t>(b.Get(kMsgPageStart), 0, length);
    position = std::clamp<int64_t>(b.Get(kMsgPosition), pageStart, length);
  } else {
    b.Set(kMsgState, kMsgTyping);
    for (int32_t k : {kMsgPosition, kMsgPageStart, kMsgWait}) b.Set(k, 0);
  }
  b.Set(kMsgTextId, id);
  const int32_t wait = b.Get(kMsgWait);
  if (wait > 0) {
    b.Set(kMsgWait, wait - 1);
    return;
  }

  // The window's images; the background is the next scene image's second copy.
  WindowImages w{};
  w.image = SceneImageObject(r.dBMPID, ImageCopy::First);
  w.layer = r.dBMPID >= 0 ? LoadSecondImageCopy(r.dBMPID) : 0;
  const bool withBackground = b.Get(kMsgBackground) != 0;
  if (withBackground) w.background = r.dBMPID >= 0 && r.dBMPID < INT32_MAX ? LoadSecondImageCopy(r.dBMPID + 1) : 0;
  w.width = r.celWidth;
  w.height = r.celHeight;
  if (w.image == 0 || w.layer == 0 || (withBackground && w.background == 0)) return;

  MessageStep s{};
  s.block = b;
  s.textVariable = a2;
  s.text = text;
  s.pageStart = pageStart;
  s.i = position - pageStart;
  s.hitX1 = r.cHitX1;
  s.hitX2 = r.cHitX2;
  s.size = size;
  s.pitch = SaturateToInt32(int64_t{b.Get(kMsgLineGap)} + size + 2);
  s.font = b.Get(kMsgFont);
  s.bold = b.Get(kMsgBold);
  s.italic = b.Get(kMsgItalic);
  s.underline = b.Get(kMsgUnderline);
  for (int32_t k = 0; k < 3; ++k) {
    s.text3[k] = b.Get(kMsgRed + k) & 0xFF;
    s.shadow3[k] = b.Get(kMsgShadowRed + k) & 0xFF;
  }
  s.largeSize = b.Get(kMsgLargeSize) < 1 ? SaturateToInt32(int64_t{size} * 2) : b.Get(kMsgLargeSize);
  s.smallSize = b.Get(kMsgSmallSize) < 1 ? std::max(1, size / 2) : b.Get(kMsgSmallSize);
  s.style = b.Get(kMsgStyle);
  s.selector = b.Get(kMsgSizeSelector);
  s.glyphSize = s.selector == kSizeLarge ? s.largeSize : s.selector == kSizeSmall ? s.smallSize : size;
  const int64_t scroll = std::min<int64_t>(std::max(1, b.Get(kMsgScrollStep)), int64_t{r.dDrawY2} - r.cHitY2);
  const int32_t overflow = b.Get(kMsgOverflow);
  s.cursorX = b.Get(kMsgCursorX);
  s.cursorY = b.Get(kMsgCursorY);

  // A fresh page: image and layer cleared, the cursor at the box's corner, no choices.
  if (position == pageStart) {
    voDraw::ClearObject(w.image);
    voDraw::ClearObject(w.layer);
    s.cursorX = r.cHitX1;
    s.cursorY = r.cHitY1;
    for (int32_t k = kMsgAnchors; k < kMsgInterval; ++k) b.Set(k, -1);
    for (int32_t k : {kMsgChoice, kMsgChoiceX, kMsgChoiceY}) b.Set(k, 0);
  }

  // A full box: a page end, or a scroll step of the layer.
  if (s.cursorY + size + 2 > r.cHitY2 || overflow == 2) {
    if (overflow == 1) {
      b.Set(kMsgPosition, position);
      b.Set(kMsgPageStart, position);
      b.Set(kMsgState, kMsgPageEnd);
      return;
    }
    voDraw::BlitObjectOpaque(w.layer, r.cHitX1, r.cHitY1, w.layer, r.cHitX1, SaturateToInt32(r.cHitY1 + scroll),
                             w.width, w.height);
    ShowLayer(w);
    s.cursorY -= scroll;
    for (int32_t n = 0; n < kMsgChoices; ++n) {
      const int32_t y = AnchorY(b, n);
      if (y > 0) b.Set(kMsgAnchors + 2 * n + 1, y - scroll);
    }
    b.Set(kMsgCursorX, s.cursorX);
    b.Set(kMsgCursorY, s.cursorY);
    if (overflow != 2) return;
    s.cursorY = std::max<int64_t>(s.cursorY, r.cHitY1);
    if (s.cursorY + size + 2 > int64_t{r.dDrawY2} - size) return;
  }

  // Typing: glyphs go onto the work surface holding the layer's pixels.
  Surface* work = voDraw::ObjectSurface(WorkObject);
  if (!work) return;
  const int64_t end = s.i + std::max(1, b.Get(kMsgStep));
  {
    const voDraw::ScopedRenderTarget onWork(work);
    voDraw::BlitObjectOpaque(WorkObject, 0, 0, w.layer, 0, 0, w.width, w.height);
    TypeStep(s, end);
  }

  // The step's glyphs into the layer and the box onto the image.
  voDraw::BlitObjectOpaque(w.layer, 0, 0, WorkObject, 0, 0, w.width, w.height);
  if (w.background != 0) voDraw::BlitObjectOpaque(w.image, 0, 0, w.background, 0, 0, w.width, w.height);
  voDraw::BlitObjectKeyed(w.image, r.cHitX1, r.cHitY1, w.layer, r.cHitX1, r.cHitY1, r.cHitX2, r.cHitY2);
  b.Set(kMsgPosition, s.pageStart + s.i);
  b.Set(kMsgCursorX, s.cursorX);
  b.Set(kMsgCursorY, s.cursorY);
  if (wait == 0 && !s.rested) b.Set(kMsgWait, b.Get(kMsgInterval));
}

void SetMessageLayout(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MessageBlock{e, a1}.SetThree(kMsgStep, kMsgLineGap, kMsgBackground, a2, a3, a4);
}

void SetMessageSizesAndStyle(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MessageBlock{e, a1}.SetThree(kMsgLargeSize, kMsgSmallSize, kMsgStyle, a2, a3, a4);
}

void SetMessageScrolling(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MessageBlock{e, a1}.SetThree(kMsgScrollStep, kMsgOverflow, kMsgInterval, a2, a3, a4);
}

void SetMessageShadowColor(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  MessageBlock{e, a1}.SetThree(kMsgShadowRed, kMsgShadowRed + 1, kMsgShadowRed + 2, a2, a3, a4);
}

// The block of event `other` (0 or less: the executing event) at base `base`.
MessageBlock BlockOf(int32_t e, int32_t other, int32_t base) {
  return MessageBlock{other > 0 ? other : e, base};
}

void GetMessageCursor(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (a3 > 0 && !FindEvent(a3)) return;
  const MessageBlock b = BlockOf(e, a3, a4);
  SetVar(e, a1, static_cast<float>(b.Get(kMsgCursorX)));
  SetVar(e, a2, static_cast<float>(b.Get(kMsgCursorY)));
}

void GetMessageChoice(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  if (a2 > 0 && !FindEvent(a2)) return;
  SetVar(e, a1, static_cast<float>(BlockOf(e, a2, a3).Get(kMsgChoice)));
}

void GetMessageChoicePosition(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (a3 > 0 && !FindEvent(a3)) return;
  const MessageBlock b = BlockOf(e, a3, a4);
  SetVar(e, a1, static_cast<float>(b.Get(kMsgChoiceX)));
  SetVar(e, a2, static_cast<float>(b.Get(kMsgChoiceY)));
}

}  // namespace

void RegisterMessageWindowCommands(CommandHandler* table) {
  table[kOpRunMessageWindow] = RunMessageWindow;
  table[kOpSetMessageLayout] = SetMessageLayout;
  table[kOpSetMessageSizesAndStyle] = SetMessageSizesAndStyle;
  table[kOpSetMessageScrolling] = SetMessageScrolling;
  table[kOpSetMessageShadowColor] = SetMessageShadowColor;
  table[kOpGetMessageCursor] = GetMessageCursor;
  table[kOpGetMessageChoice] = GetMessageChoice;
  table[kOpGetMessageChoicePosition] = GetMessageChoicePosition;
}
