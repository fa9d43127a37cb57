/*
 * Runs script variable commands one at a time against the event table of the script fixture and
 * checks what each leaves behind. A test presets slots with Set or writes event records directly,
 * runs a command, then reads the destination slot or cRetVal. Arithmetic and comparison constants
 * are passed in hundredths, so 150 means 1.5, while shift counts, bit masks, array indexes and
 * sine angles are plain integers. Slots keep their values between runs, so later steps in a test
 * may depend on earlier ones.
 */
#include "script/commands/variables_commands.h"

#include <cmath>
#include <limits>

#include "script_fixture.h"

using VariableCommandsTest = ScriptTest;

// f0..f3 preset, one command, the result read from `out`.
struct ArithmeticCase {
  const char* what;
  // Elements left out of a row are zero, and they are written too, so an operand the row does not
  // name reads 0.
  float f[4];
  // In most rows a1 is the destination, a2 a source slot and a3 the constant used when a2 is 0.
  // And/or/xor take a constant in a3 and let a slot in a4 win over it; mod takes its divisor slot
  // in a3 and its constant in a4.
  int32_t op, a1, a2, a3, a4;
  // Kept apart from a1 because a command can write elsewhere: "shift left to another" reads f0 and
  // leaves 5 << 2 = 20 in f1.
  int32_t out;
  float expected;
};

