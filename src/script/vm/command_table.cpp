/*
 * Dispatches an opcode through CommandTable, skipping numbers out of range and null slots.
 */
#include "script/vm/command_table.h"



void RunCommand(int32_t opcode, int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (opcode < 0 || opcode >= kCommandCount) return;
  CommandHandler h = CommandTable[opcode];
  if (h) h(e, a1, a2, a3, a4);
}
