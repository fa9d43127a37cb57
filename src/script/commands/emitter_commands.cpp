// Command family: not built yet; its slots stay DoNothing.
#include "script/commands/command_families.h"

void RegisterEmitterCommands(CommandHandler* table) { (void)table; }