TEST_F(VariableCommandsTest, Arithmetic) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Some results worked out: the clamped add of 2 to 1 gives 3, which passes bound 0 and becomes
  // 0. Decay moves towards zero but stops at the floor on its own side, so -1.2 + 0.5 = -0.7
  // becomes -1. Multiply-add is 2 * 3 + 0.5 = 6.5. 16777216 + 1 has no float of its own and rounds
  // back to 16777216.
  const ArithmeticCase cases[] = {
      {"set constant", {}, kOpSetVariable, kSlotXnpos, 0, 150, 0, kSlotXnpos, 1.5f},
      {"set from variable", {2.25f}, kOpSetVariable, kSlotF1, kSlotF0, 150, 0, kSlotF1, 2.25f},
      {"set truncates into an int", {-2.7f}, kOpSetVariable, kSlotB0, kSlotF0, 0, 0, kSlotB0, -2.0f},
      {"add", {1.5f}, kOpAddVariable, kSlotF0, 0, 25, 0, kSlotF0, 1.75f},
      {"add single precision", {16777216.0f}, kOpAddVariable, kSlotF0, 0, 100, 0, kSlotF0, 16777216.0f},
      {"subtract", {1.0f, 0.25f}, kOpSubtractVariable, kSlotF0, kSlotF1, 0, 0, kSlotF0, 0.75f},
      {"multiply", {3.0f}, kOpMultiplyVariable, kSlotF0, 0, -50, 0, kSlotF0, -1.5f},
      {"clamped add, bound 0", {1.0f}, kOpAddVariableClamped, kSlotF0, 0, 200, 0, kSlotF0, 0.0f},
      {"clamped add, under bound", {1.0f}, kOpAddVariableClamped, kSlotF0, 0, 200, 500, kSlotF0, 3.0f},
      {"clamped add, negative bound", {-1.0f}, kOpAddVariableClamped, kSlotF0, 0, -200, -200, kSlotF0, -2.0f},
      {"clamped subtract, bound 0", {1.0f}, kOpSubtractVariableClamped, kSlotF0, 0, 200, 0, kSlotF0, 0.0f},
      {"clamped subtract, negative bound", {-1.0f}, kOpSubtractVariableClamped, kSlotF0, 0, -200, -50, kSlotF0,
       -0.5f},
      {"decay to floor", {0.3f}, kOpDecayVariable, kSlotF0, 0, 50, 0, kSlotF0, 0.0f},
      {"decay negative to floor", {-0.3f}, kOpDecayVariable, kSlotF0, 0, 50, 0, kSlotF0, 0.0f},
      {"decay", {2.0f}, kOpDecayVariable, kSlotF0, 0, 50, 0, kSlotF0, 1.5f},
      {"decay floor 1", {1.2f}, kOpDecayVariable, kSlotF0, 0, 50, 100, kSlotF0, 1.0f},
      {"decay negative floor 1", {-1.2f}, kOpDecayVariable, kSlotF0, 0, 50, 100, kSlotF0, -1.0f},
      {"limit negative", {-7.0f}, kOpLimitVariable, kSlotF0, 0, 500, 0, kSlotF0, -5.0f},
      {"limit positive", {7.0f}, kOpLimitVariable, kSlotF0, 0, 500, 0, kSlotF0, 5.0f},
      {"limit inside", {-4.0f}, kOpLimitVariable, kSlotF0, 0, 500, 0, kSlotF0, -4.0f},
      {"divide", {3.0f, 4.0f}, kOpDivideVariable, kSlotF0, kSlotF1, 0, 0, kSlotF0, 0.75f},
      {"divide by zero keeps", {3.0f}, kOpDivideVariable, kSlotF0, 0, 0, 0, kSlotF0, 3.0f},
      {"multiply-add", {2.0f, 0, 0, 3.0f}, kOpMultiplyAddVariable, kSlotF0, 0, 50, kSlotF3, kSlotF0, 6.5f},
      {"abs", {0, -2.5f}, kOpAbsVariable, kSlotF0, kSlotF1, 0, 0, kSlotF0, 2.5f},
      {"and with constant", {0, 13.9f}, kOpAndVariable, kSlotF0, kSlotF1, 12, 0, kSlotF0, 12.0f},
      {"and with variable", {0, 13.9f, 0, 6.5f}, kOpAndVariable, kSlotF0, kSlotF1, 12, kSlotF3, kSlotF0, 4.0f},
      {"or", {0, 8.0f}, kOpOrVariable, kSlotF0, kSlotF1, 3, 0, kSlotF0, 11.0f},
      {"xor", {0, 10.0f}, kOpXorVariable, kSlotF0, kSlotF1, 3, 0, kSlotF0, 9.0f},
      {"shift left by 33 is by 1", {5.0f}, kOpShiftLeftVariable, kSlotF0, 33, 0, 0, kSlotF0, 10.0f},
      {"shift left to another", {5.0f}, kOpShiftLeftVariable, kSlotF0, 2, kSlotF1, 0, kSlotF1, 20.0f},
      {"shift left of a negative", {-1.0f}, kOpShiftLeftVariable, kSlotF0, 31, 0, 0, kSlotF0, -2147483648.0f},
      {"shift right is arithmetic", {-8.0f}, kOpShiftRightVariable, kSlotF0, 1, 0, 0, kSlotF0, -4.0f},
      {"mod keeps the dividend's sign", {0, -7.0f}, kOpModVariable, kSlotF0, kSlotF1, 0, 300, kSlotF0, -1.0f},
      {"mod by a variable", {0, 7.9f, 2.5f}, kOpModVariable, kSlotF0, kSlotF1, kSlotF2, 0, kSlotF0, 1.0f},
      {"mod by zero keeps", {9.0f, 7.0f}, kOpModVariable, kSlotF0, kSlotF1, 0, 50, kSlotF0, 9.0f},
      {"mod of INT32_MIN by -1", {9.0f, -2147483648.0f}, kOpModVariable, kSlotF0, kSlotF1, 0, -100, kSlotF0, 0.0f},
      {"mod by NaN truncates to INT32_MIN", {9.0f, 5.0f, kNaN}, kOpModVariable, kSlotF0, kSlotF1, kSlotF2, 0,
       kSlotF0, 5.0f},
  };
  for (const ArithmeticCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All four slots are rewritten for each row, so no operand leaks in from the row before.
    for (int32_t k = 0; k < 4; ++k) Set(kSlotF0 + k, c.f[k]);
    Run(c.op, c.a1, c.a2, c.a3, c.a4);
    EXPECT_EQ(Get(c.out), c.expected);
  }
}

