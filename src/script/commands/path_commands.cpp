// Path commands: a step along the running event's path on demand.
#include "script/commands/path_commands.h"

#include "events/paths.h"
#include "script/commands/command_families.h"
#include "script/commands/lifecycle_commands.h"
#include "script/vm/opcodes.h"

namespace {

// Runs one FollowPath step for the calling event, ignoring the four script arguments, and
// separately fills the shared action table for path points.
void StepAlongPath(int32_t e, int32_t, int32_t, int32_t, int32_t) { FollowPath(e); }

}  // namespace

void RegisterPathCommands(CommandHandler* table) { table[kOpStepAlongPath] = StepAlongPath; }

void RegisterPathPointActions() {
  // Indexes are offsets from kPointEraseEvent, so erase takes entry 0; a stop or start code below
  // it would index before the table.
  PathEventCommands[kPointEraseEvent - kPointEraseEvent] = EraseEvent;
  PathEventCommands[kPointStopEvent - kPointEraseEvent] = StopEvent;
  PathEventCommands[kPointStartEvent - kPointEraseEvent] = StartEvent;
}
