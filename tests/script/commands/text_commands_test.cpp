// The text block and message window commands on a headless 32-bit screen
// with the fake glyph backend: a font of height 16 has single-byte glyphs 8
// pixels apart whose ink is a 7 x 11 block from one row below the cell's
// top, double-byte glyphs 16 apart (15 x 11).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "draw/draw_state.h"
#include "draw/fills.h"
#include "draw/fonts.h"
#include "draw/image_fixture.h"
#include "draw/image_objects.h"
#include "events/event_table.h"
#include "gamedata/gamedata_state.h"
#include "script/vm/command_args.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "support/fake_fonts.h"
#include "system/frame_input.h"
#include "system/script_work.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kSelf = 1;
constexpr int32_t kB = kVarFirstI;       // the block at i0..
constexpr int32_t kTextVar = kVarFirstL;  // l0: the window's text variable
constexpr int32_t kImageW = 120, kImageH = 60;

class TextCommands : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    FakeFonts::Install();
    OpenScreen(32, 160, 120);
    AllocateEventTable(8);
    WorkObject = voDraw::CreateObject(160, 120, 1);
    EventRecord& r = Self();
    r.kind = kKindSprite;
    r.cNowSt = kStateRunning;
    r.dBMPID = -1;
    r.celWidth = kImageW;
    r.celHeight = kImageH;
    r.dDrawX2 = kImageW;
    r.dDrawY2 = kImageH;
  }
  void TearDown() override {
    ImageTest::TearDown();
    FakeFonts::Uninstall();
  }

  static EventRecord& Self() { return Ev(kSelf); }
  static void Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Self().cHitX1 = x1, Self().cHitY1 = y1, Self().cHitX2 = x2, Self().cHitY2 = y2;
  }
  static int32_t Get(int32_t k) { return IntVar(kSelf, kB + k); }
  static void Set(int32_t k, float v) { SetVar(kSelf, kB + k, v); }
  static void Texts(std::initializer_list<std::string> texts) { TextTable.assign(texts); }
  static void Run(int32_t slot, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) {
    CommandTable[slot](kSelf, a1, a2, a3, a4);
  }
  // `images` scene images of the cel size with both copies made; the event shows image 0.
  static void SceneImages(int32_t images) {
    ImageSlotTable.assign(static_cast<size_t>(images) * 2, 0);
    ImageInfoTable.assign(static_cast<size_t>(images), ImageInfo{0, 0, -1, 0});
    for (int32_t& slot : ImageSlotTable) {
      slot = voDraw::CreateObject(kImageW, kImageH, 1);
      voDraw::ClearObject(slot);
    }
    ImageCount = images;
    Self().dBMPID = 0;
  }
  static Surface* WindowImage() { return voDraw::ObjectSurface(ImageSlotTable[0]); }
  static uint32_t Colour(uint32_t colorref) { return SurfacePixelFromColor(BackBuffer->format, colorref); }

  // The widths of the ink runs of row y (-1 for a gap of 9 pixels or more between runs).
  static std::vector<int32_t> Runs(const Surface* s, int32_t y, int32_t width) {
    std::vector<int32_t> runs;
    int32_t run = 0, gap = 0;
    for (int32_t x = 0; x <= width; ++x) {
      const bool ink = x < width && GetSurfacePixel(s, x, y) != 0;
      if (ink) {
        if (gap >= 9 && !runs.empty()) runs.push_back(-1);
        gap = 0;
        ++run;
      } else {
        if (run > 0) runs.push_back(run);
        run = 0;
        ++gap;
      }
    }
    return runs;
  }
};

// ---- Text block ----

class TextBlock : public TextCommands {
 protected:
  void SetUp() override {
    TextCommands::SetUp();
    Box(0, 0, 63, 31);  // two lines of 16
    Run(kOpSetTextFont, kB, 1, 16, 0);
    Run(kOpSetTextColor, kB, 255, 255, 255);
    Run(kOpSetTextLayout, kB, 0, 0, 1);
    Set(4, 1);  // step
  }
  // One call on a cleared screen; the ink runs of the first line.
  std::vector<int32_t> Draw(int32_t slot = kOpDrawTextBlock) {
    FillSurface(BackBuffer, nullptr, 0);
    Run(slot, 0, 0, kB);
    return Runs(BackBuffer, 5, 160);
  }
};

TEST_F(TextBlock, TypesStepByStepAndStopsAtThePageEndWithTheMarker) {
  Texts({"AB%pCD"});
  using R = std::vector<int32_t>;
  EXPECT_EQ(Draw(), (R{7}));
  EXPECT_EQ(Get(0), 0);
  EXPECT_EQ(Get(1), 1);
  EXPECT_EQ(Get(5), 2);  // lines computed from the box and kept
  EXPECT_EQ(Draw(), (R{7, 7}));
  EXPECT_EQ(Draw(), (R{7, 7, 15}));  // "AB" and the marker
  EXPECT_EQ(Get(0), 1);
  EXPECT_EQ(Get(1), 4);
  EXPECT_EQ(Get(3), 4);
  EXPECT_EQ(Draw(), (R{7}));  // "C" alone on the next page; the state stays until the script writes 0
  EXPECT_EQ(Get(0), 1);
  EXPECT_EQ(Get(1), 5);
  EXPECT_EQ(Get(3), 4);
  Set(0, -1);  // restart
  EXPECT_EQ(Draw(), (R{7}));
  EXPECT_EQ(Get(0), 0);
  EXPECT_EQ(Get(1), 1);
  EXPECT_EQ(Get(3), 0);
}

