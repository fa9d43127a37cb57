// The per-frame event pass and the table operations around a scene change.
#pragma once
#include <cstdint>

using EventHandler = void (*)(int32_t e);
constexpr int32_t kMoveTypeCount = 12;

extern EventHandler EventKindTable[17];
extern EventHandler MoveTypeTable[kMoveTypeCount];
extern int32_t skipDraw;
extern int32_t dHalfAB;

void SetEventKindTable();
void SetMoveTypeTable();
// The whole pass: layer range, skip decision, main pass, movement record.
void UpdateEvents();
// Kind-1 handler and first step of every layer handler.
void RunEventMoveType(int32_t e);
// Clears the draw fields of the spare record after an event data file is read.
void ResetSpareEvent();
// Keeps the user variables of events with cDataCp and the kept data arrays
// across a scene reload.
void PreserveEventVariables();
void RestoreEventVariables();