// Equal, not equal, greater-or-equal and less-or-equal compare whole hundredths, truncated towards
// zero: 1.005 becomes 100 and equals 1.00, and 0.999 becomes 99 and is not at least 1.00. Greater
// and less compare the floats, so 1.004 is greater than 1.00 although both have 100 hundredths.
TEST_F(VariableCommandsTest, Comparisons) {
  struct Case {
    const char* what;
    int32_t op;
    float u;
    // The constant operand in hundredths, passed as a3; a2 stays 0 so that it is used.
    int32_t k;
    bool result;
  } cases[] = {
      {"equal by hundredths", kOpIfEqual, 1.005f, 100, true},
      {"equal 1.004", kOpIfEqual, 1.004f, 100, true},
      {"greater as floats", kOpIfGreater, 1.004f, 100, true},
      {"not equal", kOpIfNotEqual, 1.02f, 100, true},
      {"1.01 in single precision truncates to 100", kOpIfNotEqual, 1.01f, 100, false},
      {"not equal, same hundredths", kOpIfNotEqual, 1.009f, 100, false},
      {"greater or equal", kOpIfGreaterOrEqual, 0.999f, 100, false},
      {"greater or equal, equal", kOpIfGreaterOrEqual, -0.999f, -99, true},
      {"less or equal", kOpIfLessOrEqual, 2.0f, 199, false},
      {"less", kOpIfLess, 0.999f, 100, true},
      {"outside the range, as floats", kOpIfEqual, 4096.004f, 409600, false},
      {"NaN is not equal", kOpIfNotEqual, std::numeric_limits<float>::quiet_NaN(), 0, true},
      {"NaN is not greater or equal", kOpIfGreaterOrEqual, std::numeric_limits<float>::quiet_NaN(), 0, false},
  };
  // Each row runs twice, once storing its result and once jumping.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set(kSlotF0, c.u);
    // a4 = 0: the result goes into cRetVal.
    Ev(kSelf).cRetVal = 7;
    // The preset 7 is neither 0 nor 1, so a command that failed to write cRetVal would show up.
    Run(c.op, kSlotF0, 0, c.k, 0);
    EXPECT_EQ(Ev(kSelf).cRetVal, c.result ? 1 : 0);
    // a4 not 0: a true condition jumps, a false one does nothing; cRetVal is kept.
    Ev(kSelf).cRetVal = 7;
    // 20 is the jump target given in a4; 6 is the line reached when no jump is taken.
    EXPECT_EQ(NextLineAfter(c.op, kSlotF0, 0, c.k, 20), c.result ? 20 : 6);
    EXPECT_EQ(Ev(kSelf).cRetVal, 7);
  }
  // The second operand from a variable, by hundredths on both sides.
  Set(kSlotF0, 1.005f);
  Set(kSlotF1, 1.009f);
  // Both values truncate to 100. The constant 555 must lose to the slot in a2, otherwise the
  // comparison would be false.
  Run(kOpIfEqual, kSlotF0, kSlotF1, 555, 0);
  EXPECT_EQ(Ev(kSelf).cRetVal, 1);
}

