// The message window's block and the state of one typing step, shared by the
// window command (message_window_commands.cpp) and the "%" escapes and glyph
// styles (message_escapes.cpp).
#pragma once
#include <cstdint>

#include "script/commands/text_support.h"

// Offsets of the MessageBlock: 61 variables of the event from a base slot B.
enum : int32_t {
  kMsgState = 0,
  kMsgPosition = 1,
  kMsgTextId = 2,
  kMsgPageStart = 3,
  kMsgStep = 4,
  kMsgLineGap = 5,
  kMsgFont = 6,
  kMsgSize = 7,
  kMsgBold = 8,
  kMsgItalic = 9,
  kMsgUnderline = 10,
  kMsgRed = 11,  // text colour: 11 red, 12 green, 13 blue
  kMsgLargeSize = 14,
  kMsgSmallSize = 15,
  kMsgWait = 16,
  kMsgStyle = 17,
  kMsgScrollStep = 18,
  kMsgSizeSelector = 19,
  kMsgCursorX = 20,
  kMsgCursorY = 21,
  kMsgBackground = 22,
  kMsgShadowRed = 23,  // shadow colour: 23 red, 24 green, 25 blue
  kMsgChoice = 26,
  kMsgChoiceX = 27,
  kMsgChoiceY = 28,
  kMsgOverflow = 29,
  kMsgAnchors = 30,  // x at 30 + 2n, y at 31 + 2n; y -1: no choice n
  kMsgValues = 50,   // text id of choice n at 50 + n; -1: none
  kMsgInterval = 60,
  kMsgBlockSize = 61,
};
constexpr int32_t kMsgChoices = 10;
enum : int32_t { kMsgRestart = -1, kMsgTyping = 0, kMsgPageEnd = 1, kMsgStopped = 2, kMsgTextEnd = 3, kMsgChoosing = 4 };
enum : int32_t { kSizeNormal = 0, kSizeLarge = 1, kSizeSmall = 2 };

// The block of event e at base slot `base`.
using MessageBlock = VariableBlock;

// One typing step: the page from its start, the byte being read, the cursor
// and the settings as escapes change them.
struct MessageStep {
  MessageBlock block;
  int32_t textVariable;  // a2 of the command: receives jump targets; 0 none
  const char* text;      // the whole text, NUL-terminated
  int64_t pageStart;
  int64_t i;             // byte of the page being read
  int64_t cursorX, cursorY;
  int32_t hitX1, hitX2;
  int32_t size, glyphSize, largeSize, smallSize, pitch;
  int32_t font, bold, italic, underline, style, selector;
  int32_t text3[3], shadow3[3];  // channels 0..255
  bool ended;                    // the step ends
  bool rested;                   // a "%t" above 0 ran
  const char* Page() const { return text + pageStart; }
};

// Cursor to the start of the next line.
void NewMessageLine(MessageStep& s);
// The escape at byte i of the page (a "%"), carried out; i moves past what it consumes.
void RunMessageEscape(MessageStep& s);
// One glyph (one or two bytes, NUL-terminated) with its top-left at (x, y)
// on the RenderTarget in the style and colours of the step, font created and
// released around it.
void DrawStyledGlyph(const MessageStep& s, int32_t x, int32_t y, const char* glyph);
