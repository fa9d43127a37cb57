// The 680 numbered script variables: getter, setter and name per slot.
#pragma once
#include <cstdint>

#include "events/event_record.h"

constexpr int32_t kVariableCount = 680;
constexpr int32_t kGlobalIntCount = 100;

// Given the record whose variable is read; the result is exact in double.
using VariableGetter = double (*)(EventRecord& r);
// Given the record and a single-precision value to store.
using VariableSetter = void (*)(EventRecord& r, float v);

extern VariableGetter VariableGetters[kVariableCount];
extern VariableSetter VariableSetters[kVariableCount];
extern char VariableNames[kVariableCount][8];

// g0..g99: live for the whole run, cleared at start-up, stored in saves.
extern int32_t GlobalInts[kGlobalIntCount];

// Fills the three arrays once at start-up.
void InitVariableTable();

// Reads or writes variable `slot` of record r; a slot outside 0..679 behaves as slot 0.
double GetVariable(EventRecord& r, int32_t slot);
void SetVariable(EventRecord& r, int32_t slot, float v);
const char* VariableName(int32_t slot);
