// Command family: not built yet; its slots stay DoNothing.
#include "script/commands/command_families.h"

void RegisterLifecycleCommands(CommandHandler* table) { (void)table; }
