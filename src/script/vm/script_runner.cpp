#include "script/vm/script_runner.h"

// Placeholder until the script runner is built.
void RunScriptLines(int32_t e, int32_t s) {}
void RunSubScript(int32_t e, int32_t s) {}
void MoveScripted(int32_t e) {}
void MoveScriptOnly(int32_t e) {}
