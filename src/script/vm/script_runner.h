// The runner of a script's 50 lines and the two scripted move types.
#pragma once
#include <cstdint>

#include "system/script_work.h"

// Bound on nested sub-script runs: deeper calls run nothing.
constexpr int32_t kMaxScriptNesting = 256;
// Bound on the work of one event's top-level run, nested runs included: a
// script that loops or calls itself without end stops there for the frame. A
// quarter of the frame's budget, so that one such event leaves the others of
// the pass their lines.
constexpr int64_t kMaxScriptWorkPerRun = kScriptWorkPerFrame / 4;

// Runs the lines of script event s for the running event e on e's line counter.
// s must be an event of kind 10 inside the table; e may be the spare record.
// The run ends at the run's work bound or when the frame's budget is used up.
void RunScriptLines(int32_t e, int32_t s);
// Runs script s for e as a subroutine: e's line counter is saved and put back.
// A target outside the table or of another kind than 10 runs nothing.
void RunSubScript(int32_t e, int32_t s);
// Move type 1: path, velocity, script. Move type 3: script only.
void MoveScripted(int32_t e);
void MoveScriptOnly(int32_t e);