// The running event sits between events 1 and 3, which is why a2 = -1 reaches event 1 and a2 = 0
// reaches event 3.
TEST_F(VariableCommandsTest, OtherEventVariables) {
  Ev(1).cNowSt = kStateStopped;
  Ev(3).cNowSt = kStateErased;
  Ev(3).cParent = 2;
  Ev(3).cXnpos = 4.5f;
  Ev(7).b[5] = 77;
  // a2 < 0: the previous event, read as the current event.
  Run(kOpGetOtherEventVariable, kSlotB0, -1, kSlotNowSt, 0);
  EXPECT_EQ(B(0), kStateStopped);
  // a2 = 0: the next one; cEvtID and cParID answer for it.
  Run(kOpGetOtherEventVariable, kSlotB0, 0, 9, 0);
  EXPECT_EQ(B(0), 3);
  Run(kOpGetOtherEventVariable, kSlotB0, 0, 55, 0);
  // The 5 is event 3's own number plus the 2 stored in its cParent.
  EXPECT_EQ(B(0), 5);
  Run(kOpGetOtherEventVariable, kSlotF0, 0, kSlotXnpos, 0);
  EXPECT_EQ(Get(kSlotF0), 4.5f);
  // Reading a slot "as" another event must not leave that event current, or later commands would
  // act on the wrong record.
  EXPECT_EQ(CurrentEventIndex, kSelf);
  // a4: the source from a variable.
  Set(kSlotF1, 7.9f);
  // 7.9 truncates to event 7. The constant 99 lies outside the table, so 77 can arrive only if the
  // slot in a4 wins.
  Run(kOpGetOtherEventVariable, kSlotB1, 99, kSlotB0 + 5, kSlotF1);
  EXPECT_EQ(B(1), 77);
  // Outside the table: nothing.
  B(1) = 1;
  Run(kOpGetOtherEventVariable, kSlotB1, 99, kSlotNowSt, 0);
  // kEvents is the first index past the table, the tightest case of the upper bound.
  Run(kOpGetOtherEventVariable, kSlotB1, kEvents, kSlotNowSt, 0);
  EXPECT_EQ(B(1), 1);

  // Writes to another event.
  Run(kOpSetVariable, kSlotB0 + 5, 0, 300, 7);
  // For this command a nonzero a4 is the target event's number itself, while a4 = 0, as in the
  // arithmetic rows, means the running event.
  EXPECT_EQ(Ev(7).b[5], 3);
  Run(kOpSetVariable, kSlotB0 + 5, 0, 400, 99);
  // Had either write reached event 7, its b[5] would now be 4.
  Run(kOpSetVariable, kSlotB0 + 5, 0, 400, -1);
  EXPECT_EQ(Ev(7).b[5], 3);
  Set(kSlotF1, 3.0f);
  // Here a4 is a slot that holds the event number: f1 is 3, so event 3 receives 2.5.
  Run(kOpSetOtherEventVariable, kSlotXnpos, 0, 250, kSlotF1);
  EXPECT_EQ(Ev(3).cXnpos, 2.5f);
  // a4 names slot 0, which reads 0: event 0.
  Run(kOpSetOtherEventVariable, kSlotB0, 0, 100, 0);
  EXPECT_EQ(Ev(0).b[0], 1);
  Set(kSlotF1, 1e10f);
  Run(kOpSetOtherEventVariable, kSlotB0, 0, 500, kSlotF1);
  EXPECT_EQ(B(0), 5);  // untouched since it was read above
}

TEST_F(VariableCommandsTest, SpareRecordIsSelfForTheTargetCommands) {
  // The spare record is addressed by the index just past the last counted event, so a plain range
  // check would turn it away.
  const int32_t spare = EventCount();
  CurrentEventIndex = spare;
  // The target index equals the current event, which is what makes it acceptable; 900 hundredths
  // arrive as 9.
  RunCommand(kOpSetVariable, spare, kSlotB0, 0, 900, spare);
  EXPECT_EQ(SpareEvent().b[0], 9);
  RunCommand(kOpGetOtherEventVariable, spare, kSlotB1, spare, kSlotB0, 0);
  EXPECT_EQ(SpareEvent().b[1], 9);
}