TEST_F(TextBlock, StopMarkGoesOnAfterItAndShowsPassedEscapesAsSpaces) {
  Texts({"AB%sCD"});
  Run(kOpSetTextLayout, kB, 0, 0, 0);
  Set(4, 10);
  using R = std::vector<int32_t>;
  EXPECT_EQ(Draw(), (R{7, 7}));
  EXPECT_EQ(Get(0), 2);
  EXPECT_EQ(Get(1), 4);
  EXPECT_EQ(Draw(), (R{7, 7, -1, 7, 7}));  // "AB  CD"
  EXPECT_EQ(Get(0), 3);
  EXPECT_EQ(Get(1), 6);
}

TEST_F(TextBlock, EndsOfTextAndBoundedPositions) {
  struct Case {
    std::string text;
    float position, pageStart;
    int32_t wantPosition;
  } cases[] = {
      {"A\x82", 1, 0, 2},   // a lead byte before the terminator ends the text
      {"A%", 1, 0, 2},      // so does a last "%"
      {"AB", 900, 0, 2},    // a position beyond the text: its end
      {"AB", 1, 900, 2},    // a page start beyond the text: its end
      {"AB", -5, -7, 1},    // negative ones: the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Texts({c.text});
    Set(2, 0);
    Set(0, 0);
    Set(1, c.position);
    Set(3, c.pageStart);
    Draw();
    EXPECT_EQ(Get(1), c.wantPosition);
    EXPECT_EQ(Get(0), c.wantPosition == 1 ? 0 : 3);
  }
}

TEST_F(TextBlock, DoubleByteCharactersAreNeverSplitAndAFullBoxScrollsByCharacters) {
  Box(0, 0, 31, 31);  // two double-byte characters per line, two lines
  Texts({Utf8ToCp932("あいうえおか")});
  Set(4, 1);
  Draw();
  EXPECT_EQ(Get(1), 2);  // one byte past the step
  for (int32_t call = 2; call <= 4; ++call) Draw();
  EXPECT_EQ(Get(3), 0);
  Draw();  // five characters need three lines: the first is dropped
  EXPECT_EQ(Get(3), 2);
  EXPECT_EQ(Get(1), 10);
  Draw();
  EXPECT_EQ(Get(3), 4);
}

TEST_F(TextBlock, ALongTextTypedWholeIntoOneLineScrollsAsTheLoopWouldAndCostsLittle) {
  // 24 KB of words and line ends typed at once into a box of one line, and
  // started again: the page start is where dropping one character at a time
  // and measuring again would stop, and the call's work stays far below a
  // frame's (the loop measured the whole tail once per character).
  Box(0, 0, 159, 15);
  Set(5, 0);
  Set(4, 1 << 24);
  std::string text;
  while (text.size() < 24 * 1024) text += Utf8ToCp932("The cat and あい sat on the mat.\nうえ ");
  Texts({text});
  std::string shown = text;  // the copy as the command cleans it: no escapes, no tabs
  voDraw::CreateFont(1, 16, 0, 0, 0, 0);
  size_t want = 0;
  while (want < shown.size() && voDraw::MeasureText(0, 0, 160, 16, shown.c_str() + want) > 16)
    want += IsSjisLeadByte(static_cast<uint8_t>(shown[want])) && want + 1 < shown.size() ? 2 : 1;
  voDraw::ReleaseFont();
  ASSERT_GT(want, 0u);
  for (int32_t call = 0; call < 2; ++call) {
    Set(0, -1);
    BeginScriptFrame();
    Draw();
    EXPECT_EQ(Get(3), static_cast<int32_t>(want));
    EXPECT_EQ(Get(0), 3);
    EXPECT_LT(kScriptWorkPerFrame - ScriptWorkLeft, 1'000'000);  // a millisecond
  }
}

TEST_F(TextBlock, BadTextIdsBoxesAndAlignmentsDrawNothing) {
  Texts({"AB"});
  Run(kOpDrawTextBlock, 5, 0, kB);  // no text 5
  EXPECT_EQ(Get(2), 0);
  EXPECT_EQ(Get(1), 0);
  Run(kOpDrawTextBlock, 0, 0, 670);  // the block would leave the variables
  Box(0, 0, 63, 10);  // lower than one line
  Set(5, 0);
  EXPECT_TRUE(Draw().empty());
  EXPECT_EQ(Get(1), 0);
  Box(0, 0, 63, 31);
  Run(kOpSetTextLayout, kB, 0, 3, 0);  // alignment 3: measured and updated, not drawn
  EXPECT_TRUE(Draw().empty());
  EXPECT_EQ(Get(1), 1);
}

