#include "script/vm/system_variables.h"

#include "script/vm/variable_table.h"

// The input and system state these slots read is not wired in yet: the slots
// keep GetVarDefault and SetVarIgnored.
void BindSystemVariables() {}
