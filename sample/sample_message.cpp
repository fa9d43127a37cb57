#include "sample_message.h"

#include "common/sjis.h"
#include "script/vm/opcodes.h"
#include "support/image_writer.h"

namespace {

// The block of the window at i0 (slot 200), its text variable l0.
constexpr int32_t kBlock = 200;
constexpr int32_t kTextVar = 300;
constexpr int32_t kVarX = 13;
constexpr int32_t kVarY = 14;
constexpr int32_t kVarF0 = 400;
constexpr int32_t kVarF1 = 401;
constexpr int32_t kVarCTrigger = 668;
constexpr int32_t kDrawKeyed = 0;
constexpr int32_t kDrawOpaque = 1;
constexpr int32_t kMoveScriptOnly = 3;
constexpr int32_t kKeysUpDownLeftRight = 1 | 2;

}  // namespace

std::vector<uint8_t> MessagePanelBmp() {
  BmpSpec spec;
  spec.width = kMessageWidth;
  spec.height = kMessageHeight;
  spec.pixels.resize(static_cast<size_t>(kMessageWidth) * kMessageHeight);
  for (int32_t y = 0; y < kMessageHeight; ++y)
    for (int32_t x = 0; x < kMessageWidth; ++x) {
      const bool frame = x < 2 || y < 2 || x >= kMessageWidth - 2 || y >= kMessageHeight - 2;
      spec.pixels[static_cast<size_t>(y) * kMessageWidth + x] =
          frame ? 0xFFB4BEE6u : 0xFF000000u | static_cast<uint32_t>(18 + y / 8) << 16 | 22u << 8 | (60u + y / 2);
    }
  return WriteBmp(spec);
}

std::vector<uint8_t> MessageTextFile() {
  return TextFileBytes({
      Utf8ToCp932("ようこそ！これはコルベルのメッセージ窓です。一文字ずつ打っていきます。%p"
                  "Ｃキーでページをめくりました。\r\n%cy船で空を飛んでみますか？%cw\r\n"
                  "%0:1　はい　　　%1:2　いいえ%?"),
      Utf8ToCp932("%cgそれでは、よい旅を！%cw"),
      Utf8ToCp932("%csまたいつでもどうぞ。%cw"),
  });
}

EventRecord MessageWindowEvent(int32_t image, int32_t x, int32_t y) {
  EventRecord r = NewEvent(kKindSprite);
  r.moveType = kMoveScriptOnly;
  r.dDrawFn = kDrawOpaque;
  r.dBMPID = image;
  r.dLayer = -1;
  r.baseSrcX2 = r.dDrawX2 = r.celWidth = kMessageWidth;
  r.baseSrcY2 = r.dDrawY2 = r.celHeight = kMessageHeight;
  r.dZoom = 100.0f;
  r.cInitX = x;
  r.cInitY = y;
  r.cXnpos = r.cXpos = static_cast<float>(x);
  r.cYnpos = r.cYpos = static_cast<float>(y);
  // The text box: three lines of 16-pixel glyphs, 17 double-byte ones each.
  r.cHitX1 = 8;
  r.cHitY1 = 6;
  r.cHitX2 = kMessageWidth - 8;
  r.cHitY2 = kMessageHeight - 6;
  return r;
}

EventRecord ChoiceCursorEvent(int32_t image, SampleCel cel) {
  EventRecord r = NewEvent(kKindSprite, kStateStopped);
  r.moveType = kMoveScriptOnly;
  r.dDrawFn = kDrawKeyed;
  r.dBMPID = image;
  r.dLayer = -1;
  r.baseSrcX1 = r.dDrawX1 = cel.x1;
  r.cAnimY = r.dDrawY1 = cel.y1;
  r.baseSrcX2 = r.dDrawX2 = cel.x2;
  r.baseSrcY2 = r.dDrawY2 = cel.y2;
  r.celWidth = cel.x2 - cel.x1;
  r.celHeight = cel.y2 - cel.y1;
  r.dZoom = 100.0f;
  return r;
}

// Every frame one call of the window. At a page end or a stop C goes on; in
// the choice the cursor stands left of the selected answer and C takes it
// (the window already holds its text in l0).
ScriptWriter MessageWindowScript(int32_t windowEvent, int32_t cursorEvent, int32_t x, int32_t y) {
  return ScriptWriter()
      .At(0, kOpBranchOnFirstRun, 30, 0)
      .At(1, kOpRunMessageWindow, 0, kTextVar, kBlock, kKeysUpDownLeftRight)
      .At(2, kOpIfEqual, kBlock, 0, 400, 10)
      .At(3, kOpStopEvent, cursorEvent)
      .At(4, kOpIfEqual, kBlock, 0, 100, 8)
      .At(5, kOpIfEqual, kBlock, 0, 200, 8)
      .At(6, kOpEndScript)
      .At(8, kOpIfTrue, kVarCTrigger, 20, 0)
      .At(9, kOpEndScript)
      .At(10, kOpStartEvent, cursorEvent)
      .At(11, kOpGetMessageChoicePosition, kVarF0, kVarF1, windowEvent, kBlock)
      .At(12, kOpAddVariable, kVarF0, 0, (x + 4) * 100)
      .At(13, kOpAddVariable, kVarF1, 0, (y + 4) * 100)
      .At(14, kOpSetVariable, kVarX, kVarF0, 0, cursorEvent)
      .At(15, kOpSetVariable, kVarY, kVarF1, 0, cursorEvent)
      .At(16, kOpGoto, 8)
      .At(20, kOpSetVariable, kBlock, 0, 0)
      .At(21, kOpEndScript)
      // Step 1, line gap 2, the panel behind; shadowed glyphs; scroll 4 when
      // full, rest 2 frames between glyphs; dark blue shadow; white 16-pixel
      // glyphs of the standard gothic face.
      .At(30, kOpSetMessageLayout, kBlock, 1, 2, 1)
      .At(31, kOpSetMessageSizesAndStyle, kBlock, 0, 0, 1)
      .At(32, kOpSetMessageScrolling, kBlock, 4, 0, 2)
      .At(33, kOpSetMessageShadowColor, kBlock, 0, 0, 40)
      .At(34, kOpSetVariable, kBlock + 7, 0, 1600)
      .At(35, kOpSetVariable, kBlock + 6, 0, 100)
      .At(36, kOpSetVariable, kBlock + 11, 0, 25500)
      .At(37, kOpSetVariable, kBlock + 12, 0, 25500)
      .At(38, kOpSetVariable, kBlock + 13, 0, 25500)
      .At(39, kOpGoto, 1);
}
