// The per-frame event pass and the table operations around a scene change.
#pragma once
#include <cstdint>

#include "events/event_record.h"
#include "events/events_state.h"

// The kind and move-type tables and the pass flags: events/events_state.h.

// Fill the tables with the handlers of this room: DoNothing first, then the
// sprite and layer kinds and the move types that need no script. The
// emitter and view kinds (particles) and the scripted move types 1 and 3
// (script/vm) are stored by their rooms when the engine fills its tables.
void SetEventKindTable();
void SetMoveTypeTable();
// The whole pass: a full script work budget, layer range, skip decision,
// main pass, movement record.
void UpdateEvents();
// Kind-1 handler and first step of every layer handler.
void RunEventMoveType(int32_t e);
// A screen position for drawing: a negative one is reduced by 0.999, so that
// the blit's truncation rounds it downward.
float DrawPosition(float v);
// Clears the draw fields of the spare record after an event data file is read.
void ResetSpareEvent();
// Keeps the user variables of events with cDataCp and the kept data arrays
// across a scene reload.
void PreserveEventVariables();
void RestoreEventVariables();
// Drops what PreserveEventVariables kept when no restore comes (shut-down).
void FreePreservedEventVariables();
