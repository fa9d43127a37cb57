// The event pass and the script machine together: scripted sprites reset on
// their first frame, move by their velocity, run their lines and count frames.
#include <vector>

#include "events/draw_types.h"
#include "script/script_fixture.h"
#include "support/current_dir.h"
#include "support/temp_dir.h"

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
  // Every record but the scripts is a sprite whose script loops without end,
  // reading the info of a save in every round: the frame's budget is met
  // after some 50,000 rounds (25 million lines of plain lines).
  TempDir dir;
  ScopedCurrentDirectory cwd(dir.path());
  constexpr int64_t kFileBytes = 404;
  dir.Write("save0.dat", std::vector<uint8_t>(kFileBytes, 0));  // the globals file of scene 0
  const int64_t roundWork = 3 * kWorkPerLine + kWorkPerFileOperation + kFileBytes / kFileBytesPerWork;
  Lines(kScriptA, 0, {CountInB(0), {kOpReadSaveInfo, 0, 0, 0, 0}, {kOpGoto, 0, 0, 0, 0}});
  std::vector<int32_t> sprites;
  for (int32_t i = 0; i < kEvents; ++i) {
    if (Ev(i).kind == kKindScript) continue;
    MakeScriptedSprite(i, 3);
    sprites.push_back(i);
  }
  ASSERT_GT(sprites.size(), size_t{kScriptWorkPerFrame / kMaxScriptWorkPerRun});
  auto rounds = [&] {
    int64_t sum = 0;
    for (int32_t i : sprites) sum += Ev(i).b[0];
    return sum;
  };
  UpdateEvents();
  EXPECT_TRUE(ScriptWorkUsedUp());
  EXPECT_LE(rounds(), kScriptWorkPerFrame / roundWork + 4);
  for (size_t k = 0; k < sprites.size(); ++k) {
    const int32_t b0 = Ev(sprites[k]).b[0];
    if (k < 3) {
      EXPECT_GE(b0, kMaxScriptWorkPerRun / roundWork) << "the first runs end at their own bound";
      EXPECT_LE(b0, kMaxScriptWorkPerRun / roundWork + 1);
    } else if (k > 3) {
      EXPECT_EQ(b0, 0) << "runs after the budget ran out end at once";
    }
    EXPECT_EQ(Ev(sprites[k]).cScrCnt, 2) << "every move type went on";
  }
  const int64_t firstFrame = rounds();
  UpdateEvents();
  EXPECT_EQ(rounds(), 2 * firstFrame) << "the next frame runs the same again";
}
