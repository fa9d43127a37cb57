/*
 * Conditional script commands: each handler compares a variable with a value and hands the outcome
 * to Branch, which turns it into a jump or a return value. Greater and less compare the floats
 * directly, while the other four go through CompareByHundredths.
 */
#include "script/commands/variables_commands.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"

namespace {

// With a4 not 0 a true condition jumps a4 and a false one does nothing;
// with a4 0 the result goes into cRetVal.
void Branch(int32_t e, bool result, int32_t a4) {
  // The jump form leaves cRetVal untouched, so an earlier result survives it.
  if (a4 != 0) {
    if (result) JumpToLine(e, a4);
  } else {
    SetRetVal(e, result ? 1 : 0);
  }
}

// var a1 against value(a3, a2) as single-precision floats.
bool FloatGreater(int32_t e, int32_t a1, int32_t a2, int32_t a3) { return Var(e, a1) > ArgValue(e, a3, a2); }
// The constant a3 goes first and the variable slot a2 second: with a2 0, an a3 of 150 stands for
// 1.5.
bool FloatLess(int32_t e, int32_t a1, int32_t a2, int32_t a3) { return Var(e, a1) < ArgValue(e, a3, a2); }

}  // namespace

void IfNotEqual(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Branch(e, CompareByHundredths(e, a1, a3, a2) != 0, a4);
}

void IfEqual(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Branch(e, CompareByHundredths(e, a1, a3, a2) == 0, a4);
}

void IfGreater(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { Branch(e, FloatGreater(e, a1, a2, a3), a4); }

void IfLess(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { Branch(e, FloatLess(e, a1, a2, a3), a4); }

// Only 0 and 1 are accepted, so any other comparison result counts as false.
void IfGreaterOrEqual(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int32_t c = CompareByHundredths(e, a1, a3, a2);
  Branch(e, c == 0 || c == 1, a4);
}

void IfLessOrEqual(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int32_t c = CompareByHundredths(e, a1, a3, a2);
  Branch(e, c == 0 || c == -1, a4);
}

void RegisterCompareCommands(CommandHandler* table) {
  table[kOpIfNotEqual] = IfNotEqual;
  table[kOpIfEqual] = IfEqual;
  table[kOpIfGreater] = IfGreater;
  table[kOpIfLess] = IfLess;
  table[kOpIfGreaterOrEqual] = IfGreaterOrEqual;
  table[kOpIfLessOrEqual] = IfLessOrEqual;
}
