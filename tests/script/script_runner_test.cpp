/*
 * Small scripts are written into event records, run through RunScriptLines or one of the move
 * types, and judged by counters the script lines leave in the running event's b variables. A count
 * shows both whether a line ran and how often, so jumps, calls and refused targets are all checked
 * the same way. The first tests cover the command table, argument decoding and comparison, on
 * which the later scripts rest.
 */
#include <climits>

#include "common/do_nothing.h"
#include "script_fixture.h"

using ScriptRunnerTest = ScriptTest;

TEST_F(ScriptRunnerTest, CommandTableHoldsEverySlot) {
  const CommandHandler empty = DoNothing;
  // ASSERT leaves the test at the first null slot, so the comparisons below work on a full table.
  for (int32_t op = 0; op < kCommandCount; ++op) ASSERT_NE(CommandTable[op], nullptr) << op;
  EXPECT_EQ(CommandTable[kOpDoNothing], empty);
  const int32_t flowAndVariables[] = {
       kOpBranchOnFirstRun, kOpIfTrue, kOpGoto, kOpEndScript, kOpCountLoop, kOpCallScript, kOpIfEventRunning,
       kOpIfInRange, kOpCallScriptIfInRange, kOpCallScriptIfElse, kOpIfEventStopped, kOpIfEventErased, kOpLoopWhileLess,
       kOpIfVariableBetween, kOpSetVariable, kOpGetOtherEventVariable, kOpAddVariable, kOpMultiplyVariable,
       kOpRandomizeVariable, kOpAndVariable, kOpXorVariable, kOpAddVariableClamped, kOpSubtractVariable,
       kOpSubtractVariableClamped, kOpIfNotEqual, kOpIfEqual, kOpIfGreater, kOpIfLess, kOpIfGreaterOrEqual,
       kOpIfLessOrEqual, kOpDecayVariable, kOpAddRandom, kOpGetDigit, kOpShiftRightVariable, kOpShiftLeftVariable,
       kOpOrVariable, kOpSetOtherEventVariable, kOpDivideVariable, kOpLimitVariable, kOpMultiplyAddVariable,
       kOpAbsVariable, kOpSetArrayElement, kOpSetArrayElementByVariable, kOpGetArrayElement, kOpGetDateTime,
       kOpModVariable, kOpSinVariable256, kOpCosVariable256, kOpSinVariable4096, kOpCosVariable4096,
       kOpRandomizeVariableBetween, kOpUpdateRepeatCounter, kOpGetDistanceFromLine};
  // An empty slot holds DoNothing rather than null, so the null check alone would not notice a
  // command without its handler.
  for (int32_t op : flowAndVariables) EXPECT_NE(CommandTable[op], empty) << op;
}

// Constants are stored in hundredths, so 150 reads as 1.5. The last argument of ArgValue names a
// variable slot, and slot 0 means that the constant is used.
TEST_F(ScriptRunnerTest, ArgumentConventions) {
  EXPECT_EQ(ArgConstant(150), 1.5f);
  EXPECT_EQ(ArgConstant(-25), -0.25f);
  EXPECT_EQ(ArgValue(kSelf, 150, 0), 1.5f);
  EXPECT_EQ(ArgValue(kSelf, -25, 0), -0.25f);
  Ev(kSelf).cXnpos = 7.75f;
  EXPECT_EQ(ArgValue(kSelf, 150, kSlotXnpos), 7.75f);  // a variable wins over the constant
  EXPECT_EQ(ArgValue(kSelf, 150, 5000), 0.0f);         // a slot outside the table reads 0
  // The product is formed in double and narrowed once at the end; multiplying in float could round
  // differently for so large a constant.
  EXPECT_EQ(ArgConstant(INT32_MAX), static_cast<float>(INT32_MAX * 0.01));
  EXPECT_EQ(Var(-1, kSlotXnpos), 0.0f);
  // Reading as an integer drops the fraction: 7.75 gives 7.
  EXPECT_EQ(IntVar(kSelf, kSlotXnpos), 7);
}