// The reference generator is stepped once for each command. A command drawing twice, or not at
// all, would shift the values that follow, and the final state comparison catches it even on the
// last command.
TEST_F(VariableCommandsTest, RandomCommandsDrawInOrder) {
  // The reference generator.
  uint32_t state = 1;
  // The unsigned arithmetic wraps modulo 2^32. Bits 16 to 30 give 0 to 32767, so the result is at
  // least 0 and below 1.
  auto draw = [&state] {
    state = state * 214013u + 2531011u;
    return static_cast<float>((state >> 16) & 32767u) / 32768.0f;
  };
  SeedRandom(1);
  Run(kOpRandomizeVariable, kSlotF0, 100, 200);
  // From state 1 the next state is 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41. The range
  // 1 to 2 then gives 1 + 41/32768.
  EXPECT_EQ(Get(kSlotF0), 1.0f + 41.0f / 32768.0f);
  // Brings the reference level with the draw just checked by its literal value.
  draw();

  Set(kSlotF1, 10.0f);
  Run(kOpAddRandom, kSlotF1, -100, 100);
  float t = draw();
  // The comparison is exact, so the grouping matters: the offset is formed first and then added,
  // as another order could round differently.
  EXPECT_EQ(Get(kSlotF1), 10.0f + (-1.0f + t * 2.0f));

  Set(kSlotF2, 5.0f);
  Set(kSlotF3, 1.0f);
  Run(kOpRandomizeVariableBetween, kSlotF0, kSlotF2, kSlotF3);
  t = draw();
  // The bounds may be given high to low: the value starts at 5 and moves down towards 1 as t
  // grows.
  EXPECT_EQ(Get(kSlotF0), 5.0f + (1.0f - 5.0f) * t);

  Run(kOpRandomizeVariable, kSlotB0, 0, 100000);
  t = draw();
  // The range is 0 to 1000, and storing into an integer slot drops the fraction.
  EXPECT_EQ(B(0), static_cast<int32_t>(t * 1000.0f));
  EXPECT_EQ(RandomState(), state);
}

// Positions count from 1 at the units digit, ignoring sign and fraction: position 3 of -123.9 is
// 1. cRetVal tells a digit that is 0 from a position with no digit, so 0 at position 1 returns 1
// while 5 at position 2 returns 0. The magnitude of -2147483648 does not fit in int32_t, yet its
// tenth digit must still be 2.
TEST_F(VariableCommandsTest, GetDigit) {
  struct Case {
    float n;
    int32_t position;
    float digit;
    int32_t retVal;
  } cases[] = {
      {5.0f, 1, 5.0f, 1},  {5.0f, 2, 0.0f, 0},           {10.0f, 2, 1.0f, 1},  {0.0f, 1, 0.0f, 1},
      {-123.9f, 3, 1.0f, 1}, {-123.0f, 4, 0.0f, 0},      {-2147483648.0f, 10, 2.0f, 1},
      {2e9f, 10, 2.0f, 1}, {55.0f, 0, 0.0f, 0},           {55.0f, 11, 0.0f, 0}, {55.0f, -5, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " position " << c.position);
    Set(kSlotF0, c.n);
    // No row expects 9, so an output slot left unwritten is noticed, even where the digit is 0.
    Set(kSlotF1, 9.0f);
    Ev(kSelf).cRetVal = 7;
    Run(kOpGetDigit, kSlotF0, c.position, kSlotF1);
    EXPECT_EQ(Get(kSlotF1), c.digit);
    EXPECT_EQ(Ev(kSelf).cRetVal, c.retVal);
  }
}

