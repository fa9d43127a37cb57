// The event pass and the script machine together: scripted sprites reset on
// their first frame, move by their velocity, run their lines and count frames.
#include <vector>

#include "events/draw_types.h"
#include "script/script_fixture.h"

class ScriptsInEventPass : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    EventHeader.passCount = kEvents;
    EventRecord& self = Ev(kSelf);
    self.cScrCnt = 0;  // not started: the first run resets it
    self.cInitX = 10;
    self.cInitY = 20;
    self.dLayer = -1;
  }
};

TEST_F(ScriptsInEventPass, FirstFrameResetsThenScriptRunsEveryFrame) {
  Lines(kScriptA, 0, {CountInB(0), {kOpSetVariable, 18, 0, 150, 0}});  // b0 += 1; cXadd := 1.5
  for (int frame = 0; frame < 3; ++frame) UpdateEvents();
  const EventRecord& self = Ev(kSelf);
  EXPECT_EQ(self.b[0], 3);
  EXPECT_EQ(self.cScrCnt, 4);  // 1 after the reset, +1 per running frame
  // The reset zeroed the velocity before the first run; the script set it
  // afterwards, so the sprite moved in frames 2 and 3 only.
  EXPECT_FLOAT_EQ(self.cXnpos, 13.0f);
  EXPECT_FLOAT_EQ(self.cYnpos, 20.0f);
  EXPECT_FLOAT_EQ(self.cXlsadd, 1.5f);
  EXPECT_FLOAT_EQ(self.cXpos, 13.0f);
}

TEST_F(ScriptsInEventPass, StoppedEventRunsItsScriptButDoesNotMoveOrCount) {
  Lines(kScriptA, 0, {CountInB(0)});
  EventRecord& self = Ev(kSelf);
  UpdateEvents();
  self.cNowSt = kStateStopped;
  self.cXadd = 5.0f;
  UpdateEvents();
  UpdateEvents();
  EXPECT_EQ(self.b[0], 3);
  EXPECT_EQ(self.cScrCnt, 2);
  EXPECT_FLOAT_EQ(self.cXnpos, 10.0f);
}

TEST_F(ScriptsInEventPass, BranchOnFirstRunTakesItsBranchOnceAfterTheReset) {
  // Line 0: first run -> line 2; later runs fall through to line 1.
  Lines(kScriptA, 0, {{kOpBranchOnFirstRun, 2, 0, 0, 0}, CountInB(1), CountInB(0)});
  for (int frame = 0; frame < 4; ++frame) UpdateEvents();
  EXPECT_EQ(B(1), 3);
  EXPECT_EQ(B(0), 4);
}

TEST_F(ScriptsInEventPass, EndlessScriptsEndAtTheFrameBudgetAndTheNextFrameRunsAgain) {
  // Every record but the scripts is a sprite whose script loops without end.
  Lines(kScriptA, 0, {CountInB(0), {kOpGoto, 0, 0, 0, 0}});
  std::vector<int32_t> sprites;
  for (int32_t i = 0; i < kEvents; ++i) {
    if (Ev(i).kind == kKindScript) continue;
    MakeScriptedSprite(i, 3);
    sprites.push_back(i);
  }
  auto lines = [&] {
    int64_t sum = 0;
    for (int32_t i : sprites) sum += 2 * int64_t{Ev(i).b[0]};
    return sum;
  };
  UpdateEvents();
  EXPECT_LE(lines(), kScriptWorkPerFrame);
  EXPECT_EQ(Ev(sprites.front()).b[0], kMaxScriptLinesPerRun / 2) << "the first runs end at their own bound";
  EXPECT_EQ(Ev(sprites.back()).b[0], 0) << "runs after the budget ran out end at once";
  for (int32_t i : sprites) EXPECT_EQ(Ev(i).cScrCnt, 2) << "every move type went on";
  const int64_t firstFrame = lines();
  UpdateEvents();
  EXPECT_EQ(lines(), 2 * firstFrame);
}
