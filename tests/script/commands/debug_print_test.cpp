// The debug print commands: the text they draw in the system font, compared
// with the same text drawn directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/blend_surfaces.h"
#include "draw/image_fixture.h"
#include "draw/image_objects.h"
#include "draw/sys_text.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "platform/display.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "system/script_work.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kVarEvtID = 9;
constexpr int32_t kI0 = kVarFirstI;
constexpr int32_t kF0 = kVarFirstF;
// A variable number without a name: the last case below expects it to print as "---" with all bits
// clear.
constexpr int32_t kUnassigned = 79;

class DebugPrint : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    OpenScreen(32, 320, 24);
    // The font has to be loaded before anything draws, as both the commands and the expected text
    // use it; the assertion ends the set-up if it is not there.
    SysFontObject = voDraw::LoadObject("SYSFONT", 2, nullptr);
    ASSERT_NE(SysFontObject, 0);
    BuildAllAngleTables();
    // Events 0 to 15 are in the table, so 16 is the first number outside it.
    AllocateEventTable(16);
  }
  static void SetI0(int32_t e, float v) { SetVariable(Ev(e), kI0, v); }
  static void SetF0(int32_t e, float v) { SetVariable(Ev(e), kF0, v); }

  // The back buffer after drawing with `draw`, from a cleared buffer.
  template <typename F>
  static std::vector<uint32_t> Drawn(F draw) {
    // Without clearing, text from the previous call would stay in the buffer and two drawings
    // could differ or match for the wrong reason.
    FillSurface(BackBuffer, nullptr, 0);
    draw();
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < BackBuffer->height; ++y)
      for (int32_t x = 0; x < BackBuffer->width; ++x) pixels.push_back(GetSurfacePixel(BackBuffer, x, y));
    return pixels;
  }
  static std::vector<uint32_t> Text(int32_t x, int32_t y, const std::string& text) {
    return Drawn([&] { DrawSysTextString(x, y, text.c_str()); });
  }
  static std::vector<uint32_t> Command(int32_t slot, int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    return Drawn([&] { CommandTable[slot](e, a1, a2, a3, a4); });
  }
};

TEST_F(DebugPrint, EachCommandDrawsItsText) {
  // These values are exact in binary, so the two printed decimals involve no rounding.
  SetF0(5, -2.25f);
  SetF0(7, 1.5f);
  SetI0(0, 7.0f);
  SetI0(3, 5.0f);
  SetI0(4, -1.0f);
  struct Case {
    // The last argument a4 depends on the command: a present flag for the value and variable
    // prints, an event number for the other two.
    int32_t slot, e, a1, a4;
    std::string text;
  };
  // Zero in a4 means the running event to kOpPrintEventVariable, which prints event 5, but event 0
  // itself to kOpPrintVariableBits, which prints its 7 as 111. The bit form shows 24 bits, so -1
  // gives 24 ones.
  const Case cases[] = {
      {kOpPrintValue, 5, kF0, 0, "-2.25"},
      {kOpPrintVariable, 5, 0, 0, "5)=0.00"},
      {kOpPrintVariable, 5, kF0, 0, "5)f0=-2.25"},
      {kOpPrintEventVariable, 5, kF0, 0, "5)f0=-2.25"},
      {kOpPrintEventVariable, 5, kF0, 7, "7)f0=1.50"},
      {kOpPrintEventVariable, 5, kVarEvtID, 7, "7)cEvtID=7.00"},
      {kOpPrintVariableBits, 5, kI0, 3, "3)i0=00000000 00000000 00000101"},
      {kOpPrintVariableBits, 5, kI0, 4, "4)i0=11111111 11111111 11111111"},
      {kOpPrintVariableBits, 5, kI0, 0, "0)i0=00000000 00000000 00000111"},
      {kOpPrintVariableBits, 5, kUnassigned, 0, "0)---=00000000 00000000 00000000"},
  };
  for (const Case& c : cases) {
    // The handlers are called directly from the table, so the test itself sets the running event.
    CurrentEventIndex = c.e;
    EXPECT_EQ(Command(c.slot, c.e, c.a1, 16, 8, c.a4), Text(16, 8, c.text)) << c.text;
    EXPECT_EQ(CurrentEventIndex, c.e) << "the current event is restored";
  }
}

TEST_F(DebugPrint, EventsOutsideTheTableDrawNothing) {
  // Drawing nothing yields the cleared buffer, the reference for a command that returns without
  // output.
  const std::vector<uint32_t> blank = Drawn([] {});
  for (int32_t a4 : {-1, 16, 100000}) {
    EXPECT_EQ(Command(kOpPrintEventVariable, 5, kI0, 0, 0, a4), blank) << a4;
    EXPECT_EQ(Command(kOpPrintVariableBits, 5, kI0, 0, 0, a4), blank) << a4;
  }
  // The running event itself may be the spare record.
  EXPECT_NE(Command(kOpPrintVariableBits, 16, kI0, 0, 0, 16), blank);
}

TEST_F(DebugPrint, PresentFlagPresentsOnce) {
  // A print charges its text's cells; a present four times the screen's pixels.
  const int64_t text = 64 * 8 * 8 / kPixelsPerWork;
  const int64_t present = 4 * int64_t{ScreenWidth} * ScreenHeight / kPixelsPerWork;
  for (int32_t slot : {kOpPrintValue, kOpPrintVariable}) {
    const int32_t before = DisplayPresentCount();
    // The work used is read as the frame's budget minus what is left, so the budget is renewed
    // before each print; otherwise the second reading would include the first print's charge.
    BeginScriptFrame();
    CommandTable[slot](0, kI0, 0, 0, 0);
    EXPECT_EQ(DisplayPresentCount(), before);
    EXPECT_EQ(kScriptWorkPerFrame - ScriptWorkLeft, text);
    BeginScriptFrame();
    CommandTable[slot](0, kI0, 0, 0, 1);
    EXPECT_EQ(DisplayPresentCount(), before + 1);
    EXPECT_EQ(kScriptWorkPerFrame - ScriptWorkLeft, text + present);
  }
}

}  // namespace
