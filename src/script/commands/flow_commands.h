// Flow commands: end, jump, branch on variables and event states, count
// loops, and run other scripts as subroutines.
#pragma once
#include <cstdint>

// A stopped event ends its run here. Otherwise cNowFlg chooses: 0 takes a1 and is then set to 1,
// later runs take a2.
void BranchOnFirstRun(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void IfTrue(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void Goto(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void EndScript(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// Var a1 is raised before the jump back to a3, so from 0 with limit a2 = 3 it jumps three times,
// then leaves at 3 through a4.
void CountLoop(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void CallScript(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void IfEventRunning(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void IfInRange(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void CallScriptIfInRange(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// Both a2 and a3 must name script events, or neither runs.
void CallScriptIfElse(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void IfEventStopped(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void IfEventErased(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void LoopWhileLess(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void IfVariableBetween(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
