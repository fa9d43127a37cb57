// CP932 texts of a scene typed through the message window and the text
// block: every "%" escape, pages, scrolling, choices chosen with the
// directions, jumps between the texts, inline pictures of other events.
// The glyphs come from the fake font backend so that runs stay fast.
#include <algorithm>
#include <utility>

#include "draw/draw_state.h"
#include "draw/fills.h"
#include "draw/image_objects.h"
#include "events/event_table.h"
#include "fuzz_support.h"
#include "gamedata/gamedata_state.h"
#include "script/commands/message_window.h"
#include "script/vm/command_args.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "support/fake_fonts.h"
#include "system/frame_input.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kWindow = 1, kPicture = 2;
constexpr int32_t kBlock = kVarFirstI;   // the window's block at i0..
constexpr int32_t kTextVar = kVarFirstL;  // l0: the window's text variable
constexpr int32_t kImageW = 120, kImageH = 60;
constexpr int32_t kSteps = 96;

void Run(int32_t slot, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { CommandTable[slot](kWindow, a1, a2, a3, a4); }
void Set(int32_t k, float v) { SetVar(kWindow, kBlock + k, v); }
int32_t Get(int32_t k) { return IntVar(kWindow, kBlock + k); }

// Three scene images of the cel size with both copies; the window shows 0,
// its background is 1 and the picture event shows 2.
void SceneImages() {
  ImageSlotTable.assign(6, 0);
  ImageInfoTable.assign(3, ImageInfo{0, 0, -1, 0});
  for (int32_t& slot : ImageSlotTable) {
    slot = voDraw::CreateObject(kImageW, kImageH, 1);
    voDraw::ClearObject(slot);
  }
  ImageCount = 3;
}

void Sprite(int32_t e, int32_t image, int32_t width, int32_t height) {
  EventRecord& r = Ev(e);
  r.kind = kKindSprite;
  r.cNowSt = kStateRunning;
  r.dBMPID = image;
  r.celWidth = width;
  r.celHeight = height;
  r.dDrawX2 = width;
  r.dDrawY2 = height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in{data, size};
  const uint8_t flags = in.U8();
  const int32_t step = in.U8() % 24;
  const int32_t glyphSize = static_cast<int8_t>(in.U8());
  const int32_t lineGap = static_cast<int8_t>(in.U8());
  const int32_t box[4] = {static_cast<int8_t>(in.U8()), static_cast<int8_t>(in.U8()), in.U8(), in.U8()};
  const int32_t interval = in.U8() % 4;
  const int32_t scroll = static_cast<int8_t>(in.U8());
  const int32_t style = in.U8() % 12 - 1;
  const int32_t large = static_cast<int8_t>(in.U8()), small = static_cast<int8_t>(in.U8());
  const uint32_t presses = in.U32();
  // The texts of the scene, split at each NUL.
  std::vector<std::string> texts(1);
  for (uint8_t c; in.size > 0 && texts.size() < 24;) {
    c = in.U8();
    if (c == 0)
      texts.emplace_back();
    else
      texts.back() += static_cast<char>(c);
  }

  FuzzBegin();
  FakeFonts::Install();
  if (FuzzOpenScreen(flags & 1 ? 32 : 16, 160, 120)) {
    AllocateEventTable(4);
    WorkObject = voDraw::CreateObject(160, 120, 1);
    SceneImages();
    Sprite(kWindow, 0, kImageW, kImageH);
    Sprite(kPicture, 2, 24, 12);
    EventRecord& r = Ev(kWindow);
    r.cHitX1 = box[0], r.cHitY1 = box[1], r.cHitX2 = box[2], r.cHitY2 = box[3];
    const size_t textCount = texts.size();
    TextTable = std::move(texts);

    Run(kOpSetMessageLayout, kBlock, step, lineGap, flags >> 1 & 1);
    Run(kOpSetMessageSizesAndStyle, kBlock, large, small, style);
    Run(kOpSetMessageScrolling, kBlock, scroll, flags >> 2 & 3, 0);
    Run(kOpSetMessageShadowColor, kBlock, 40, 40, 200);
    Set(kMsgSize, static_cast<float>(glyphSize));
    Set(kMsgInterval, static_cast<float>(interval));
    for (int32_t k = kMsgRed; k < kMsgRed + 3; ++k) Set(k, 255);
    const int32_t mask = flags >> 4 & 7;
    for (int32_t n = 0; n < kSteps; ++n) {
      const int32_t state = Get(kMsgState);
      if (state == kMsgTextEnd) break;
      if (state == kMsgChoosing) {
        // A direction pressed or released per call; the choice taken after a few.
        const int32_t direction = static_cast<int32_t>(presses >> (2 * (n % 16)) & 3);
        ReplayDirections[direction] = !ReplayDirections[direction];
        if (n % 7 == 6) Set(kMsgState, kMsgTyping);
      } else if (state == kMsgPageEnd || state == kMsgStopped) {
        Set(kMsgState, kMsgTyping);
      }
      Run(kOpRunMessageWindow, 0, kTextVar, kBlock, mask);
    }
    Run(kOpGetMessageCursor, kVarFirstL + 1, kVarFirstL + 2, kWindow, kBlock);
    Run(kOpGetMessageChoice, kVarFirstL + 3, kWindow, kBlock, 0);
    Run(kOpGetMessageChoicePosition, kVarFirstL + 4, kVarFirstL + 5, kWindow, kBlock);

    // The same texts through the text block, on the screen.
    constexpr int32_t kTextBlock = kVarFirstI + kMsgBlockSize;
    Run(kOpSetTextFont, kTextBlock, flags >> 7, std::max(1, glyphSize), 0);
    Run(kOpSetTextColor, kTextBlock, 255, 255, 255);
    Run(kOpSetTextLayout, kTextBlock, lineGap, step, flags >> 1 & 1);
    SetVar(kWindow, kTextBlock + 4, static_cast<float>(std::max(1, step)));  // glyphs per call
    for (int32_t n = 0; n < kSteps / 4; ++n) {
      if (n % 5 == 4) SetVar(kWindow, kTextBlock, 0);  // the script goes on after a page or a stop
      Run(n % 2 ? kOpDrawTextBlockShadowed : kOpDrawTextBlock, static_cast<int32_t>(n / 8 % textCount), 0,
          kTextBlock, 0);
    }
  }
  FakeFonts::Uninstall();
  FuzzEnd();
  return 0;
}