TEST_F(TextBlock, ShadowedTextInAnImageStandsOnePixelRightAndBelow) {
  SceneImages(1);
  Texts({"A"});
  Run(kOpSetTextColor, kB, 255, 0, 0);
  Run(kOpDrawTextBlockShadowed, 0, 0, kB);
  const Surface* img = WindowImage();
  EXPECT_EQ(GetSurfacePixel(img, 0, 1), Colour(0x0000FF));
  EXPECT_EQ(GetSurfacePixel(img, 7, 12), Colour(0x101010));
  EXPECT_EQ(GetSurfacePixel(img, 8, 12), 0u);
  // The next call starts from the clean copy: nothing of the first text stays.
  Texts({" "});
  Run(kOpDrawTextBlockShadowed, 0, 0, kB);
  EXPECT_EQ(GetSurfacePixel(img, 0, 1), 0u);
}

TEST_F(TextBlock, ATextImageThatFailsToLoadIsTriedOnce) {
  SceneImages(1);
  voDraw::ReleaseObject(ImageSlotTable[1]);
  ImageSlotTable[1] = 0;
  SceneRecord record{};
  record.kind = 1;
  std::strcpy(record.value, "missing.bmp");
  SceneTable.push_back(record);
  ImageInfoTable[0].record = 0;
  Texts({"A"});
  messages_.Clear();
  for (int32_t frame = 0; frame < 3; ++frame) Run(kOpDrawTextBlock, 0, 0, kB);
  EXPECT_EQ(messages_.shown().size(), 1u);
  Self().dBMPID = 1;  // no image 1
  Run(kOpDrawTextBlock, 0, 0, kB);
  EXPECT_EQ(messages_.shown().size(), 1u);
}

// ---- Message window ----

class MessageWindow : public TextCommands {
 protected:
  void SetUp() override {
    TextCommands::SetUp();
    SceneImages(2);
    Box(0, 0, 99, 39);  // two lines of pitch 18; 12 single-byte glyphs per line
    Set(7, 16);          // size
    Set(4, 100);         // step
    for (int32_t k : {11, 12, 13}) Set(k, 255);  // white text
  }
  void Window(int32_t mask = 0) { Run(kOpRunMessageWindow, 0, kTextVar, kB, mask); }
  static uint32_t ImagePixel(int32_t x, int32_t y) { return GetSurfacePixel(WindowImage(), x, y); }
};

TEST_F(MessageWindow, PacesStepsWithTheRestBetweenThem) {
  Texts({"ABC"});
  Set(4, 1);
  Run(kOpSetMessageScrolling, kB, 1, 0, 2);  // rest 2 frames between steps
  std::vector<int32_t> positions;
  for (int32_t frame = 0; frame < 7; ++frame) {
    Window();
    positions.push_back(Get(1));
  }
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 3}));
  EXPECT_EQ(Runs(WindowImage(), 5, kImageW), (std::vector<int32_t>{7, 7, 7}));
}

TEST_F(MessageWindow, WrapsBeforeTheGlyphThatDoesNotFit) {
  Texts({"ABCDEFGHIJKLM"});
  Window();
  EXPECT_EQ(Get(1), 12);
  EXPECT_EQ(Get(20), 0);
  EXPECT_EQ(Get(21), 18);
  Window();
  EXPECT_EQ(Get(0), 3);
  EXPECT_EQ(Get(1), 13);
  EXPECT_EQ(Runs(WindowImage(), 18 + 5, kImageW), (std::vector<int32_t>{7}));
}

TEST_F(MessageWindow, OverflowModeOneEndsThePageAndTheNextStartsFresh) {
  Texts({std::string(36, 'A') + "B"});
  Run(kOpSetMessageScrolling, kB, 4, 1, 0);
  Window();
  Window();
  Window();
  EXPECT_EQ(Get(0), 1);
  EXPECT_EQ(Get(1), 24);
  EXPECT_EQ(Get(3), 24);
  Set(0, 0);
  Window();
  EXPECT_EQ(Get(1), 36);
  EXPECT_EQ(Get(21), 18);
  EXPECT_EQ(ImagePixel(0, 18 + 5), 0u);  // cleared: the second line is empty until typed
  EXPECT_NE(ImagePixel(0, 5), 0u);
}

TEST_F(MessageWindow, ScrollsAStepPerCallUntilTheLineFits) {
  // The mark is read at the end of the second line, before "B" wraps.
  Texts({std::string(24, 'A') + "%3BC"});
  Run(kOpSetMessageScrolling, kB, 4, 0, 0);
  Window();
  Window();
  EXPECT_EQ(Get(21), 36);
  std::vector<int32_t> ys;
  for (int32_t call = 0; call < 4; ++call) {
    Window();
    ys.push_back(Get(21));
    EXPECT_EQ(Get(1), 26);
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{32, 28, 24, 20}));
  EXPECT_NE(ImagePixel(0, 18 - 16 + 5), 0u);  // the second line moved up by 16
  Window();
  EXPECT_EQ(Get(0), 3);
  EXPECT_EQ(Get(30 + 6), 96);
  EXPECT_EQ(Get(31 + 6), 2);  // anchor 3 moved up with the text
}

