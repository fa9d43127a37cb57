// The script/vm room's state: the command table, the variable table and the
// global integers g0..g99. Defined in vm_state.cpp; ResetVmState empties the
// tables (FillDispatchTables fills them) and clears the globals.
#pragma once
#include <cstdint>

#include "events/event_record.h"

// The 267-slot command table (script/vm/command_table.h).
// A command takes the running event's index and the four arguments of its line.
using CommandHandler = void (*)(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
constexpr int32_t kCommandCount = 267;

extern CommandHandler CommandTable[kCommandCount];

// The 680 numbered script variables (script/vm/variable_table.h).
constexpr int32_t kVariableCount = 680;
constexpr int32_t kGlobalIntCount = 100;
constexpr int32_t kVariableNameSize = 8;

// Given the record whose variable is read; the result is exact in double.
using VariableGetter = double (*)(EventRecord& r);
// Given the record and a single-precision value to store.
using VariableSetter = void (*)(EventRecord& r, float v);

extern VariableGetter VariableGetters[kVariableCount];
extern VariableSetter VariableSetters[kVariableCount];
extern char VariableNames[kVariableCount][kVariableNameSize];

// g0..g99: live for the whole run, cleared at start-up, stored in saves.
extern int32_t GlobalInts[kGlobalIntCount];

void ResetVmState();
