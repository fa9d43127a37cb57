// Command family: not built yet; its slots stay DoNothing.
#include "script/commands/command_families.h"

void RegisterPathCommands(CommandHandler* table) { (void)table; }