TEST_F(MessageWindow, ChoiceKeysStepThroughTheDefinedAnchorsAndWrap) {
  Texts({"%1:11A%4B%7:17C%?", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "next"});
  Window();
  EXPECT_EQ(Get(0), 4);
  EXPECT_EQ(Get(26), 1);  // the lowest defined choice
  EXPECT_EQ(Get(27), 0);
  EXPECT_EQ(IntVar(kSelf, kTextVar), 0);
  Set(26, 4);
  struct Press {
    int32_t direction;
    int32_t wantChoice, wantX;
  } presses[] = {{kReplayUp, 1, 0}, {kReplayUp, 7, 16}, {kReplayDown, 1, 0}, {kReplayRight, 1, 0}};
  for (const Press& p : presses) {
    ReplayDirections[p.direction] = 1;
    Window(1);
    ReplayDirections[p.direction] = 0;
    Window(1);  // the release is a change too, but moves nothing
    EXPECT_EQ(Get(26), p.wantChoice);
    EXPECT_EQ(Get(27), p.wantX);
  }
  EXPECT_EQ(IntVar(kSelf, kTextVar), 11);
  Set(26, 4);  // no value: the current text
  Window(1);
  EXPECT_EQ(IntVar(kSelf, kTextVar), 0);
  Set(26, 99);  // out of range: clamped to 9, which has no value either
  Window(1);
  EXPECT_EQ(IntVar(kSelf, kTextVar), 0);
  Set(26, 7);
  Window(1);
  Set(0, 0);
  Window();  // the chosen text starts
  EXPECT_EQ(Get(2), 17);
  EXPECT_EQ(Get(0), 3);
}

TEST_F(MessageWindow, MouseOnAnAnchorsLineSelectsTheNearestAnchorLeftOfIt) {
  Texts({"%4A%5B%?"});
  Window();
  Self().cXnpos = 10;
  Self().cYnpos = 20;
  MouseY = 25;
  MouseX = 30;  // right of both anchors (x 10 and 18 on the screen): 5 is nearer
  Window(4);
  EXPECT_EQ(Get(26), 5);
  EXPECT_EQ(Get(27), 8);
  MouseX = 5;  // left of every anchor: nothing new
  Set(26, 4);
  Window(4);
  EXPECT_EQ(Get(26), 4);
}

