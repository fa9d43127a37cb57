// The 267-slot command table through which script lines run.
#pragma once
#include <cstdint>

#include "script/vm/vm_state.h"

// CommandTable, through which script lines run: script/vm/vm_state.h.

// InitCommandTable (script/commands/command_families.h) fills every slot once
// at start-up.

// Calls the handler of `opcode`; an opcode outside 0..266 does nothing.
void RunCommand(int32_t opcode, int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
