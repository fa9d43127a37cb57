// The drawing commands on a headless screen of either depth.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "draw/image_fixture.h"
#include "draw/pixel_format.h"
#include "draw/primitives.h"
#include "events/event_table.h"
#include "events/events_state.h"
#include "gamedata/gamedata_state.h"
#include "script/commands/commands_state.h"
#include "script/vm/command_args.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/script_runner.h"
#include "script/vm/variable_table.h"
#include "system/script_work.h"

namespace {

// Drawing commands run through CommandTable on a small back buffer, once at 16 and once at 32 bits
// per pixel, and the tests check pixels, event fields or the script work charged. Shape
// coordinates travel as variable numbers: Shape stores them in f0 to f3 of event 0 and passes
// those numbers, while White uses f4 and so leaves them alone. Shapes draw in DrawColor, so each
// shape test sets a colour first.
constexpr int32_t kW = 64, kH = 48;
constexpr uint32_t kPaper = 0;
constexpr int32_t kF = kVarFirstF;  // f0..f7: float variables of the event

class DrawingCommands : public ImageTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    OpenScreen(GetParam(), kW, kH);
    // The pixel routines depend on the depth of the back buffer, so they are selected only once
    // the screen is open.
    voDraw::SelectPixelPrimitives(BackBufferBits());
    AllocateEventTable(4);
    EventTrailer.viewClip[0] = 0;
    EventTrailer.viewClip[1] = 0;
    EventTrailer.viewClip[2] = kW;
    EventTrailer.viewClip[3] = kH;
    voDraw::SetClipRect(0, 0, kW, kH);
  }
  static void Run(int32_t slot, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) {
    CommandTable[slot](0, a1, a2, a3, a4);
  }
  static void SetF(int32_t i, float v) { SetVar(0, kF + i, v); }
  // A shape command from four float variables f0..f3.
  static void Shape(int32_t slot, float x1, float y1, float x2, float y2) {
    SetF(0, x1), SetF(1, y1), SetF(2, x2), SetF(3, y2);
    Run(slot, kF, kF + 1, kF + 2, kF + 3);
  }
  static EventRecord& Self() { return EventTable[0]; }
  static uint32_t At(int32_t x, int32_t y) { return GetSurfacePixel(BackBuffer, x, y); }
  static uint32_t ColourPixel(uint32_t colorref) { return ColorToPixel(PixelFormat, colorref); }
  // One character for each pixel from `from` up to but not including `to`. It shows where
  // something was drawn, not in which colour.
  static std::string Row(int32_t y, int32_t from, int32_t to) {
    std::string s;
    for (int32_t x = from; x < to; ++x) s += At(x, y) != kPaper ? '#' : '.';
    return s;
  }
  static int32_t Drawn() {
    int32_t n = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) n += At(x, y) != kPaper;
    return n;
  }
  static void White() {
    SetF(4, 255);
    Run(kOpSetDrawColor, kF + 4, kF + 4, kF + 4);
  }
};

// Each channel becomes c x 31 / 255, truncated, in the top five bits of its field. For 128 that is
// 15, which gives 15 << 6 = 0x03C0 in 16-bit green and 15 << 3 = 0x78 at 32 bits. A negative
// channel counts as 0 as long as another one is above 0.
TEST_P(DrawingCommands, FillScreenColorScalesToFiveBitsPerChannel) {
  const bool is16 = GetParam() == 16;
  struct Case {
    int32_t r, g, b;
    uint32_t want16, want32;
  } cases[] = {
      {255, 255, 255, 0xFFDF, 0xF8F8F8},  // the lowest green bit stays clear
      {0, 0, 0, 0xFFFF, 0xFFFFFF},        // all 0 or less: white
      {1, 0, 0, 0x0000, 0x000000},        // 1 x 31 / 255 truncates to 0
      {255, 0, 0, 0xF800, 0xF80000},
      {0, 128, 0, 0x03C0, 0x007800},      // 15 at the top of green
      {-5, 0, 255, 0x001F, 0x0000F8},
  };
  for (const Case& c : cases) {
    Run(kOpFillScreenColor, c.r, c.g, c.b);
    EXPECT_EQ(At(0, 0), is16 ? c.want16 : c.want32) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(At(kW - 1, kH - 1), At(0, 0));
  }
  Run(kOpBlankScreen);
  EXPECT_EQ(Drawn(), 0);
}

TEST_P(DrawingCommands, SetDrawColorUsesTheLowByteOfEachVariable) {
  // 300.7 truncates to 300, whose low byte is 44, and -1 has the low byte 0xFF. Red sits in the
  // lowest byte of DrawColor.
  SetF(0, 300.7f), SetF(1, 16), SetF(2, -1);
  Run(kOpSetDrawColor, kF, kF + 1, kF + 2);
  EXPECT_EQ(DrawColor, 44 | 16 << 8 | 0xFF << 16);
  Run(kOpSetDrawColor, 0, kF + 1, 0);  // a slot of 0 is the value 0
  EXPECT_EQ(DrawColor, 16 << 8);
}

