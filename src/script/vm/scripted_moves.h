// The move types whose step runs the event's script.
#pragma once
#include "events/event_pass.h"

// Stores move types 1 (path, velocity, script) and 3 (script only) into the
// move type table.
void RegisterScriptedMoveTypes(EventHandler* moveTable);
