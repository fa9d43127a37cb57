// The per-frame event pass and the table operations around a scene change.
#pragma once
#include <cstdint>

#include "events/event_record.h"

using EventHandler = void (*)(int32_t e);
constexpr int32_t kMoveTypeCount = 12;

extern EventHandler EventKindTable[kEventKindCount];
extern EventHandler MoveTypeTable[kMoveTypeCount];
// 1 while this frame's layer, map-layer and particle drawing is skipped.
extern int32_t skipDraw;
// Flipped once per frame whose drawing is not skipped (script variable dHalfAB).
extern int32_t dHalfAB;
// Texture filters last set for 3D draws: 1 point, 2 linear.
extern int32_t minFilterMode;
extern int32_t magFilterMode;

// The late-frame test of the skip decision; IsFrameLate unless a test puts its own.
using FrameLateTest = int32_t (*)();
extern FrameLateTest FrameLateCheck;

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
// Puts the pass state back to its start values.
void ResetEventPassState();
