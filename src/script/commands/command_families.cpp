/*
 * Builds the command dispatch table in two passes: a default handler in every slot, then the
 * handlers of each family. The families share one table, so if two store into the same slot, the
 * later call wins.
 */
#include "script/commands/command_families.h"

#include "common/do_nothing.h"

void InitCommandTable() {
  // Has to run before the registrations, since it would overwrite their handlers; a slot no family
  // claims stays callable and keeps DoNothing.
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
  RegisterMusicCommands(CommandTable);
  RegisterQuad3dCommands(CommandTable);
  RegisterPathCommands(CommandTable);
}
