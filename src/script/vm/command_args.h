// Argument conventions shared by every command family.
#pragma once
#include <cstdint>

// Fixed-point constant: k stands for k x 0.01, formed in double and rounded to single.
float ArgConstant(int32_t k);
// var n of event e (the running event unless a command names another), as a float.
// A slot outside 0..679 reads 0.0; an event outside 0..eventCount reads 0.0.
float Var(int32_t e, int64_t slot);
// var n truncated toward zero, as commands take integers from variables.
int32_t IntVar(int32_t e, int64_t slot);
// Writes var n of event e through its setter.
void SetVar(int32_t e, int64_t slot, float v);
// value(k, v): var v of event e when v is not 0, else the constant k x 0.01.
float ArgValue(int32_t e, int32_t k, int32_t v);
// cRetVal of the running event.
void SetRetVal(int32_t e, int32_t v);
// Jump to line t of the running script: the line counter becomes t - 1 (in
// 64-bit arithmetic, so that any t is safe); the runner then runs line t.
void JumpToLine(int32_t e, int64_t t);
// Ends the run of the running script (line counter 50).
void EndScriptRun(int32_t e);

// Three-way comparison of var u of e with the operand pair (k, w): by
// hundredths when u lies strictly between -4096 and 4096 (trunc(100 u) against
// k as stored, or against trunc(100 var w) when w is not 0), otherwise as
// floats against value(k, w). Returns -1, 0 or 1; 2 when the float comparison
// is unordered (a NaN), which is neither equal, less nor greater.
int32_t CompareByHundredths(int32_t e, int32_t u, int32_t k, int32_t w);
