#include "script/commands/flow_commands.h"

#include "common/do_nothing.h"
#include "events/event_table.h"
#include "script/commands/command_families.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "script/vm/script_runner.h"

namespace {

// Else targets: 0 means no jump, the run goes on with the next line.
void JumpUnlessZero(int32_t e, int32_t t) {
  if (t != 0) JumpToLine(e, t);
}

bool IsScriptEvent(int64_t s) {
  EventRecord* r = FindEvent(s);
  return r && r->kind == kKindScript;
}

// The state tests: event x (int(var a4) when a4 is not 0, else a3; 0 is e
// itself) in `state` jumps a1, otherwise a2 when a2 is not 0. An index outside
// the table is in no state.
void IfEventInState(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t state) {
  int32_t x = a4 != 0 ? IntVar(e, a4) : a3;
  EventRecord* r = x == 0 ? FindEventOrSpare(e) : FindTarget(x, e);
  if (r && r->cNowSt == state) JumpToLine(e, a1);
  else JumpUnlessZero(e, a2);
}

// lo <= v < hi, the high bound exclusive.
bool InRange(int32_t v, int32_t lo, int32_t hi) { return lo <= v && v < hi; }

// The counting loops: below the limit the counter counts up and the loop jumps back.
void CountUpTo(int32_t e, int32_t counter, int32_t limit, int32_t loopTarget, int32_t exitTarget) {
  int32_t c = IntVar(e, counter);
  if (c < limit) {
    SetVar(e, counter, static_cast<float>(c + 1));
    JumpToLine(e, loopTarget);
  } else {
    JumpUnlessZero(e, exitTarget);
  }
}

}  // namespace

void BranchOnFirstRun(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return;
  if (self->cNowSt == kStateStopped) {
    EndScriptRun(e);
  } else if (self->cNowFlg == 0) {
    JumpUnlessZero(e, a1);
    self->cNowFlg = 1;
  } else {
    JumpUnlessZero(e, a2);
  }
}

void IfTrue(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  // Any value other than 0.0 counts, a NaN included.
  if (Var(e, a1) != 0.0f) JumpToLine(e, a2);
  else JumpUnlessZero(e, a3);
}

void Goto(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { JumpToLine(e, a2 != 0 ? IntVar(e, a2) : a1); }

void EndScript(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { EndScriptRun(e); }

void CountLoop(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { CountUpTo(e, a1, a2, a3, a4); }

void CallScript(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  RunSubScript(e, a2 != 0 ? IntVar(e, a2) : a1);
}

void IfEventRunning(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfEventInState(e, a1, a2, a3, a4, kStateRunning);
}

void IfInRange(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (InRange(IntVar(e, a1), a2, a3)) JumpToLine(e, a4);
}

void CallScriptIfInRange(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (IsScriptEvent(a4) && InRange(IntVar(e, a1), a2, a3)) RunSubScript(e, a4);
}

void CallScriptIfElse(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  // Both must be scripts, an argument 0 naming event 0 for this test.
  if (!IsScriptEvent(a2) || !IsScriptEvent(a3)) return;
  if (Var(e, a1) != 0.0f) {
    if (a2 != 0) RunSubScript(e, a2);
  } else if (a3 != 0) {
    RunSubScript(e, a3);
  }
}

void IfEventStopped(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfEventInState(e, a1, a2, a3, a4, kStateStopped);
}

void IfEventErased(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  IfEventInState(e, a1, a2, a3, a4, kStateErased);
}

void LoopWhileLess(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  CountUpTo(e, a1, IntVar(e, a2), a3, a4);
}

void IfVariableBetween(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (InRange(IntVar(e, a1), IntVar(e, a2), IntVar(e, a3))) JumpToLine(e, a4);
}

void RegisterFlowCommands(CommandHandler* table) {
  table[kOpDoNothing] = DoNothing;
  table[kOpBranchOnFirstRun] = BranchOnFirstRun;
  table[kOpIfTrue] = IfTrue;
  table[kOpGoto] = Goto;
  table[kOpEndScript] = EndScript;
  table[kOpCountLoop] = CountLoop;
  table[kOpCallScript] = CallScript;
  table[kOpIfEventRunning] = IfEventRunning;
  table[kOpIfInRange] = IfInRange;
  table[kOpCallScriptIfInRange] = CallScriptIfInRange;
  table[kOpCallScriptIfElse] = CallScriptIfElse;
  table[kOpIfEventStopped] = IfEventStopped;
  table[kOpIfEventErased] = IfEventErased;
  table[kOpLoopWhileLess] = LoopWhileLess;
  table[kOpIfVariableBetween] = IfVariableBetween;
}
