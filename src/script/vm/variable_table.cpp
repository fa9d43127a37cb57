#include "script/vm/variable_table.h"

// Placeholder until the variable table is built: every slot reads 0.
VariableGetter VariableGetters[kVariableCount];
VariableSetter VariableSetters[kVariableCount];
char VariableNames[kVariableCount][8];
int32_t GlobalInts[kGlobalIntCount];

void InitVariableTable() {}
double GetVariable(EventRecord& r, int32_t slot) { return 0.0; }
void SetVariable(EventRecord& r, int32_t slot, float v) {}
const char* VariableName(int32_t slot) { return ""; }
