// The 680 numbered script variables: getter, setter and name per slot.
#pragma once
#include <cstdint>

#include "events/event_record.h"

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

// Slot numbers of the variables that commands address by name.
constexpr int32_t kVarRetVal = 1;
constexpr int32_t kVarFirstB = 100;
constexpr int32_t kVarFirstI = 200;
constexpr int32_t kVarFirstL = 300;
constexpr int32_t kVarFirstF = 400;
constexpr int32_t kVarFirstG = 500;

// The default entries: reads 0.0, ignores the write.
double GetVarDefault(EventRecord& r);
void SetVarIgnored(EventRecord& r, float v);

// Fills every slot with the defaults, then stores the getters and setters of
// the named slots and the names. Called once at start-up; the globals g0..g99
// are cleared by the start-up defaults, not here.
void InitVariableTable();

// Reads or writes variable `slot` of record r; a slot outside 0..679 behaves as slot 0.
double GetVariable(EventRecord& r, int64_t slot);
void SetVariable(EventRecord& r, int64_t slot, float v);
// The slot's name: "" for slot 0 and slots outside 0..679, "---" for unassigned slots.
const char* VariableName(int64_t slot);
