/*
 * Holds the script machine's tables and globals as plain arrays. A reset leaves the command,
 * getter and setter slots null, so FillDispatchTables has to run after it before a script can use
 * them.
 */
#include "script/vm/vm_state.h"

#include <algorithm>
#include <iterator>

CommandHandler CommandTable[kCommandCount];

VariableGetter VariableGetters[kVariableCount];
VariableSetter VariableSetters[kVariableCount];
char VariableNames[kVariableCount][kVariableNameSize];
int32_t GlobalInts[kGlobalIntCount];

void ResetVmState() {
  std::fill(std::begin(CommandTable), std::end(CommandTable), nullptr);
  std::fill(std::begin(VariableGetters), std::end(VariableGetters), nullptr);
  std::fill(std::begin(VariableSetters), std::end(VariableSetters), nullptr);
  for (char* name : VariableNames) std::fill(name, name + kVariableNameSize, '\0');
  std::fill(std::begin(GlobalInts), std::end(GlobalInts), 0);
}
