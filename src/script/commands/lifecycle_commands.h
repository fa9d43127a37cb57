// Event life-cycle commands that other parts of the runtime call directly
// (path points erase, stop and start events with the same five arguments).
#pragma once
#include <cstddef>
#include <cstdint>

#include "particles/emitter_record.h"

#include "events/event_record.h"

// Target a1, or var a3 when a3 is not 0; 0 is the running event e itself.
// a2: restart flag (erase, stop) or reset flag (start).
void EraseEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void StopEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void StartEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

// Record offset of the emitter field `initialised` (kinds 15 and 16); 0 makes
// the emitter recompute its derived fields.
constexpr int32_t kEmitterInitialisedOffset = offsetof(EmitterRecord, initialised);

// Area tests of the view and map-area commands. AreaSides: the side bits of
// r's position outside the area (1 above, 2 right, 4 below, 8 left) whose
// edges lie at left, top, right, bottom, widened by the margin and, on the
// left and top, by r's cel size; *inside when r lies strictly within it (so an
// event exactly on a border is outside with no side bit).
int32_t AreaSides(const EventRecord& r, float left, float top, float right, float bottom, int32_t margin,
                  bool* inside);
// A side mask of 0 means all four sides. Inside: e starts (state 400) and its
// cRetVal is 1; otherwise cRetVal 0 and, when e is running and its side bits
// meet the mask, action 1 erases it, 2 stops it, 3 stops and resets it.
void ActivateInsideArea(int32_t e, bool inside, int32_t sides, int32_t action, int32_t mask);
// cRetVal 0; when the side bits meet the mask: e stops (reset when `reset` is
// not 0) and cRetVal is 1.
void StopOutsideArea(int32_t e, int32_t sides, int32_t reset, int32_t mask);
// e is erased when the side bits meet the mask; cRetVal untouched.
void EraseOutsideArea(int32_t e, int32_t sides, int32_t mask);