// The result is -1, 0 or 1 for less, equal or greater. Below 4096 in magnitude both sides are cut
// to whole hundredths toward zero, so 0.5 against 49 compares 50 with 49 and gives 1. From 4096 on
// the floats themselves are compared, which is why 4096.004 is greater than 409600 hundredths
// although both would cut to 409600.
TEST_F(ScriptRunnerTest, ComparesByHundredthsInsideTheRange) {
  struct Case {
    float u;
    int32_t k;
    float w;  // used as var f1 when not 0
    int32_t expected;
  } cases[] = {
      {1.005f, 100, 0.0f, 0},        // trunc(100.4999..) = 100
      {1.004f, 100, 0.0f, 0},
      {-0.999f, -99, 0.0f, 0},
      {0.5f, 49, 0.0f, 1},
      {0.5f, 51, 0.0f, -1},
      {1.005f, 0, 1.009f, 0},        // both sides by hundredths
      {4095.999f, 409599, 0.0f, 0},  // still inside the range
      {4096.004f, 409600, 0.0f, 1},  // outside: as floats against 4096.0
      {-4096.0f, -409600, 0.0f, 0},  // as floats, equal
      {5000.0f, 1, 0.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << " against " << c.k << " / " << c.w);
    Set(kSlotF0, c.u);
    Set(kSlotF1, c.w);
    // A zero w passes slot 0 and so selects the constant k; this table therefore cannot express a
    // second variable that holds 0.
    EXPECT_EQ(CompareByHundredths(kSelf, kSlotF0, c.k, c.w != 0.0f ? kSlotF1 : 0), c.expected);
  }
  // NaN has no order against any number and gets a result of its own, 2, which is none of less,
  // equal and greater.
  Set(kSlotF0, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(CompareByHundredths(kSelf, kSlotF0, 0, 0), 2);
}

TEST_F(ScriptRunnerTest, GotoRepeatsLinesAsTheCounterSays) {
  Lines(kScriptA, 2,
        {CountInB(0),                                        // 2
         {kOpIfGreaterOrEqual, kSlotB0, 0, 300, 6},          // 3: leave the loop at 3
         CountInB(1),                                        // 4
         {kOpGoto, 2, 0, 0, 0},                              // 5
         CountInB(2)});                                      // 6
  RunScriptLines(kSelf, kScriptA);
  EXPECT_EQ(B(0), 3);
  EXPECT_EQ(B(1), 2);
  EXPECT_EQ(B(2), 1);
  EXPECT_GE(Ev(kSelf).scriptLine, 50);
}

// Zero is a real target for kOpIfTrue, while a zero in the last field of kOpIfLess stores the
// result in cRetVal instead of jumping. The result is true for b0 at 1 and 2 and false at 3, so
// the run falls through after three rounds.
TEST_F(ScriptRunnerTest, JumpToZeroRestartsInTheSameRun) {
  Lines(kScriptA, 0,
        {CountInB(0),                           // 0
         {kOpIfLess, kSlotB0, 0, 300, 0},       // 1: cRetVal := b0 < 3
         {kOpIfTrue, kSlotRetVal, 0, 0, 0}});   // 2: back to line 0
  RunScriptLines(kSelf, kScriptA);
  EXPECT_EQ(B(0), 3);
}

TEST_F(ScriptRunnerTest, TargetsOutsideTheScriptEndTheRun) {
  const int32_t targets[] = {50, 51, -1, -5, INT32_MAX, INT32_MIN};
  for (int32_t t : targets) {
    SCOPED_TRACE(t);
    B(0) = 0;
    Lines(kScriptA, 10, {{kOpGoto, t, 0, 0, 0}, CountInB(0)});
    Lines(kScriptA, 49, {CountInB(0)});
    RunScriptLines(kSelf, kScriptA);
    EXPECT_EQ(B(0), 0);
    EXPECT_GE(Ev(kSelf).scriptLine, 50);
  }
  // A jump to 49 still runs the last line.
  B(0) = 0;
  Lines(kScriptA, 10, {{kOpGoto, 49, 0, 0, 0}});
  RunScriptLines(kSelf, kScriptA);
  EXPECT_EQ(B(0), 1);
}

TEST_F(ScriptRunnerTest, OpcodesOutsideTheTableAreEmptyLines) {
  Lines(kScriptA, 0,
        {{-1, kSlotB0, 0, 100, 0},
         {kCommandCount, kSlotB0, 0, 100, 0},
         {INT32_MAX, 0, 0, 0, 0},
         {INT32_MIN, 0, 0, 0, 0},
         CountInB(0)});
  RunScriptLines(kSelf, kScriptA);
  EXPECT_EQ(B(0), 1);
}

TEST_F(ScriptRunnerTest, CallScriptReturnsToTheNextLine) {
  Lines(kScriptA, 7, {{kOpCallScript, kScriptB, 0, 0, 0}, CountInB(1)});
  Lines(kScriptB, 0,
        {CountInB(0), CountInB(0), CountInB(0), {kOpEndScript, 0, 0, 0, 0},
         {kOpAddVariable, kSlotB0, 0, 10000, 0}});
  RunScriptLines(kSelf, kScriptA);
  EXPECT_EQ(B(0), 3);  // lines 0 to 3 of B ran
  EXPECT_EQ(B(1), 1);  // then line 8 of A
}

// A refused call is passed over and the caller goes on to its next line. Only the call through b2
// reaches script B, because the variable wins over the constant 0.
TEST_F(ScriptRunnerTest, CallScriptTargetsMustBeScripts) {
  Set(kSlotB2, 5.0f);
  Lines(kScriptA, 0,
        {{kOpCallScript, kSelf, 0, 0, 0},  // a sprite
         {kOpCallScript, -1, 0, 0, 0},
         {kOpCallScript, kEvents, 0, 0, 0},  // the spare record
         {kOpCallScript, INT32_MAX, 0, 0, 0},
         {kOpCallScript, 0, kSlotB2, 0, 0},  // b2 = 5 names script B
         CountInB(1)});
  Lines(kScriptB, 0, {CountInB(0)});
  RunScriptLines(kSelf, kScriptA);
  EXPECT_EQ(B(0), 1);
  EXPECT_EQ(B(1), 1);
}

// At the nesting limit the call is skipped, but the run that made it still goes on to its last
// counter. Each level therefore counts b0 before and b1 after its call, and both end equal.
TEST_F(ScriptRunnerTest, SelfCallingScriptEnds) {
  Lines(kScriptA, 0, {CountInB(0), {kOpCallScript, kScriptA, 0, 0, 0}, CountInB(1)});
  RunScriptLines(kSelf, kScriptA);
  // The outermost run and kMaxScriptNesting nested ones, each finishing its lines.
  EXPECT_EQ(B(0), kMaxScriptNesting + 1);
  EXPECT_EQ(B(1), kMaxScriptNesting + 1);
  EXPECT_GE(Ev(kSelf).scriptLine, 50);
}

TEST_F(ScriptRunnerTest, EndlessRunsStopAtTheirWorkBound) {
  // Two self-calls per level: without a bound on a run's work this never ends.
  Lines(kScriptA, 0, {CountInB(0), {kOpCallScript, kScriptA, 0, 0, 0}, {kOpCallScript, kScriptA, 0, 0, 0}});
  RunScriptLines(kSelf, kScriptA);
  // More than kMaxScriptNesting means that at least one chain of calls went down to the full depth
  // before the work ran out.
  EXPECT_GT(B(0), kMaxScriptNesting);
  EXPECT_GE(Ev(kSelf).scriptLine, 50);

  // A backward jump without exit.
  B(0) = 0;
  // The third line overwrites the second self-call left over from the script above.
  Lines(kScriptA, 0, {CountInB(0), {kOpGoto, 0, 0, 0, 0}, {kOpDoNothing, 0, 0, 0, 0}});
  // Refills the frame's budget, so that the exact amount taken by one run can be checked below.
  BeginScriptFrame();
  RunScriptLines(kSelf, kScriptA);
  // One round is two lines, the counter and the jump, hence twice kWorkPerLine.
  EXPECT_EQ(B(0), kMaxScriptWorkPerRun / (2 * kWorkPerLine));
  EXPECT_EQ(ScriptWorkLeft, kScriptWorkPerFrame - kMaxScriptWorkPerRun);
  // The next run gets a fresh bound.
  Lines(kScriptA, 0, {CountInB(1), {kOpDoNothing, 0, 0, 0, 0}});
  // No new script frame is begun here: the bound per run is renewed while the frame's budget
  // carries on.
  RunScriptLines(kSelf, kScriptA);
  EXPECT_EQ(B(1), 1);
}

TEST_F(ScriptRunnerTest, MoveScriptedMovesRunsAndCounts) {
  EventRecord& self = Ev(kSelf);
  self.cXadd = 1.5f;
  self.cYadd = -2.0f;
  self.cZadd = 0.25f;
  Lines(kScriptA, 0, {CountInB(0)});
  MoveScripted(kSelf);
  MoveScripted(kSelf);
  EXPECT_EQ(self.cXnpos, 3.0f);
  EXPECT_EQ(self.cYnpos, -4.0f);
  EXPECT_EQ(self.cZnpos, 0.5f);
  EXPECT_EQ(B(0), 2);
  EXPECT_EQ(self.cScrCnt, 3);

  // Move type 3: no velocity.
  MoveScriptOnly(kSelf);
  EXPECT_EQ(self.cXnpos, 3.0f);
  EXPECT_EQ(B(0), 3);
  EXPECT_EQ(self.cScrCnt, 4);
}

// Three rounds of two move types, each running both counting lines, give 3 * 2 * 2 = 12.
TEST_F(ScriptRunnerTest, StoppedEventRunsItsScriptWithoutMovingOrCounting) {
  EventRecord& self = Ev(kSelf);
  self.cNowSt = kStateStopped;
  self.cXadd = 1.0f;
  self.cScrCnt = 5;
  Lines(kScriptA, 0, {CountInB(0)});
  Lines(kScriptA, 49, {CountInB(0)});
  for (int k = 0; k < 3; ++k) {
    MoveScripted(kSelf);
    MoveScriptOnly(kSelf);
  }
  EXPECT_EQ(B(0), 12);
  EXPECT_EQ(self.cXnpos, 0.0f);
  EXPECT_EQ(self.cScrCnt, 5);
}

TEST_F(ScriptRunnerTest, ScriptEventMustNameAScript) {
  EventRecord& self = Ev(kSelf);
  self.cXadd = 1.0f;
  Lines(kScriptA, 0, {CountInB(0)});
  for (int32_t s : {kSelf, 0, -1, kEvents, kEvents + 1, INT32_MIN}) {
    self.scriptEvent = s;
    MoveScripted(kSelf);
    MoveScriptOnly(kSelf);
    // Calling the runner directly checks its own refusal, apart from that of the move types.
    RunScriptLines(kSelf, s);
  }
  EXPECT_EQ(self.cXnpos, 0.0f);
  EXPECT_EQ(self.cScrCnt, 1);
  EXPECT_EQ(B(0), 0);
}

TEST_F(ScriptRunnerTest, SpareRecordRunsAsSelf) {
  const int32_t spare = EventCount();
  EventRecord& r = SpareEvent();
  r.cNowSt = kStateRunning;
  r.scriptEvent = kScriptA;
  r.cScrCnt = 1;
  Lines(kScriptA, 0,
        {{kOpAddVariable, kSlotB0, 0, 100, 0},
         {kOpIfGreaterOrEqual, kSlotB0, 0, 200, 3},
         {kOpCallScript, kScriptA, 0, 0, 0}});
  MoveScriptOnly(spare);
  EXPECT_EQ(r.b[0], 2);
  EXPECT_EQ(r.cScrCnt, 2);
  EXPECT_EQ(B(0), 0);
}
