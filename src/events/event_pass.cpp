#include "events/event_pass.h"

#include "common/do_nothing.h"

// Placeholder until the event pass is built.
EventHandler EventKindTable[17];
EventHandler MoveTypeTable[kMoveTypeCount];
int32_t skipDraw = 0;
int32_t dHalfAB = 0;

void SetEventKindTable() {}
void SetMoveTypeTable() {}
void UpdateEvents() {}
void RunEventMoveType(int32_t e) {}
void ResetSpareEvent() {}
void PreserveEventVariables() {}
void RestoreEventVariables() {}
