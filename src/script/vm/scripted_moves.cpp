/*
 * Puts the two scripted handlers into a table of at least four entries.
 */
#include "script/vm/scripted_moves.h"

#include "script/vm/script_runner.h"

void RegisterScriptedMoveTypes(EventHandler* moveTable) {
  moveTable[1] = MoveScripted;
  moveTable[3] = MoveScriptOnly;
}