TEST_P(DrawingCommands, ShapesAreRelativeToTheFlooredEventPosition) {
  White();
  // The floored position is subtracted from the coordinates: 10.5 floors to 10 and 10 - (-1) = 11,
  // while 20 - (-1) = 21. Both end pixels are drawn.
  Self().cXnpos = -0.5f;  // floors to -1
  Shape(kOpDrawLine, 10.5f, 5, 20, 5);
  EXPECT_EQ(Row(5, 9, 23), "..###########.");  // 11..21
  Self().cXnpos = 0;
  Shape(kOpDrawLine, -0.2f, 8, 3, 8);  // -0.2 is -1: the line starts outside
  EXPECT_EQ(Row(8, 0, 6), "####..");
}

TEST_P(DrawingCommands, RectanglesOutlinesAndFills) {
  White();
  Shape(kOpDrawRect, 20, 10, 4, 2);  // corners swapped
  // The rows are the top edge, one row between and the bottom edge, enough to compare both
  // outlines.
  const std::string swapped = Row(2, 0, 24) + Row(6, 0, 24) + Row(10, 0, 24);
  Run(kOpBlankScreen);
  Shape(kOpDrawRect, 4, 2, 20, 10);
  EXPECT_EQ(Row(2, 0, 24) + Row(6, 0, 24) + Row(10, 0, 24), swapped);
  EXPECT_EQ(Row(2, 0, 24), "....#################...");
  EXPECT_EQ(Row(6, 0, 24), "....#...............#...");
  Run(kOpBlankScreen);
  Shape(kOpDrawFilledRect, 5, 5, 7, 6);  // inclusive corners
  EXPECT_EQ(Drawn(), 6);
  EXPECT_EQ(At(7, 6), ColourPixel(0xFFFFFF));
}

TEST_P(DrawingCommands, AdditiveLinesSaturate) {
  FillSurface(BackBuffer, nullptr, ColourPixel(0x808080));
  // Red 128 + 200 passes the maximum and has to stop at full red without a carry into green or
  // blue. Row 4 below shows that the neighbouring row keeps its background.
  SetF(4, 200), SetF(5, 0);
  Run(kOpSetDrawColor, kF + 4, kF + 5, kF + 5);
  Shape(kOpDrawAddLine, 0, 3, 10, 3);
  EXPECT_EQ(At(5, 3), ColourPixel(0x8080FF));
  EXPECT_EQ(At(5, 4), ColourPixel(0x808080));
}

TEST_P(DrawingCommands, EllipseClippedToTheEventRectangleThenTheViewAgain) {
  White();
  // With dDwType at 1 the event's own rectangle limits the drawing, and its right and bottom edges
  // are exclusive: no pixel at 20 or beyond may be set.
  Self().dDwType = 1;
  Self().dDrawX1 = 0, Self().dDrawY1 = 0, Self().dDrawX2 = 20, Self().dDrawY2 = 20;
  Shape(kOpDrawEllipse, 5, 5, 40, 40);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      if (At(x, y) != kPaper) {
        EXPECT_TRUE(x < 20 && y < 20) << x << "," << y;
      }
  EXPECT_GT(Drawn(), 0);
  // The narrower clip must not outlive the command, or later shapes would be cut at 20 as well.
  // The full-width line below confirms this with dDwType back at 0.
  EXPECT_EQ(ClipRect.right, kW);
  EXPECT_EQ(ClipRect.bottom, kH);
  Self().dDwType = 0;
  Run(kOpBlankScreen);
  Shape(kOpDrawLine, 0, 30, 63, 30);
  EXPECT_EQ(Row(30, 0, kW), std::string(kW, '#'));
}

TEST_P(DrawingCommands, FarOffShapesDrawOnlyTheirVisiblePart) {
  White();
  // Stepping through billions of invisible pixels would break the time limit, so the shapes have
  // to be clipped before they are walked. Coordinates of 3e9 and 1e30 also lie outside the int32_t
  // range.
  const auto start = std::chrono::steady_clock::now();
  Shape(kOpDrawLine, -2e9f, 7, 2e9f, 7);
  Shape(kOpDrawAddLine, -1e9f, -1e9f, 1e9f, 1e9f);
  Shape(kOpDrawEllipse, -1e9f, 10, 1e9f, 30);
  Shape(kOpDrawRect, -3e9f, -3e9f, 3e9f, 40);
  Shape(kOpDrawFilledRect, 1e30f, 1e30f, 1e30f, 1e30f);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(Row(7, 0, kW), std::string(kW, '#'));
  EXPECT_EQ(At(20, 20), ColourPixel(0xFFFFFF));  // on the diagonal
}

