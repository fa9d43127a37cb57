// Argument conventions shared by every command family.
#pragma once
#include <cstdint>

// Fixed-point constant: k stands for k x 0.01, formed in double and rounded to single.
float ArgConstant(int32_t k);
// var n of event e (the running event unless a command names another), as a float.
float Var(int32_t e, int32_t slot);
// Writes var n of event e through its setter.
void SetVar(int32_t e, int32_t slot, float v);
// value(k, v): var v of event e when v is not 0, else the constant k x 0.01.
float ArgValue(int32_t e, int32_t k, int32_t v);
// Jump to line t of the running script: the line counter becomes t - 1 (in
// 64-bit arithmetic, so that any t is safe); the runner then runs line t.
void JumpToLine(int32_t e, int64_t t);
// Ends the run of the running script (line counter 50).
void EndScriptRun(int32_t e);