TEST_F(MessageWindow, EscapesChangeTheBlockAndTheVariables) {
  struct Case {
    const char* text;
    std::function<void()> before;
    std::function<void()> check;
  } cases[] = {
      {"%b5", [] { Ev(kSelf).b[5] = 0; }, [] { EXPECT_EQ(Ev(kSelf).b[5], 1); }},
      {"%b5", [] { Ev(kSelf).b[5] = 3; }, [] { EXPECT_EQ(Ev(kSelf).b[5], 0); }},
      {"%b5=7", [] {}, [] { EXPECT_EQ(Ev(kSelf).b[5], 7); }},
      {"%b70=1A", [] { Ev(kSelf).b[5] = 2; },
       [] {
         EXPECT_EQ(Ev(kSelf).b[5], 2);
         EXPECT_EQ(Get(20), 8);  // consumed whole: only "A" typed
       }},
      {"%g3=42", [] {}, [] { EXPECT_EQ(IntVar(kSelf, kVarFirstG + 3), 42); }},
      {"%crA", [] {},
       [] {
         EXPECT_EQ(Get(11), 255);
         EXPECT_EQ(Get(12), 16);
         EXPECT_EQ(Get(13), 16);
         EXPECT_EQ(ImagePixel(0, 1), Colour(0x1010FF));
       }},
      {"%cd%cd%cd", [] {}, [] { EXPECT_EQ(Get(11), 159); }},
      {"%cd", [] { for (int32_t k : {11, 12, 13}) Set(k, 40); }, [] { EXPECT_EQ(Get(12), 16); }},
      {"%cqA", [] {}, [] { EXPECT_EQ(Get(20), 24); }},  // no colour: "c", "q" and "A" typed
      {"%%crA", [] {}, [] { EXPECT_EQ(Get(11), 255); }},
      {"%3:12A%3", [] {},
       [] {
         EXPECT_EQ(Get(30 + 6), 8);  // the second mark wins: value -1
         EXPECT_EQ(Get(50 + 3), -1);
       }},
      {"A%3:12", [] {},
       [] {
         EXPECT_EQ(Get(30 + 6), 8);
         EXPECT_EQ(Get(31 + 6), 0);
         EXPECT_EQ(Get(50 + 3), 12);
         EXPECT_EQ(Get(31 + 2), -1);
       }},
      {"%ib2:10:A", [] { Ev(kSelf).b[2] = 1; },
       [] {
         EXPECT_EQ(IntVar(kSelf, kTextVar), 10);
         EXPECT_EQ(Get(1), 0);
         EXPECT_EQ(Get(20), 0);
       }},
      {"%ib2:10:A", [] { Ev(kSelf).b[2] = 0; },
       [] {
         EXPECT_EQ(IntVar(kSelf, kTextVar), 0);
         EXPECT_EQ(Get(20), 8);
       }},
      {"%ig1:4:6", [] { SetVar(kSelf, kVarFirstG + 1, 0); }, [] { EXPECT_EQ(IntVar(kSelf, kTextVar), 6); }},
      {"%j99999999999999A", [] {}, [] { EXPECT_EQ(IntVar(kSelf, kTextVar), 0); }},
      {"%j7", [] {}, [] { EXPECT_EQ(IntVar(kSelf, kTextVar), 7); }},
      {"%t30A", [] {},
       [] {
         EXPECT_EQ(Get(16), 30);
         EXPECT_EQ(Get(20), 8);  // the step goes on typing
       }},
      {"%T5A", [] {}, [] { EXPECT_EQ(Get(16), 5); }},
      {"%fBA%fl", [] {},
       [] {
         EXPECT_EQ(Get(8), 1);
         EXPECT_EQ(Get(19), 1);
       }},
      {"%flAB", [] {}, [] { EXPECT_EQ(Get(20), 32); }},  // large single-byte glyphs advance half the large size
      {"%e4A", [] { Ev(4).cNowSt = kStateErased; }, [] { EXPECT_EQ(Get(20), 8); }},
      {"%e4A", [] {
         Ev(4).cNowSt = kStateRunning;
         Ev(4).celWidth = 20;
         Ev(4).dBMPID = 9;  // no such image: nothing drawn, the place taken
       },
       [] { EXPECT_EQ(Get(20), 28); }},
      {"A%s", [] {}, [] { EXPECT_EQ(Get(0), 2); }},
      {"A%pB", [] {},
       [] {
         EXPECT_EQ(Get(0), 1);
         EXPECT_EQ(Get(1), 3);
         EXPECT_EQ(Get(3), 3);
       }},
      {"A\r\nB", [] {},
       [] {
         EXPECT_EQ(Get(1), 3);
         EXPECT_EQ(Get(21), 18);
       }},
      {"A\r", [] {}, [] { EXPECT_EQ(Get(0), 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Texts({c.text});
    Set(0, -1);
    for (int32_t k : {8, 16, 19, 60}) Set(k, 0);
    for (int32_t k : {11, 12, 13}) Set(k, 255);
    SetVar(kSelf, kTextVar, 0);
    c.before();
    Window();
    c.check();
    EXPECT_EQ(RenderTarget, BackBuffer) << "every end of a step puts the screen back";
  }
}

TEST_F(MessageWindow, GlyphStylesDrawShadowsThenTheText) {
  struct Case {
    int32_t style;
    uint32_t shadow;
    int32_t x, y;
    uint32_t want;
  } cases[] = {
      {0, 0x0000FF, 7, 12, 0},
      {1, 0xFF0000, 7, 12, 0xFF0000},
      {1, 0xFF0000, 0, 1, 0x1010FF},
      {4, 0x000000, 8, 13, 0xC0C0C0},  // the deep corner wraps below 64
      {5, 0x404040, 0, 1, 0x000000},   // deep 0: keyed away
      {5, 0x505050, 0, 1, 0x101010},
      {9, 0xFF1010, 7, 12, 0x871087},  // the middle of (16, 16, 255) and (255, 16, 16)
      {9, 0xFF1010, 8, 13, 0xFF1010},
      {8, 0x00FF00, 0, 1, 0x00FF00},
      {8, 0x00FF00, 3, 2, 0x1010FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Texts({"%crA"});
    Set(0, -1);
    Run(kOpSetMessageSizesAndStyle, kB, 0, 0, c.style);
    Run(kOpSetMessageShadowColor, kB, c.shadow & 0xFF, c.shadow >> 8 & 0xFF, c.shadow >> 16 & 0xFF);
    Window();
    EXPECT_EQ(ImagePixel(c.x, c.y), c.want == 0 ? 0u : Colour(c.want));
  }
  Run(kOpSetMessageSizesAndStyle, kB, 0, 0, 10);  // no style: nothing drawn, the cursor advances
  Set(0, -1);
  Window();
  EXPECT_EQ(ImagePixel(0, 1), 0u);
  EXPECT_EQ(Get(20), 8);
}

TEST_F(MessageWindow, BackgroundModeShowsTheNextImageUnderTheText) {
  FillSurface(voDraw::ObjectSurface(ImageSlotTable[3]), nullptr, Colour(0x00FF00));
  Texts({"A"});
  Run(kOpSetMessageLayout, kB, 100, 0, 1);
  Window();
  EXPECT_EQ(ImagePixel(100, 50), Colour(0x00FF00));
  EXPECT_EQ(ImagePixel(0, 1), Colour(0xFFFFFF));
  Self().dBMPID = 1;  // no image 2 for its background: nothing is typed
  Set(0, -1);
  Window();
  EXPECT_EQ(Get(1), 0);
}

TEST_F(MessageWindow, ReadersCopyTheBlockOfAnotherEvent) {
  SetVar(5, kB + 20, 33);
  SetVar(5, kB + 21, 44);
  SetVar(5, kB + 26, 3);
  Run(kOpGetMessageCursor, kVarFirstL + 1, kVarFirstL + 2, 5, kB);
  Run(kOpGetMessageChoice, kVarFirstL + 3, 5, kB);
  EXPECT_EQ(IntVar(kSelf, kVarFirstL + 1), 33);
  EXPECT_EQ(IntVar(kSelf, kVarFirstL + 2), 44);
  EXPECT_EQ(IntVar(kSelf, kVarFirstL + 3), 3);
}

TEST_F(MessageWindow, ChoiceKeysWrapPastEitherEndOfTheDefinedChoices) {
  // Backward: the first defined choice below the selected one, else the
  // highest; forward: the first above it, else the lowest.
  struct Case {
    const char* text;
    int32_t from, direction, wantChoice, wantX;
  } cases[] = {
      {"%0A%1B%?", 0, kReplayUp, 1, 8},  // a two-answer dialogue
      {"%0A%1B%?", 1, kReplayUp, 0, 0},
      {"%0A%1B%?", 1, kReplayDown, 0, 0},
      {"%0A%1B%?", 0, kReplayDown, 1, 8},
      {"%0A%1B%?", 0, kReplayLeft, 1, 8},
      {"%0A%1B%?", 1, kReplayRight, 0, 0},
      {"%2A%9B%?", 9, kReplayDown, 2, 0},  // the last choice of all wraps too
      {"%2A%9B%?", 2, kReplayUp, 9, 8},
      {"%0A%5B%9C%?", 9, kReplayDown, 0, 0},
      {"%0A%5B%9C%?", 0, kReplayUp, 9, 16},
      {"%0A%5B%9C%?", 5, kReplayUp, 0, 0},
      {"%0A%5B%9C%?", 5, kReplayDown, 9, 16},
      {"%4A%?", 4, kReplayUp, 4, 0},  // a single choice stays
      {"%4A%?", 4, kReplayDown, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " from " << c.from << " direction " << c.direction);
    Texts({c.text});
    Set(0, -1);
    Window();
    ASSERT_EQ(Get(0), 4);
    Set(26, static_cast<float>(c.from));
    ReplayDirections[c.direction] = 1;
    Window(3);
    ReplayDirections[c.direction] = 0;
    Window(3);
    EXPECT_EQ(Get(26), c.wantChoice);
    EXPECT_EQ(Get(27), c.wantX);
    EXPECT_EQ(Get(28), 0);
  }
}

TEST_F(MessageWindow, ChoicePositionReaderCopiesTheAnchorOfTheNamedBlock) {
  constexpr int32_t kOther = 5;
  struct Case {
    int32_t event;  // a3 of the command
    float wantX, wantY;
  } cases[] = {{kOther, 31, 47}, {0, 12, 18}, {-3, 12, 18}, {99, -7, -7}};  // 99: no such event, nothing written
  const int32_t x = kVarFirstL + 1, y = kVarFirstL + 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    SetVar(kOther, kB + 27, 31);
    SetVar(kOther, kB + 28, 47);
    Set(27, 12);
    Set(28, 18);
    SetVar(kSelf, x, -7);
    SetVar(kSelf, y, -7);
    SetVar(kOther, x, -7);
    Run(kOpGetMessageChoicePosition, x, y, c.event, kB);
    EXPECT_EQ(IntVar(kSelf, x), c.wantX);
    EXPECT_EQ(IntVar(kSelf, y), c.wantY);
    EXPECT_EQ(IntVar(kOther, x), -7) << "the results belong to the executing event";
  }
}

TEST_F(TextBlock, ShadowStandsOnePixelRightAndBelowTheTextForEveryAlignmentAndTarget) {
  // "A" of height 16: its ink is 7 x 11 from one row below the box's top; the
  // 8-pixel advance is centred in the 64-pixel box at 28 and ends at its
  // right edge from 56. On the screen the box moves by the truncated draw
  // position; in an image it does not.
  enum Ink { kNone, kText, kShadow };
  struct Probe {
    int32_t dx, dy;
    Ink ink;
  } probes[] = {
      {0, 0, kText},   {3, 5, kText},   {0, 10, kText},   // the text lies over its shadow
      {7, 11, kShadow}, {1, 11, kShadow}, {7, 1, kShadow},  // the shadow's corners
      {7, 0, kNone},   {0, 11, kNone},  {8, 11, kNone},  {7, 12, kNone}, {-1, 0, kNone},
  };
  struct Case {
    int32_t image, alignment;
    int32_t x, y;  // the text's ink corner
  } cases[] = {
      {-1, 0, 10, 21}, {-1, 1, 38, 21}, {-1, 2, 66, 21},
      {0, 0, 0, 1},    {0, 1, 28, 1},   {0, 2, 56, 1},
  };
  SceneImages(1);
  Self().dXdwpos = 10.9f;
  Self().dYdwpos = 20.0f;
  Texts({"A"});
  Run(kOpSetTextColor, kB, 255, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "image " << c.image << " alignment " << c.alignment);
    Self().dBMPID = c.image;
    Run(kOpSetTextLayout, kB, 0, c.alignment, 0);
    Set(0, -1);
    voDraw::ClearObject(ImageSlotTable[0]);
    Draw(kOpDrawTextBlockShadowed);
    const Surface* target = c.image < 0 ? BackBuffer : WindowImage();
    for (const Probe& p : probes) {
      const uint32_t want = p.ink == kText ? Colour(0x0000FF) : p.ink == kShadow ? Colour(0x101010) : 0u;
      EXPECT_EQ(GetSurfacePixel(target, c.x + p.dx, c.y + p.dy), want) << "at +" << p.dx << ", +" << p.dy;
    }
  }
}

TEST_F(MessageWindow, OverflowModeTwoScrollsOnEveryCallAndTypesWhileTwoLinesFit) {
  // Box rows 4 to 43, source bottom 60: a step types only while cursor y +
  // 2 x 16 + 2 <= 60, from a cursor never above the box's top. The scroll
  // step is capped at 60 - 43 = 17; anchors above 0 move up with the text.
  struct Call {
    int32_t position, cursorY, anchorY;
  };
  struct Case {
    int32_t scroll;
    std::vector<Call> calls;
  } cases[] = {
      {4,
       {{14, 22, 4}, {26, 36, 0}, {26, 32, 0}, {26, 28, 0}, {38, 42, 0},
        {38, 38, 0}, {38, 34, 0}, {38, 30, 0}, {50, 44, 0}}},
      {30, {{14, 22, 4}, {26, 23, -13}, {38, 24, -13}, {50, 25, -13}}},
  };
  Box(0, 4, 99, 43);
  Texts({"%0" + std::string(60, 'A')});
  for (const Case& c : cases) {
    Run(kOpSetMessageScrolling, kB, c.scroll, 2, 0);
    Set(0, -1);
    for (size_t k = 0; k < c.calls.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "scroll " << c.scroll << ", call " << k + 1);
      Window();
      EXPECT_EQ(Get(1), c.calls[k].position);
      EXPECT_EQ(Get(21), c.calls[k].cursorY);
      EXPECT_EQ(Get(31), c.calls[k].anchorY);
    }
  }
}

TEST_F(MessageWindow, TheRestIsArmedOnlyAfterAStepThatStartedWithoutOne) {
  // Going on with text 0 at its start with the rest already counting: a
  // positive rest is waited out first; a negative one is never re-armed.
  struct Case {
    float rest;
    std::vector<int32_t> positions, rests;
  } cases[] = {
      {3, {0, 0, 0, 1, 1}, {2, 1, 0, 2, 1}},
      {-1, {1, 2, 3, 3, 3}, {-1, -1, -1, -1, -1}},
  };
  Texts({"ABC"});
  Set(4, 1);
  Run(kOpSetMessageScrolling, kB, 1, 0, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    for (int32_t k : {0, 1, 2, 3}) Set(k, 0);
    Set(16, c.rest);
    std::vector<int32_t> positions, rests;
    for (size_t frame = 0; frame < c.positions.size(); ++frame) {
      Window();
      positions.push_back(Get(1));
      rests.push_back(Get(16));
    }
    EXPECT_EQ(positions, c.positions);
    EXPECT_EQ(rests, c.rests);
  }
}

TEST_F(MessageWindow, EscapeAndChoiceBoundaries) {
  struct Case {
    const char* what;
    std::string text;
    std::function<void()> before;
    std::function<void()> check;
  } cases[] = {
      {"a set value just below the limit", "%b5=99999", [] {}, [] { EXPECT_EQ(Ev(kSelf).b[5], 99999); }},
      {"a set value at the limit", "%b5=100000", [] { Ev(kSelf).b[5] = 3; }, [] { EXPECT_EQ(Ev(kSelf).b[5], 3); }},
      {"a picture of an event at state 299", "%e4A",
       [] {
         Ev(4).cNowSt = 299;
         Ev(4).celWidth = 20;
       },
       [] { EXPECT_EQ(Get(20), 8); }},
      {"a picture of a stopped event", "%e4A",
       [] {
         Ev(4).cNowSt = kStateStopped;
         Ev(4).celWidth = 20;
         Ev(4).dBMPID = 9;
       },
       [] { EXPECT_EQ(Get(20), 28); }},
      {"a picture reaching the box's right edge", "%e4",
       [] {
         Ev(4).cNowSt = kStateRunning;
         Ev(4).celWidth = 99;
       },
       [] {
         EXPECT_EQ(Get(1), 0);  // read again on the next call
         EXPECT_EQ(Get(20), 0);
         EXPECT_EQ(Get(21), 18);
       }},
      {"a picture one pixel narrower", "%e4",
       [] {
         Ev(4).cNowSt = kStateRunning;
         Ev(4).celWidth = 98;
       },
       [] {
         EXPECT_EQ(Get(1), 3);
         EXPECT_EQ(Get(20), 98);
       }},
      {"a rest of 0 frames", "%t0A", [] { Set(60, 5); }, [] { EXPECT_EQ(Get(16), 5); }},
      {"an interval without a number", "%TA", [] { Set(60, 7); },
       [] {
         EXPECT_EQ(Get(60), 7);
         EXPECT_EQ(Get(16), 7);
       }},
      {"an interval at its limit", "%T10000", [] { Set(60, 7); }, [] { EXPECT_EQ(Get(60), 7); }},
      {"an interval below its limit", "%T9999", [] {}, [] { EXPECT_EQ(Get(60), 9999); }},
      {"an anchor with a colon and no digits", "%3:A", [] {},
       [] {
         EXPECT_EQ(Get(50 + 3), -1);
         EXPECT_EQ(Get(20), 16);  // ":" and "A" typed
       }},
      {"a tab among large glyphs", "%fl\tA", [] {}, [] { EXPECT_EQ(Get(20), 32); }},  // the normal size, then half the large
      {"small glyphs of size 1", "%fs\x82\xA0", [] { Set(7, 1); }, [] { EXPECT_EQ(Get(20), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texts({c.text});
    Set(0, -1);
    Set(7, 16);
    for (int32_t k : {8, 16, 19, 60}) Set(k, 0);
    SetVar(kSelf, kTextVar, 0);
    c.before();
    Window();
    c.check();
  }
}

TEST_F(MessageWindow, ChoiceTiesAndEdgesOfTheMouseAndValues) {
  // Two anchors at one place: the lower number wins the tie. The anchor's
  // line reaches down to its y + size, inclusive.
  Texts({"%4%5A%?"});
  Window();
  Self().cXnpos = 10;
  Self().cYnpos = 20;
  struct Case {
    int32_t mouseY, want;
  } cases[] = {{20, 4}, {36, 4}, {37, 9}, {19, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mouseY);
    Set(26, 9);
    MouseX = 15;
    MouseY = c.mouseY;
    Window(4);
    EXPECT_EQ(Get(26), c.want);
  }

  // A choice leading to text 0 leads there, not to the current text.
  Texts({"zero", "%4:0A%?"});
  SetVar(kSelf, kTextVar, 1);
  Set(0, -1);
  Window();
  ASSERT_EQ(Get(0), 4);
  Window();
  EXPECT_EQ(IntVar(kSelf, kTextVar), 0);
}

TEST_F(MessageWindow, TheBoxEdgesAreOutsideWhatFits) {
  // Glyphs 8 wide from x 0, lines 18 apart from y 0: a glyph fits while its
  // right edge stays left of cHitX2, a line while its bottom + 2 reaches no
  // further than cHitY2.
  struct Case {
    int32_t right, bottom, overflow, calls;
    int32_t wantPosition, wantState;
  } cases[] = {
      {96, 39, 0, 1, 11, 0},
      {97, 39, 0, 1, 12, 0},
      {99, 36, 1, 2, 24, 0},
      {99, 35, 1, 2, 12, 1},
  };
  Texts({std::string(30, 'A')});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.right << ", " << c.bottom);
    Box(0, 0, c.right, c.bottom);
    Run(kOpSetMessageScrolling, kB, 1, c.overflow, 0);
    Set(0, -1);
    for (int32_t call = 0; call < c.calls; ++call) Window();
    EXPECT_EQ(Get(1), c.wantPosition);
    EXPECT_EQ(Get(0), c.wantState);
  }
}

TEST_F(MessageWindow, LargeAndSmallGlyphsEndOnTheCellBottomOfTheLine) {
  // On the line at y 20 with size 16: a large glyph (32) has its top at 4, a
  // small one (8) at 28, so every cell ends at row 36. The fake glyph's ink
  // runs from one row below its top to the row above its baseline (at three
  // quarters of the cell).
  Box(0, 20, 99, 59);
  Texts({"A%flA%fsA%fmA"});
  Window();
  struct Probe {
    int32_t x, y;
    bool ink;
  } probes[] = {
      {0, 31, true},  {0, 32, false},   // normal: rows 21 to 31
      {8, 27, true},  {8, 28, false},   // large, from x 8: rows 5 to 27
      {24, 29, true}, {24, 33, true}, {24, 28, false}, {24, 34, false},  // small, from x 24: rows 29 to 33
      {28, 21, true}, {28, 31, true},   // normal again after 4 pixels
  };
  for (const Probe& p : probes) EXPECT_EQ(ImagePixel(p.x, p.y) != 0, p.ink) << p.x << ", " << p.y;
  EXPECT_EQ(Get(20), 36);
}

TEST_F(MessageWindow, AFreshPageForgetsTheChoicesOfTheLastOne) {
  Texts({"%5:7A", "B"});
  SetVar(kSelf, kTextVar, 0);
  Window();
  EXPECT_EQ(Get(50 + 5), 7);
  EXPECT_EQ(Get(31 + 10), 0);
  Set(26, 3);
  Set(27, 5);
  Set(28, 6);
  ASSERT_EQ(Get(0), 3);
  Set(0, 0);
  SetVar(kSelf, kTextVar, 1);  // another text: a fresh page
  Window();
  EXPECT_EQ(Get(50 + 5), -1);
  EXPECT_EQ(Get(31 + 10), -1);
  for (int32_t k : {26, 27, 28}) EXPECT_EQ(Get(k), 0) << k;
}

TEST_F(MessageWindow, AFullWindowWithoutRoomBelowTheBoxMakesNoProgress) {
  // The source rectangle ends above the box's bottom: the scroll step is not
  // positive and a full window types nothing more, in either scroll mode.
  for (int32_t overflow : {0, 2}) {
    SCOPED_TRACE(overflow);
    Self().dDrawY2 = 30;
    Texts({std::string(40, 'A')});
    Run(kOpSetMessageScrolling, kB, 4, overflow, 0);
    Set(0, -1);
    std::vector<int32_t> positions;
    for (int32_t call = 0; call < 6; ++call) {
      Window();
      positions.push_back(Get(1));
    }
    EXPECT_EQ(positions.back(), positions[positions.size() - 4]);
    EXPECT_LT(positions.back(), 40);
    EXPECT_EQ(Get(0), 0);
  }
}

}  // namespace