TEST_P(DrawingCommands, SetScaleSizesTheCelInPercent) {
  Self().celWidth = 32, Self().celHeight = 16;
  // 32 x 150 / 100 = 48 and 16 x 150 / 100 = 24. With a2 at 0 the percentage is a1 itself.
  Run(kOpSetScale, 150);
  EXPECT_FLOAT_EQ(Self().dSXsiz, 48.0f);
  EXPECT_FLOAT_EQ(Self().dSYsiz, 24.0f);
  SetF(0, -50);
  Run(kOpSetScale, 150, kF);  // the variable overrides a1; below 0 counts as 0
  EXPECT_EQ(Self().dSXsiz, 0.0f);
  EXPECT_EQ(Self().dSYsiz, 0.0f);
}

TEST_P(DrawingCommands, ColorKeyModeKeysImagesAndTheWorkObject) {
  const int32_t image = voDraw::CreateObject(8, 8, 2);
  FillSurface(voDraw::ObjectSurface(image), nullptr, ColourPixel(0x00FF00));
  WorkObject = voDraw::CreateObject(8, 8, 2);
  ImageSlotTable = {image, 0};
  // In mode 1 only the work object takes the colour of the arguments; the image gets the key
  // 0x00FF00.
  Run(kOpSetColorKeyMode, 1, 0x1FF, 0, 0x2FF);  // channels use their low byte: magenta
  EXPECT_EQ(voDraw::ObjectSurface(image)->colorKey, ColourPixel(0x00FF00));
  EXPECT_EQ(voDraw::ObjectSurface(WorkObject)->colorKey, ColourPixel(0xFF00FF));
  // In mode 2 the image takes the argument colour too, with red 1 in the lowest byte: 0x030201.
  Run(kOpSetColorKeyMode, 2, 1, 2, 3);
  EXPECT_EQ(voDraw::ObjectSurface(image)->colorKey, ColourPixel(0x030201));
  Run(kOpSetColorKeyMode, 7, 9, 9, 9);  // no such mode: nothing changes
  EXPECT_EQ(voDraw::ObjectSurface(image)->colorKey, ColourPixel(0x030201));
  Run(kOpSetColorKeyMode, 0, 9, 9, 9);
  EXPECT_EQ(voDraw::ObjectSurface(WorkObject)->colorKey, 0u);
}

// b0 += 1; a whole-screen command; back to line 0: the pixels each one fills
// or presents are charged as work, so the loop ends at the run's bound after
// a few rounds, not millions (found by the soak: loops of clears took
// seconds a frame).
TEST_P(DrawingCommands, LoopsOfWholeScreenCommandsEndByTheirWork) {
  constexpr int32_t kScript = 2;
  Self().kind = kKindSprite;
  Self().cNowSt = kStateRunning;
  EventTable[kScript].kind = kKindScript;
  const int64_t screenWork = int64_t(kW) * kH / kPixelsPerWork;
  struct Case {
    int32_t op, a1;
    int64_t work;  // charged per round besides its three lines
  } cases[] = {{kOpBlankScreen, 0, screenWork}, {kOpFillScreenColor, 9, screenWork}, {kOpPresentNow, 0, 4 * screenWork}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    BeginScriptFrame();
    ScriptEvent& script = AsScript(EventTable[kScript]);
    script.lines[0] = {kOpAddVariable, kVarFirstB, 0, 100, 0};
    script.lines[1] = {c.op, c.a1, c.a1, c.a1, 0};
    script.lines[2] = {kOpGoto, 0, 0, 0, 0};
    Self().b[0] = 0;
    RunScriptLines(0, kScript);
    EXPECT_GE(Self().b[0], 1);
    EXPECT_LE(Self().b[0], kMaxScriptWorkPerRun / (c.work + 3 * kWorkPerLine) + 1);
    EXPECT_LE(ScriptWorkLeft, kScriptWorkPerFrame - kMaxScriptWorkPerRun) << "the run used its whole bound";
  }
}

// Outlines are charged by the pixels they step through: a line its longer
// side, a rectangle or an ellipse twice its width and height, each side cut
// to the screen (the walks jump over what lies outside the clip), so that
// far-off outlines do not use up the frame's work.
TEST_P(DrawingCommands, OutlinesChargeThePixelsTheyStepThrough) {
  struct Case {
    int32_t op;
    float x2, y2;
    int64_t pixels;
  } cases[] = {
      {kOpDrawLine, 30, 10, 31},
      {kOpDrawLine, 99999, 10, kW},
      {kOpDrawAddLine, -5, -7000, kH},
      {kOpDrawRect, 999, 499, 2 * (kW + kH)},
      {kOpDrawRect, 20, 9, 2 * (21 + 10)},
      {kOpDrawEllipse, 39, 19, 2 * (40 + 20)},
      {kOpDrawEllipse, 2e9f, 19, 2 * (kW + 20)},
      {kOpDrawFilledRect, 9, 9, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    BeginScriptFrame();
    Self().f[0] = Self().f[1] = 0;
    Self().f[2] = c.x2;
    Self().f[3] = c.y2;
    Run(c.op, kVarFirstF, kVarFirstF + 1, kVarFirstF + 2, kVarFirstF + 3);
    EXPECT_EQ(kScriptWorkPerFrame - ScriptWorkLeft, c.pixels / kPixelsPerWork);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawingCommands, ::testing::Values(16, 32));

}  // namespace
