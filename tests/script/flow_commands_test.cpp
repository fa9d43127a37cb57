#include "script/commands/flow_commands.h"

#include "script_fixture.h"

using FlowCommandsTest = ScriptTest;

TEST_F(FlowCommandsTest, BranchOnFirstRunSendsTheFirstRunElsewhere) {
  // 5, 0 on line 0: the first run continues at line 5, later runs at line 1.
  Lines(kScriptA, 0, {{kOpBranchOnFirstRun, 5, 0, 0, 0}, CountInB(0)});
  Lines(kScriptA, 5, {CountInB(1)});
  RunScriptLines(kSelf, kScriptA);
  EXPECT_EQ(B(0), 0);
  EXPECT_EQ(B(1), 1);
  EXPECT_EQ(Ev(kSelf).cNowFlg, 1);
  RunScriptLines(kSelf, kScriptA);
  EXPECT_EQ(B(0), 1);
  EXPECT_EQ(B(1), 2);

  // 0, 10: the first run continues at line 1, later runs jump to 10.
  Ev(kSelf).cNowFlg = 0;
  EXPECT_EQ(NextLineAfter(kOpBranchOnFirstRun, 0, 10), 6);
  EXPECT_EQ(Ev(kSelf).cNowFlg, 1);
  EXPECT_EQ(NextLineAfter(kOpBranchOnFirstRun, 0, 10), 10);

  // A stopped event runs nothing after line 0.
  Ev(kSelf).cNowSt = kStateStopped;
  Ev(kSelf).cNowFlg = 0;
  B(0) = B(1) = 0;
  RunScriptLines(kSelf, kScriptA);
  EXPECT_EQ(B(0) + B(1), 0);
  EXPECT_EQ(Ev(kSelf).cNowFlg, 0);
}

TEST_F(FlowCommandsTest, JumpsAndBranches) {
  Set(kSlotF0, 12.7f);
  Set(kSlotF1, 1e-30f);
  Set(kSlotF2, std::numeric_limits<float>::quiet_NaN());
  Set(kSlotF3, -0.5f);
  struct Case {
    const char* what;
    int32_t op, a1, a2, a3, a4;
    int64_t next;
  } cases[] = {
      {"goto constant", kOpGoto, 9, 0, 0, 0, 9},
      {"goto variable", kOpGoto, 9, kSlotF0, 0, 0, 12},
      {"goto 0", kOpGoto, 0, 0, 0, 0, 0},
      {"end", kOpEndScript, 0, 0, 0, 0, 51},
      {"if true, tiny", kOpIfTrue, kSlotF1, 0, 20, 0, 0},
      {"if true, NaN", kOpIfTrue, kSlotF2, 7, 20, 0, 7},
      {"if true, false with else", kOpIfTrue, kSlotB0, 7, 20, 0, 20},
      {"if true, false without else", kOpIfTrue, kSlotB0, 7, 0, 0, 6},
      {"in range, -0.5 truncates to 0", kOpIfInRange, kSlotF3, 0, 5, 3, 3},
      {"in range, high bound excluded", kOpIfInRange, kSlotF0, 1, 12, 3, 6},
      {"in range, unscaled bounds", kOpIfInRange, kSlotF0, 12, 13, 0, 0},
      {"between", kOpIfVariableBetween, kSlotF0, kSlotF3, kSlotF0, 30, 6},
      {"between, inside", kOpIfVariableBetween, kSlotF3, kSlotB0, kSlotF0, 30, 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextLineAfter(c.op, c.a1, c.a2, c.a3, c.a4), c.next) << c.what;
  }
}