// Consecutive data array records act as one array with 256 elements in each, starting at the
// record given as first.
TEST_F(VariableCommandsTest, DataArrays) {
  const int32_t kFirst = 7;
  Ev(7).kind = kKindDataArray;
  Ev(8).kind = kKindDataArray;
  AsDataArray(Ev(8)).arrayElements[44] = 6.5f;
  // Element 300 lies in the second record at 44.
  Run(kOpGetArrayElement, kSlotF0, kFirst, 0, 300);
  EXPECT_EQ(Get(kSlotF0), 6.5f);
  EXPECT_EQ(Ev(kSelf).cRetVal, 1);
  // Element 600 lies in event 9, which is no data array.
  Set(kSlotF0, 1.0f);
  Run(kOpGetArrayElement, kSlotF0, kFirst, 0, 600);
  EXPECT_EQ(Get(kSlotF0), 1.0f);
  // A failed read keeps the destination as it was and reports through cRetVal alone.
  EXPECT_EQ(Ev(kSelf).cRetVal, 0);
  // Index from a variable wins over the constant.
  Set(kSlotF1, 300.7f);
  // 300.7 truncates to 300, which is 256 + 44, the same element as above.
  Run(kOpGetArrayElement, kSlotF0, kFirst, kSlotF1, 0);
  EXPECT_EQ(Get(kSlotF0), 6.5f);

  Run(kOpSetArrayElement, kFirst, 3, 0, -125);
  EXPECT_EQ(AsDataArray(Ev(7)).arrayElements[3], -1.25f);
  EXPECT_EQ(Ev(kSelf).cRetVal, 1);
  Set(kSlotF1, 511.0f);
  Set(kSlotF2, 8.0f);
  Run(kOpSetArrayElementByVariable, kFirst, kSlotF1, kSlotF2, 0);
  // 511 = 256 + 255, the last element of the second record.
  EXPECT_EQ(AsDataArray(Ev(8)).arrayElements[255], 8.0f);
  EXPECT_EQ(Ev(kSelf).cRetVal, 1);

  // Records outside the table and negative indexes stop with cRetVal 0.
  struct {
    // Index 768 would fall three records on, in event 10, which was not made a data array. With
    // INT32_MAX for both, first plus k / 256 exceeds int32_t, so the sum cannot be formed in 32
    // bits.
    int32_t first, k;
  } bad[] = {{kFirst, -1}, {kFirst, 256 * 3}, {-1, 0}, {kEvents, 0}, {INT32_MAX, INT32_MAX}, {INT32_MIN, 0}};
  for (const auto& b : bad) {
    Ev(kSelf).cRetVal = 7;
    Run(kOpSetArrayElement, b.first, b.k, 0, 100);
    EXPECT_EQ(Ev(kSelf).cRetVal, 0) << b.first << " " << b.k;
    Ev(kSelf).cRetVal = 7;
    Run(kOpGetArrayElement, kSlotF0, b.first, 0, b.k);
    EXPECT_EQ(Ev(kSelf).cRetVal, 0) << b.first << " " << b.k;
  }
}

// A full turn is 256 or 4096 units and angles wrap: 320 acts as 64, a quarter turn, with sine 1. A
// cosine is the sine table read a quarter turn ahead, so 255 uses entry 255 + 64 = 319 and 4095
// uses entry 4095 + 1024 = 5119; the tables therefore have to run on past one full turn.
TEST_F(VariableCommandsTest, SinesAndCosines) {
  struct Case {
    int32_t op;
    int32_t angle;
    double expected;
  } cases[] = {
      {kOpSinVariable256, 64, 1.0},
      {kOpSinVariable256, 320, 1.0},
      {kOpSinVariable256, -64, -1.0},
      {kOpCosVariable256, 0, 1.0},
      {kOpCosVariable256, 128, -1.0},
      {kOpCosVariable256, 255, SineTable256[319]},
      {kOpSinVariable4096, 1024, 1.0},
      {kOpSinVariable4096, 4096 + 2048, SineTable4096[2048]},
      {kOpCosVariable4096, 2048, -1.0},
      {kOpCosVariable4096, 4095, SineTable4096[5119]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << " at " << c.angle);
    Run(c.op, kSlotF0, 0, c.angle);
    EXPECT_EQ(Get(kSlotF0), static_cast<float>(c.expected));
  }
  // The angle from a variable.
  Set(kSlotF1, 64.9f);
  // 64.9 truncates to 64, the quarter turn.
  Run(kOpSinVariable256, kSlotF0, kSlotF1, 0);
  EXPECT_EQ(Get(kSlotF0), 1.0f);
}

