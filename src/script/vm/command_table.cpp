#include "script/vm/command_table.h"

#include "common/do_nothing.h"
#include "script/commands/command_families.h"

CommandHandler CommandTable[kCommandCount];

void InitCommandTable() {
  for (CommandHandler& h : CommandTable) h = DoNothing;
  RegisterFlowCommands(CommandTable);
  RegisterVariableCommands(CommandTable);
  RegisterLifecycleCommands(CommandTable);
  RegisterSceneSaveCommands(CommandTable);
  RegisterInputRecordCommands(CommandTable);
  RegisterInputCommands(CommandTable);
  RegisterDebugPrintCommands(CommandTable);
  RegisterEmitterCommands(CommandTable);
  RegisterParticleHitCommands(CommandTable);
  RegisterTextBlockCommands(CommandTable);
  RegisterMessageWindowCommands(CommandTable);
  RegisterDrawingCommands(CommandTable);
  RegisterMotionCommands(CommandTable);
  RegisterInputMotionCommands(CommandTable);
  RegisterAnimationCommands(CommandTable);
  RegisterMapCommands(CommandTable);
  RegisterMapCollisionCommands(CommandTable);
  RegisterHitSearchCommands(CommandTable);
  RegisterPositionCommands(CommandTable);
  RegisterCollisionResponseCommands(CommandTable);
  RegisterSoundCommands(CommandTable);
  RegisterQuad3dCommands(CommandTable);
  RegisterPathCommands(CommandTable);
}

void RunCommand(int32_t opcode, int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (opcode < 0 || opcode >= kCommandCount) return;
  CommandHandler h = CommandTable[opcode];
  if (h) h(e, a1, a2, a3, a4);
}
