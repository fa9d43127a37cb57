// Every command family stores its handlers into the command table.
#pragma once
#include "script/vm/command_table.h"

// Fills every slot of the command table once at start-up: DoNothing first,
// then each command family stores its handlers.
void InitCommandTable();

void RegisterFlowCommands(CommandHandler* table);
void RegisterVariableCommands(CommandHandler* table);
void RegisterLifecycleCommands(CommandHandler* table);
void RegisterSceneSaveCommands(CommandHandler* table);
void RegisterInputRecordCommands(CommandHandler* table);
void RegisterInputCommands(CommandHandler* table);
void RegisterDebugPrintCommands(CommandHandler* table);
void RegisterEmitterCommands(CommandHandler* table);
void RegisterParticleHitCommands(CommandHandler* table);
void RegisterTextBlockCommands(CommandHandler* table);
void RegisterMessageWindowCommands(CommandHandler* table);
void RegisterDrawingCommands(CommandHandler* table);
void RegisterMotionCommands(CommandHandler* table);
void RegisterInputMotionCommands(CommandHandler* table);
void RegisterAnimationCommands(CommandHandler* table);
void RegisterMapCommands(CommandHandler* table);
void RegisterMapCollisionCommands(CommandHandler* table);
void RegisterHitSearchCommands(CommandHandler* table);
void RegisterPositionCommands(CommandHandler* table);
void RegisterCollisionResponseCommands(CommandHandler* table);
void RegisterSoundCommands(CommandHandler* table);
void RegisterMusicCommands(CommandHandler* table);
void RegisterQuad3dCommands(CommandHandler* table);
void RegisterPathCommands(CommandHandler* table);