TEST_F(FlowCommandsTest, CountingLoops) {
  // Below the limit: count up and jump back.
  B(0) = 2;
  EXPECT_EQ(NextLineAfter(kOpCountLoop, kSlotB0, 3, 1, 9), 1);
  EXPECT_EQ(B(0), 3);
  // At the limit: no jump back, the counter stays; exit target taken.
  EXPECT_EQ(NextLineAfter(kOpCountLoop, kSlotB0, 3, 1, 9), 9);
  EXPECT_EQ(NextLineAfter(kOpCountLoop, kSlotB0, 3, 1, 0), 6);
  EXPECT_EQ(B(0), 3);
  // A float counter continues from its truncated value.
  Set(kSlotF0, 2.5f);
  EXPECT_EQ(NextLineAfter(kOpCountLoop, kSlotF0, 10, 0, 0), 0);
  EXPECT_EQ(Get(kSlotF0), 3.0f);
  // The limit from a variable.
  Set(kSlotF1, 4.9f);
  EXPECT_EQ(NextLineAfter(kOpLoopWhileLess, kSlotF0, kSlotF1, 2, 0), 2);
  EXPECT_EQ(Get(kSlotF0), 4.0f);
  EXPECT_EQ(NextLineAfter(kOpLoopWhileLess, kSlotF0, kSlotF1, 2, 8), 8);
  EXPECT_EQ(Get(kSlotF0), 4.0f);

  // A whole loop in a script: lines 1 to 2 run five times.
  B(0) = B(1) = 0;
  Lines(kScriptA, 1, {CountInB(1), {kOpCountLoop, kSlotB0, 4, 1, 0}});
  RunScriptLines(kSelf, kScriptA);
  EXPECT_EQ(B(1), 5);
}

TEST_F(FlowCommandsTest, EventStateTests) {
  Ev(3).cNowSt = kStateRunning;
  Ev(7).cNowSt = kStateStopped;
  Ev(8).cNowSt = kStateErased;
  Set(kSlotB1, 7.0f);
  struct Case {
    const char* what;
    int32_t op, a3, a4;
    bool taken;
  } cases[] = {
      {"running: self", kOpIfEventRunning, 0, 0, true},
      {"running: 3", kOpIfEventRunning, 3, 0, true},
      {"running: 7", kOpIfEventRunning, 7, 0, false},
      {"running: outside", kOpIfEventRunning, 99, 0, false},
      {"running: negative", kOpIfEventRunning, -1, 0, false},
      {"stopped: 7 from a variable", kOpIfEventStopped, 3, kSlotB1, true},
      {"stopped: self", kOpIfEventStopped, 0, 0, false},
      {"erased: 8", kOpIfEventErased, 8, 0, true},
      {"erased: the spare is not a target", kOpIfEventErased, kEvents, 0, false},
  };
  SpareEvent().cNowSt = kStateErased;
  for (const Case& c : cases) {
    EXPECT_EQ(NextLineAfter(c.op, 0, 20, c.a3, c.a4), c.taken ? 0 : 20) << c.what;
    EXPECT_EQ(NextLineAfter(c.op, 11, 0, c.a3, c.a4), c.taken ? 11 : 6) << c.what;
  }
}

TEST_F(FlowCommandsTest, ConditionalCalls) {
  Lines(kScriptB, 0, {CountInB(0)});
  Lines(kScriptC, 0, {CountInB(1)});
  Set(kSlotF0, 2.5f);
  // In range 2..3 (high exclusive) runs the script; the caller's line is kept.
  NextLineAfter(kOpCallScriptIfInRange, kSlotF0, 2, 3, kScriptB);
  EXPECT_EQ(Ev(kSelf).scriptLine, 5);
  NextLineAfter(kOpCallScriptIfInRange, kSlotF0, 3, 5, kScriptB);
  NextLineAfter(kOpCallScriptIfInRange, kSlotF0, 2, 3, kSelf);
  EXPECT_EQ(B(0), 1);

  // If-else: both must be scripts.
  NextLineAfter(kOpCallScriptIfElse, kSlotF0, kScriptB, kScriptC);
  EXPECT_EQ(B(0), 2);
  NextLineAfter(kOpCallScriptIfElse, kSlotB2, kScriptB, kScriptC);
  EXPECT_EQ(B(1), 1);
  NextLineAfter(kOpCallScriptIfElse, kSlotF0, kScriptB, kSelf);
  EXPECT_EQ(B(0), 2);
  // An argument 0 names event 0 for the test: event 0 is no script, so nothing runs.
  NextLineAfter(kOpCallScriptIfElse, kSlotF0, kScriptB, 0);
  EXPECT_EQ(B(0), 2);
  // With event 0 a script, 0 still means "run nothing" for that branch.
  Ev(0).kind = kKindScript;
  Lines(0, 0, {{kOpAddVariable, kSlotB2, 0, 100, 0}});
  NextLineAfter(kOpCallScriptIfElse, kSlotF0, kScriptB, 0);
  EXPECT_EQ(B(0), 3);
  NextLineAfter(kOpCallScriptIfElse, kSlotB1 + 10, kScriptB, 0);
  EXPECT_EQ(B(0), 3);
  EXPECT_EQ(B(2), 0);
  EXPECT_EQ(Ev(kSelf).scriptLine, 5);
}
