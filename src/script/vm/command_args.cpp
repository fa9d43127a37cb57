#include "script/vm/command_args.h"

#include "events/event_table.h"
#include "script/vm/variable_table.h"

float ArgConstant(int32_t k) { return static_cast<float>(static_cast<double>(k) * 0.01); }

float Var(int32_t e, int32_t slot) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return 0.0f;
  return static_cast<float>(GetVariable(*r, slot));
}

void SetVar(int32_t e, int32_t slot, float v) {
  EventRecord* r = FindEventOrSpare(e);
  if (r) SetVariable(*r, slot, v);
}

float ArgValue(int32_t e, int32_t k, int32_t v) { return v != 0 ? Var(e, v) : ArgConstant(k); }

void JumpToLine(int32_t e, int64_t t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  int64_t line = t - 1;
  // Outside 0..49 after the runner's increment ends the run: store a value that
  // the runner reads as "end" (50 or above, or below -1).
  if (line < -1 || line > 49) line = 50;
  r->scriptLine = static_cast<int32_t>(line);
}

void EndScriptRun(int32_t e) {
  EventRecord* r = FindEventOrSpare(e);
  if (r) r->scriptLine = 50;
}
