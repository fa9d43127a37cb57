// The 680 numbered script variables: getter, setter and name per slot.
#pragma once
#include <cstdint>

#include "events/event_record.h"
#include "script/vm/vm_state.h"

// The getters, setters and names per slot and GlobalInts (g0..g99): script/vm/vm_state.h.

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
