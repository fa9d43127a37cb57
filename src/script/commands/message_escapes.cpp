// The "%" escapes of message texts and the ten glyph styles of the message window.
#include <algorithm>

#include "draw/blits.h"
#include "draw/fonts.h"
#include "events/draw_type_support.h"
#include "events/event_table.h"
#include "script/commands/message_window.h"
#include "script/commands/text_support.h"
#include "script/vm/command_args.h"
#include "script/vm/variable_table.h"

namespace {

// Eleven digits reach at most 99999999999, which fits in 64 bits and is far above every limit
// below, so a long number fails the range test instead of wrapping into a small valid one.
constexpr int32_t kMaxDigits = 11;
constexpr int64_t kTargetLimit = 100000;  // text ids, choice values and set values are below it
constexpr int64_t kFramesLimit = 10000;   // "%T" and "%t" counts are below it
// Both last numbers are inclusive, unlike the limits above: flags run 0..63 and globals 0..99.
constexpr int32_t kLastFlag = 63;
constexpr int32_t kLastGlobal = 99;

// A run of decimal digits: its value from the first 11 digits (in 64 bits),
// the bytes it covers; empty reads 0 and is no number.
struct Number {
  int64_t value;
  int64_t length;
  // Tells a missing number from a written 0, since both have the value 0.
  bool present() const { return length > 0; }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

Number ReadNumber(const char* p) {
  Number n{0, 0};
  while (IsDigit(p[n.length])) {
    // Digits past the eleventh add to the length but not to the value, so the caller still steps
    // over the whole run: 123456789012 reads 12345678901 with length 12.
    if (n.length < kMaxDigits) n.value = n.value * 10 + (p[n.length] - '0');
    ++n.length;
  }
  return n;
}

void EndStep(MessageStep& s) { s.ended = true; }

// The jump: the target into the window's text variable, the text from its start.
void JumpTo(MessageStep& s, int64_t target) {
  // Slot 0 means the window has no text variable. Callers check the target against kTargetLimit
  // first, and integers that small are exact in a float.
  if (s.textVariable != 0) SetVar(s.block.e, s.textVariable, static_cast<float>(target));
  s.pageStart = 0;
  s.i = 0;
  s.block.Set(kMsgPageStart, 0);
  EndStep(s);
}

// "%b" and "%g": the variable `first + n` toggled, or set with "=" v.
void FlagEscape(MessageStep& s, int32_t first, int32_t last) {
  // For "%b5=12" n is 5 and used is 3, the "=" is found there, and v adds 1 + 2, so 6 bytes are
  // passed and variable first + 5 becomes 12. An "=" without digits sets 0. A number out of range
  // changes nothing, but its text is still consumed.
  const char* p = s.Page() + s.i;
  const Number n = ReadNumber(p + 2);
  int64_t used = 2 + n.length;
  const int64_t slot = first + n.value;
  if (n.present() && p[used] == '=') {
    const Number v = ReadNumber(p + used + 1);
    used += 1 + v.length;
    if (n.value <= last && v.value < kTargetLimit) SetVar(s.block.e, slot, static_cast<float>(v.value));
  } else if (n.present() && n.value <= last) {
    // Any value other than 0 counts as set, so toggling a 7 gives 0, and the next toggle gives 1.
    SetVar(s.block.e, slot, Var(s.block.e, slot) == 0.0f ? 1.0f : 0.0f);
  }
  s.i += used;
}

// "%ib" and "%ig": n ":" a ":" b, a jump to a when the variable is not 0, to b when it is.
void BranchEscape(MessageStep& s, int32_t first, int32_t last) {
  // For "%ib3:10:20" used grows from 4 to 7 to 10; the jump goes to 10 when variable first + 3 is
  // not 0, and to 20 when it is 0.
  const char* p = s.Page() + s.i;
  const Number n = ReadNumber(p + 3);
  int64_t used = 3 + n.length;
  Number a{0, 0}, b{0, 0};
  bool hasA = false, hasB = false;
  if (n.present() && p[used] == ':') {
    a = ReadNumber(p + used + 1);
    used += 1 + a.length;
    hasA = a.present();
    if (p[used] == ':') {
      b = ReadNumber(p + used + 1);
      used += 1 + b.length;
      hasB = b.present();
    }
  }
  // The advance must come before JumpTo, which sets s.i to 0; added afterwards, it would skip the
  // start of the new text. Without a jump, reading goes on behind the escape.
  s.i += used;
  if (!n.present() || n.value > last) return;
  const bool set = Var(s.block.e, first + n.value) != 0.0f;
  const Number& target = set ? a : b;
  if ((set ? hasA : hasB) && target.value < kTargetLimit) JumpTo(s, target.value);
}

void SetTextChannels(MessageStep& s, int32_t red, int32_t green, int32_t blue) {
  // DrawStyledGlyph and the relative colours read the step's copy, so it must change together with
  // the block. The loop needs the block's red, green and blue entries to be consecutive.
  s.text3[0] = red, s.text3[1] = green, s.text3[2] = blue;
  for (int32_t k = 0; k < 3; ++k) s.block.Set(kMsgRed + k, s.text3[k]);
}

// "%c" letter; false for a letter that is no colour.
bool ColorEscape(MessageStep& s, char letter) {
  switch (letter) {
    case 'b': SetTextChannels(s, 16, 16, 255); return true;
    case 'g': SetTextChannels(s, 16, 255, 16); return true;
    case 'k': SetTextChannels(s, 16, 16, 16); return true;
    case 'p': SetTextChannels(s, 255, 16, 255); return true;
    case 'r': SetTextChannels(s, 255, 16, 16); return true;
    case 's': SetTextChannels(s, 16, 255, 255); return true;
    case 'w': SetTextChannels(s, 255, 255, 255); return true;
    case 'y': SetTextChannels(s, 255, 255, 16); return true;
    case 'd':
    case 'l': {
      int32_t c[3];
      // Darker and lighter move each channel by 32 within 16..255, starting from the current
      // colour. At the ends they do not undo each other: 16 darkened stays 16, then lightened
      // becomes 48.
      for (int32_t k = 0; k < 3; ++k) c[k] = letter == 'd' ? std::max(s.text3[k] - 32, 16) : std::min(s.text3[k] + 32, 255);
      SetTextChannels(s, c[0], c[1], c[2]);
      return true;
    }
    default: return false;
  }
}

void SetBlockAndStep(MessageStep& s, int32_t k, int32_t v, int32_t* field) {
  s.block.Set(k, v);
  *field = v;
}

// "%f" letter; false for a letter that is no font setting.
bool FontEscape(MessageStep& s, char letter) {
  switch (letter) {
    case 'B': SetBlockAndStep(s, kMsgBold, 1, &s.bold); return true;
    case 'I': SetBlockAndStep(s, kMsgItalic, 1, &s.italic); return true;
    case 'L': SetBlockAndStep(s, kMsgUnderline, 1, &s.underline); return true;
    // Clears the three attributes only; the chosen font and size stay.
    case 'N':
      SetBlockAndStep(s, kMsgBold, 0, &s.bold);
      SetBlockAndStep(s, kMsgItalic, 0, &s.italic);
      SetBlockAndStep(s, kMsgUnderline, 0, &s.underline);
      return true;
    case 'G': SetBlockAndStep(s, kMsgFont, 1, &s.font); return true;
    case 'M': SetBlockAndStep(s, kMsgFont, 0, &s.font); return true;
    // The block stores just the selector, while the step also needs the actual size at once,
    // because DrawStyledGlyph creates its font from glyphSize.
    case 'l': SetBlockAndStep(s, kMsgSizeSelector, kSizeLarge, &s.selector), s.glyphSize = s.largeSize; return true;
    case 'm': SetBlockAndStep(s, kMsgSizeSelector, kSizeNormal, &s.selector), s.glyphSize = s.size; return true;
    case 's': SetBlockAndStep(s, kMsgSizeSelector, kSizeSmall, &s.selector), s.glyphSize = s.smallSize; return true;
    default: return false;
  }
}

// "%?": the choice state, the lowest defined choice selected.
void ChoiceEscape(MessageStep& s) {
  s.block.Set(kMsgState, kMsgChoosing);
  // Anchors are stored as x, y pairs, and a negative y marks an undefined choice. If none is
  // defined, the selection entries keep their old values, though the state still changes.
  for (int32_t n = 0; n < kMsgChoices; ++n) {
    const int32_t y = s.block.Get(kMsgAnchors + 2 * n + 1);
    if (y < 0) continue;
    s.block.Set(kMsgChoice, n);
    s.block.Set(kMsgChoiceX, s.block.Get(kMsgAnchors + 2 * n));
    s.block.Set(kMsgChoiceY, y);
    break;
  }
  s.i += 2;
  EndStep(s);
}

// "%" digit d [":" v]: choice anchor d at the cursor, its value v or -1.
void AnchorEscape(MessageStep& s, int32_t d) {
  const char* p = s.Page() + s.i;
  s.block.Set(kMsgAnchors + 2 * d, s.cursorX);
  s.block.Set(kMsgAnchors + 2 * d + 1, s.cursorY);
  // Cleared first, so a missing or too large value leaves -1 and not the value of an earlier
  // anchor with the same digit.
  s.block.Set(kMsgValues + d, -1);
  int64_t used = 2;
  // "%2:15" passes 5 bytes and gives choice 2 the value 15. A ":" without a digit behind it is not
  // part of the escape and stays in the text.
  if (p[2] == ':' && IsDigit(p[3])) {
    const Number v = ReadNumber(p + 3);
    used += 1 + v.length;
    if (v.value < kTargetLimit) s.block.Set(kMsgValues + d, v.value);
  }
  s.i += used;
}

// "%e" n: the current cel of event n inline at the cursor.
void PictureEscape(MessageStep& s) {
  const Number n = ReadNumber(s.Page() + s.i + 2);
  // The count is compared in 64 bits before the lookup. An event that is missing or not in an
  // active state takes no room on the line; only the escape is skipped.
  EventRecord* r = n.value < EventCount() ? FindEvent(n.value) : nullptr;
  if (!r || r->cNowSt <= kStateActiveAbove) {
    s.i += 2 + n.length;
    return;
  }
  if (s.cursorX + r->celWidth >= s.hitX2) {
    // Read again on the next line, in the next call.
    NewMessageLine(s);
    EndStep(s);
    return;
  }
  // An image number outside the scene draws nothing; the picture keeps its place.
  const int32_t slot = SceneImageObject(r->dBMPID, ImageCopy::First);
  if (slot != 0)
    voDraw::BlitKeyed(SaturateToInt32(s.cursorX), SaturateToInt32(s.cursorY), slot, r->dDrawX1, r->dDrawY1,
                      r->dDrawX2, r->dDrawY2);
  s.cursorX += r->celWidth;
  s.i += 2 + n.length;
}

void TimingEscape(MessageStep& s, bool interval) {
  const Number n = ReadNumber(s.Page() + s.i + 2);
  if (n.present() && n.value < kFramesLimit) {
    s.block.Set(interval ? kMsgInterval : kMsgWait, n.value);
    // A wait of 0 is stored but does not mark the step as rested. Counts of 10000 or more are
    // skipped without changing either setting.
    if (!interval && n.value > 0) s.rested = true;
  }
  s.i += 2 + n.length;
}

// Glyph styles: the colours and offsets of each draw, shadows first.
enum DabColor : int8_t { kShadow, kDeep, kMiddle, kText };
struct Dab {
  int8_t color, dx, dy;
};
// Only the first `count` dabs are drawn, in array order, so later ones cover earlier ones.
// Unfilled entries are zero, which would read as a shadow at 0, 0 if the count were too high.
struct GlyphStyle {
  int8_t count;
  Dab dabs[15];
};
constexpr int32_t kGlyphStyles = 10;
// The index is the window's style number, so the order matters. Style 2 rings the text at 1, 1
// with eight shadow dabs; style 8 puts twelve around three text dabs and fills all 15 entries.
constexpr GlyphStyle kStyles[kGlyphStyles] = {
    {1, {{kText, 0, 0}}},
    {2, {{kShadow, 1, 1}, {kText, 0, 0}}},
    {9,
     {{kShadow, 0, 0}, {kShadow, 1, 0}, {kShadow, 2, 0}, {kShadow, 0, 1}, {kShadow, 2, 1}, {kShadow, 0, 2},
      {kShadow, 1, 2}, {kShadow, 2, 2}, {kText, 1, 1}}},
    {2, {{kShadow, 0, 1}, {kText, 0, 0}}},
    {9,
     {{kShadow, 0, 0}, {kShadow, 1, 0}, {kShadow, 2, 0}, {kShadow, 0, 1}, {kShadow, 2, 1}, {kShadow, 0, 2},
      {kShadow, 1, 2}, {kDeep, 2, 2}, {kText, 1, 1}}},
    {9,
     {{kShadow, 1, 0}, {kShadow, 2, 0}, {kShadow, 0, 1}, {kShadow, 2, 1}, {kShadow, 0, 2}, {kShadow, 1, 2},
      {kShadow, 2, 2}, {kDeep, 0, 0}, {kText, 1, 1}}},
    {3, {{kText, 0, 0}, {kText, 1, 0}, {kText, 2, 0}}},
    {6, {{kShadow, 1, 1}, {kShadow, 2, 1}, {kShadow, 3, 1}, {kText, 0, 0}, {kText, 1, 0}, {kText, 2, 0}}},
    {15,
     {{kShadow, 0, 0}, {kShadow, 1, 0}, {kShadow, 2, 0}, {kShadow, 3, 0}, {kShadow, 4, 0}, {kShadow, 0, 1},
      {kShadow, 4, 1}, {kShadow, 0, 2}, {kShadow, 1, 2}, {kShadow, 2, 2}, {kShadow, 3, 2}, {kShadow, 4, 2},
      {kText, 1, 1}, {kText, 2, 1}, {kText, 3, 1}}},
    {3, {{kShadow, 2, 2}, {kMiddle, 1, 1}, {kText, 0, 0}}},
};

}  // namespace

// Moves the cursor only; s.i is untouched, so the caller decides whether the current text is read
// again on the new line.
void NewMessageLine(MessageStep& s) {
  s.cursorX = s.hitX1;
  s.cursorY += s.pitch;
}

// Expects s.i to be on the "%". Each further byte is read only after the one before it matched, so
// a "%" at the end of the text does not lead past the terminating zero.
void RunMessageEscape(MessageStep& s) {
  const char* p = s.Page() + s.i;
  const char next = p[1];
  if (IsDigit(next)) return AnchorEscape(s, next - '0');
  switch (next) {
    case '?': return ChoiceEscape(s);
    case 'T': return TimingEscape(s, true);
    case 't': return TimingEscape(s, false);
    case 'b': return FlagEscape(s, kVarFirstB, kLastFlag);
    case 'g': return FlagEscape(s, kVarFirstG, kLastGlobal);
    // An unknown letter drops just the "%", so the "c" and what follows are then read as ordinary
    // text.
    case 'c': s.i += ColorEscape(s, p[2]) ? 3 : 1; return;
    case 'f': s.i += FontEscape(s, p[2]) ? 3 : 1; return;
    case 'e': return PictureEscape(s);
    case 'i':
      if (p[2] == 'b') return BranchEscape(s, kVarFirstB, kLastFlag);
      if (p[2] == 'g') return BranchEscape(s, kVarFirstG, kLastGlobal);
      break;
    case 'j': {
      const Number n = ReadNumber(p + 2);
      s.i += 2 + n.length;
      if (n.present() && n.value < kTargetLimit) JumpTo(s, n.value);
      return;
    }
    case 'p':
      // Page offsets are relative, so the new start must be added up before s.i is cleared: start
      // 40 with the escape at 25 gives 67, just behind "%p".
      s.pageStart += s.i + 2;
      s.i = 0;
      s.block.Set(kMsgPageStart, s.pageStart);
      s.block.Set(kMsgState, kMsgPageEnd);
      return EndStep(s);
    case 's':
      // Unlike "%p", this keeps the page start and leaves s.i behind the escape.
      s.block.Set(kMsgState, kMsgStopped);
      s.i += 2;
      return EndStep(s);
    default: break;
  }
  // No escape: only the "%" is dropped.
  s.i += 1;
}

void DrawStyledGlyph(const MessageStep& s, int32_t x, int32_t y, const char* glyph) {
  if (s.style < 0 || s.style >= kGlyphStyles) return;
  int32_t colors[4];
  int32_t deep[3], middle[3];
  for (int32_t k = 0; k < 3; ++k) {
    // The mask wraps instead of clamping: a shadow channel of 100 gives 36, but 16 gives 208.
    deep[k] = (s.shadow3[k] - 64) & 0xFF;
    // Halfway from shadow to text, rounded down: 0 and 255 give 127 in either order.
    middle[k] = s.shadow3[k] + ((s.text3[k] - s.shadow3[k]) >> 1);
  }
  colors[kShadow] = ChannelsToColorRef(s.shadow3[0], s.shadow3[1], s.shadow3[2]);
  colors[kDeep] = ChannelsToColorRef(deep[0], deep[1], deep[2]);
  colors[kMiddle] = ChannelsToColorRef(middle[0], middle[1], middle[2]);
  colors[kText] = ChannelsToColorRef(s.text3[0], s.text3[1], s.text3[2]);
  // One font serves all dabs of the glyph and is released after the loop; the style test above
  // returns before it is created.
  CreateNumberedFont(s.font, s.glyphSize, 0, s.bold, s.italic, s.underline);
  const GlyphStyle& style = kStyles[s.style];
  for (int32_t k = 0; k < style.count; ++k) {
    const Dab& d = style.dabs[k];
    voDraw::SetTextColors(colors[d.color], 0, 1);
    // The offset is added in 64 bits and then saturated, so a position near the 32-bit limit
    // cannot overflow.
    voDraw::TextOut(SaturateToInt32(int64_t{x} + d.dx), SaturateToInt32(int64_t{y} + d.dy), glyph);
  }
  voDraw::ReleaseFont();
}
