#include "script/vm/script_runner.h"

#include "events/event_table.h"
#include "events/paths.h"
#include "events/reset_event.h"
#include "script/vm/command_table.h"

namespace {

// Active runs of RunScriptLines, the outermost included.
int32_t gRunDepth = 0;
// The frame's work left at which the current top-level run ends.
int64_t gRunWorkFloor = 0;

EventRecord* FindScript(int64_t s) {
  EventRecord* r = FindEvent(s);
  return r && r->kind == kKindScript ? r : nullptr;
}

int32_t NextCount(int32_t c) { return static_cast<int32_t>(static_cast<uint32_t>(c) + 1u); }

struct RunDepthGuard {
  RunDepthGuard() { ++gRunDepth; }
  ~RunDepthGuard() { --gRunDepth; }
};

// Steps 1, 2, 4 and 5 of both scripted move types, with the path and velocity
// step in between for move type 1.
void MoveByScript(int32_t e, bool withMotion) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self || !FindScript(self->scriptEvent)) return;
  if (self->cScrCnt == 0) ResetEvent(e);
  if (withMotion) {
    self = FindEventOrSpare(e);
    if (!self) return;
    if (self->cNowSt == kStateRunning) {
      if (self->cPthEvt != 0) FollowPath(e);
      self = FindEventOrSpare(e);
      if (!self) return;
      self->cXnpos += self->cXadd;
      self->cYnpos += self->cYadd;
      self->cZnpos += self->cZadd;
    }
  }
  self = FindEventOrSpare(e);
  if (!self) return;
  RunScriptLines(e, self->scriptEvent);
  self = FindEventOrSpare(e);
  if (self && self->cNowSt == kStateRunning) self->cScrCnt = NextCount(self->cScrCnt);
}

}  // namespace

void RunScriptLines(int32_t e, int32_t s) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self || !FindScript(s)) return;
  if (gRunDepth == 0) gRunWorkFloor = ScriptWorkLeft > kMaxScriptWorkPerRun ? ScriptWorkLeft - kMaxScriptWorkPerRun : 0;
  RunDepthGuard guard;
  self->scriptLine = 0;
  for (;;) {
    // The table is looked up again for every line: a command may change any record.
    EventRecord* script = FindScript(s);
    if (!script || ScriptWorkLeft <= gRunWorkFloor || ScriptWorkUsedUp()) break;
    ChargeScriptWork(kWorkPerLine);
    ScriptCommand line = AsScript(*script).lines[self->scriptLine];
    RunCommand(line.opcode, e, line.a1, line.a2, line.a3, line.a4);
    self = FindEventOrSpare(e);
    if (!self) return;
    // The counter is read again after the call: a jump decides the next line.
    // Anything outside 0..49 after the increment ends the run.
    int64_t next = static_cast<int64_t>(self->scriptLine) + 1;
    if (next < 0 || next >= kScriptLineCount) {
      self->scriptLine = next >= kScriptLineCount && next <= INT32_MAX ? static_cast<int32_t>(next) : kScriptLineCount;
      return;
    }
    self->scriptLine = static_cast<int32_t>(next);
  }
  // Ended by the script vanishing, the run's bound or the frame's budget.
  self = FindEventOrSpare(e);
  if (self) self->scriptLine = kScriptLineCount;
}

void RunSubScript(int32_t e, int32_t s) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self || !FindScript(s) || gRunDepth > kMaxScriptNesting) return;
  int32_t saved = self->scriptLine;
  RunScriptLines(e, s);
  self = FindEventOrSpare(e);
  if (self) self->scriptLine = saved;
}

void MoveScripted(int32_t e) { MoveByScript(e, true); }
void MoveScriptOnly(int32_t e) { MoveByScript(e, false); }
