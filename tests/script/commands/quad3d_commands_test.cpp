// The 3D quad commands: corner colours of event flats and one character of
// an event's drawText.
#include <gtest/gtest.h>

#include <cstring>

#include "gamedata/scene_resources.h"
#include "render3d/flats.h"
#include "script/commands/command_fixture.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kF0 = kVarFirstF;
constexpr int32_t kI0 = kVarFirstI;

// Gives events 3 and 7 a flat and leaves the others at 0, the table's mark for no flat. Two flats
// let a test show that a command changed its target and not the other.
class Quad3dCommands : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    Draw3DOn = true;
    EventFlatTable.assign(kEvents, 0);
    for (int32_t e : {3, 7}) {
      EventFlatTable[static_cast<size_t>(e)] = vo4D::Flat::Create();
      ASSERT_NE(EventFlatTable[static_cast<size_t>(e)], 0);
    }
  }
  static const FlatRecord& FlatOf(int32_t e) { return FlatTable[EventFlatTable[static_cast<size_t>(e)]]; }
  static uint32_t Diffuse(int32_t e, int32_t vertex) { return FlatOf(e).vertices[vertex].diffuse; }
  // The variable commands take colours as percentages, so 100 is full and 50 becomes 0.5. The
  // values go into f0 to f2 of the event that runs the command.
  static void SetRgbVars(int32_t e, float r, float g, float b) {
    SetVariable(Ev(e), kF0, r);
    SetVariable(Ev(e), kF0 + 1, g);
    SetVariable(Ev(e), kF0 + 2, b);
  }
};

TEST_F(Quad3dCommands, QuadColorTintsAllFourCornersAndKeepsTheAlpha) {
  vo4D::Flat::SetAlpha(EventFlatTable[3], 0.5f);
  // Constants count in hundredths of a percent: 10000 is full red and 5000 half green. A half is
  // cut from 127.5 to 0x7F, in the alpha byte as in the green one.
  Run(kOpSetEventQuadColor, 3, 10000, 5000, 0, 0);
  for (int32_t v = 0; v < 4; ++v) EXPECT_EQ(Diffuse(3, v), 0x7FFF7F00u) << v;
  EXPECT_EQ(Diffuse(7, 0), 0xFFFFFFFFu);
}

TEST_F(Quad3dCommands, EachCornerCommandTintsItsVertex) {
  struct Case {
    int32_t slot, vertex;
  };
  const Case cases[] = {{kOpSetEventQuadCorner0Color, 0},
                        {kOpSetEventQuadCorner1Color, 1},
                        {kOpSetEventQuadCorner2Color, 2},
                        {kOpSetEventQuadCorner3Color, 3}};
  for (const Case& c : cases) {
    // Back to white before each case, or the corner tinted by the case before would still be red.
    vo4D::Flat::SetColor(EventFlatTable[3], 1.0f, 1.0f, 1.0f);
    SetRgbVars(3, 100.0f, 0.0f, 0.0f);
    Run(c.slot, 3, kF0, kF0 + 1, kF0 + 2, 0);
    for (int32_t v = 0; v < 4; ++v)
      EXPECT_EQ(Diffuse(3, v), v == c.vertex ? 0xFFFF0000u : 0xFFFFFFFFu) << c.slot << " vertex " << v;
  }
  SetRgbVars(3, 0.0f, 50.0f, 100.0f);
  Run(kOpSetEventQuadColorVar, 3, kF0, kF0 + 1, kF0 + 2, 0);
  for (int32_t v = 0; v < 4; ++v) EXPECT_EQ(FlatOf(3).g[v], 0.5f);
}

TEST_F(Quad3dCommands, TheTargetComesFromAVariableAndMustHaveAFlat) {
  SetRgbVars(0, 0.0f, 0.0f, 0.0f);
  SetVariable(Ev(0), kI0, 7.0f);
  // The colours are read from event 0, which runs the command, while its i0 sends them to the flat
  // of event 7.
  Run(kOpSetEventQuadColorVar, 0, kF0, kF0 + 1, kF0 + 2, kI0);
  EXPECT_EQ(Diffuse(7, 0), 0xFF000000u);
  EXPECT_EQ(Diffuse(3, 0), 0xFFFFFFFFu);
  // An event without a flat, one outside the table, and 3D off change nothing.
  for (float target : {5.0f, 64.0f, -1.0f, 1e9f}) {
    SetVariable(Ev(0), kI0, target);
    Run(kOpSetEventQuadColor, 0, 0, 0, 0, kI0);
  }
  Draw3DOn = false;
  // With a4 at 0 the target is the running event itself. Event 3 has a flat, so only the
  // switched-off 3D keeps it from turning black.
  Run(kOpSetEventQuadColor, 3, 0, 0, 0, 0);
  EXPECT_EQ(Diffuse(3, 0), 0xFFFFFFFFu);
}

TEST_F(Quad3dCommands, TextCharSetsOneByteOfTheTargetsDrawText) {
  // The character is the constant in a3 unless a2 names a variable; a4 is the target's number,
  // with 0 for the running event.
  Run(kOpSetEventTextChar, 2, 0, 0, 37, 0);
  EXPECT_EQ(E(2).drawText[0], '%');
  SetVariable(Ev(2), kI0, 0x141);  // the low byte: 'A'
  Run(kOpSetEventTextChar, 2, 11, kI0, 0, 5);
  EXPECT_EQ(E(5).drawText[11], 'A');
  const EventRecord before = E(2);
  // Valid indexes are 0 to 11. Comparing the whole record also catches a write that lands in a
  // field beside the text.
  for (int32_t index : {12, -1, 1000}) Run(kOpSetEventTextChar, 2, index, 0, 66, 0);
  Run(kOpSetEventTextChar, 2, 1, 0, 66, kEvents);
  EXPECT_TRUE(SameBytes(E(2), before));
}

}  // namespace
