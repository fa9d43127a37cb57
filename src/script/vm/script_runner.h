// The runner of a script's 50 lines and the two scripted move types.
#pragma once
#include <cstdint>

// Bound on nested sub-script runs: deeper calls run nothing.
constexpr int32_t kMaxScriptNesting = 256;

// Runs the lines of script event s for the running event e on e's line counter.
void RunScriptLines(int32_t e, int32_t s);
// Runs script s for e as a subroutine: e's line counter is saved and put back.
void RunSubScript(int32_t e, int32_t s);
// Move type 1: path, velocity, script. Move type 3: script only.
void MoveScripted(int32_t e);
void MoveScriptOnly(int32_t e);