TEST_F(VariableCommandsTest, RepeatCounterFiresOnPressThenEveryInterval) {
  Set(kSlotB0, 1.0f);  // the input is held
  std::vector<int> fired;
  // The count is kept in b1 between runs, so each pass stands for one frame with the input held.
  for (int frame = 0; frame < 10; ++frame) {
    Run(kOpUpdateRepeatCounter, kSlotB0, kSlotB1, 3, 2);
    if (Ev(kSelf).cRetVal == 1) fired.push_back(frame);
  }
  EXPECT_EQ(fired, (std::vector<int>{0, 3, 6, 9}));
  // Released: the counter is cleared and nothing fires.
  Set(kSlotB0, 0.0f);
  Run(kOpUpdateRepeatCounter, kSlotB0, kSlotB1, 3, 2);
  EXPECT_EQ(B(1), 0);
  EXPECT_EQ(Ev(kSelf).cRetVal, 0);
  // Without an input or a counter slot it only clears cRetVal.
  Ev(kSelf).cRetVal = 7;
  Run(kOpUpdateRepeatCounter, 0, kSlotB1, 3, 2);
  EXPECT_EQ(Ev(kSelf).cRetVal, 0);
  // The input is held again, so the 0 below comes from the missing counter slot and not from a
  // released input.
  Set(kSlotB0, 1.0f);
  Ev(kSelf).cRetVal = 7;
  Run(kOpUpdateRepeatCounter, kSlotB0, 0, 3, 2);
  EXPECT_EQ(Ev(kSelf).cRetVal, 0);
}

// The distance is signed by the side of the line and agrees with ((px - x1)(y2 - y1) - (py -
// y1)(x2 - x1)) / length. For the first row that is 30 / 10 = 3. The line has no ends: (4, 100) is
// 4 away from the line through (0, 0) and (0, 10). Coincident points have length 0 and must give 0
// without dividing.
TEST_F(VariableCommandsTest, DistanceFromLine) {
  // Line points in b10..b13, the point in f0, f1.
  const int32_t line = kSlotB0 + 10;
  struct Case {
    int32_t x1, y1, x2, y2;
    float px, py;
    float expected;
  } cases[] = {
      {0, 0, 10, 0, 5.0f, -3.0f, 3.0f},
      {0, 0, 10, 0, 5.0f, 3.0f, -3.0f},
      {0, 0, 0, 10, 4.0f, 100.0f, 4.0f},
      {3, 4, 3, 4, 9.0f, 9.0f, 0.0f},  // coincident points
  };
  for (const Case& c : cases) {
    B(10) = c.x1;
    B(11) = c.y1;
    B(12) = c.x2;
    B(13) = c.y2;
    Set(kSlotF0, c.px);
    Set(kSlotF1, c.py);
    Run(kOpGetDistanceFromLine, kSlotF2, kSlotF0, kSlotF1, line);
    EXPECT_EQ(Get(kSlotF2), c.expected) << c.px << "," << c.py;
  }
  // No line argument: all points 0, which coincide.
  Run(kOpGetDistanceFromLine, kSlotF2, kSlotF0, kSlotF1, 0);
  EXPECT_EQ(Get(kSlotF2), 0.0f);
  // Line slots running past the table read 0.
  Set(kSlotF0, 0.0f);
  Set(kSlotF1, 2.0f);
  // INT32_MAX leaves no room for the three slots after it, so their numbers must not be computed
  // by plain int32_t addition.
  Run(kOpGetDistanceFromLine, kSlotF2, kSlotF0, kSlotF1, INT32_MAX);
  EXPECT_EQ(Get(kSlotF2), 0.0f);
}

TEST_F(VariableCommandsTest, DateTime) {
  // One slot is named, but eight in a row are filled from it. The values come from the running
  // clock, so only ranges can be checked.
  Run(kOpGetDateTime, kSlotF0);
  const float year = Get(kSlotF0);
  EXPECT_GE(year, 2020.0f);
  EXPECT_GE(Get(kSlotF1), 1.0f);
  EXPECT_LE(Get(kSlotF1), 12.0f);
  EXPECT_GE(Get(kSlotF2), 1.0f);
  EXPECT_LE(Get(kSlotF2), 31.0f);
  EXPECT_LE(Get(kSlotF0 + 6), 999.0f);
  EXPECT_LE(Get(kSlotF0 + 7), 6.0f);
  // Near the end of the table only the slots up to 679 are written.
  Run(kOpGetDateTime, 676);
  // Nothing is compared after these two runs; they only have to return without writing past the
  // table.
  Run(kOpGetDateTime, INT32_MAX);
}
