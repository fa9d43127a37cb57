/*
 * Turns the raw integers of a script line into values: a constant scaled by 0.01, or a variable
 * reached by looking up the event record and calling GetVariable. Writes and line jumps use the
 * same lookup and do nothing when it gives null.
 */
#include "script/vm/command_args.h"

#include "common/trunc.h"
#include "events/event_table.h"
#include "script/vm/variable_table.h"

float ArgConstant(int32_t k) { return static_cast<float>(static_cast<double>(k) * 0.01); }

float Var(int32_t e, int64_t slot) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return 0.0f;
  return static_cast<float>(GetVariable(*r, slot));
}

int32_t IntVar(int32_t e, int64_t slot) { return TruncToInt32(Var(e, slot)); }

void SetVar(int32_t e, int64_t slot, float v) {
  EventRecord* r = FindEventOrSpare(e);
  if (r) SetVariable(*r, slot, v);
}

float ArgValue(int32_t e, int32_t k, int32_t v) { return v != 0 ? Var(e, v) : ArgConstant(k); }

void SetRetVal(int32_t e, int32_t v) {
  EventRecord* r = FindEventOrSpare(e);
  if (r) r->cRetVal = v;
}

void JumpToLine(int32_t e, int64_t t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  int64_t line = t - 1;
  // A target outside 0..50 ends the run: the runner's increment then leaves
  // the counter outside 0..49.
  if (line < -1 || line > 49) line = 50;
  r->scriptLine = static_cast<int32_t>(line);
}

void EndScriptRun(int32_t e) {
  EventRecord* r = FindEventOrSpare(e);
  if (r) r->scriptLine = 50;
}

namespace {
template <typename T>
int32_t ThreeWay(T a, T b) {
  if (a < b) return -1;
  if (a > b) return 1;
  if (a == b) return 0;
  return 2;
}
}  // namespace

int32_t CompareByHundredths(int32_t e, int32_t u, int32_t k, int32_t w) {
  float left = Var(e, u);
  if (left > -4096.0f && left < 4096.0f) {
    // Inside the range 1.239 becomes 123 and equals k = 123, though the floats 1.239 and 1.23
    // differ. A NaN fails the range test and is compared as a float.
    int32_t l = TruncToInt32(100.0 * static_cast<double>(left));
    int32_t r = w != 0 ? TruncToInt32(100.0 * static_cast<double>(Var(e, w))) : k;
    return ThreeWay(l, r);
  }
  return ThreeWay(left, ArgValue(e, k, w));
}
