// Event life-cycle commands that other parts of the runtime call directly
// (path points erase, stop and start events with the same five arguments).
#pragma once
#include <cstdint>

// Target a1, or var a3 when a3 is not 0; 0 is the running event e itself.
// a2: restart flag (erase, stop) or reset flag (start).
void EraseEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void StopEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void StartEvent(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

// Record offset of the emitter field `initialised` (kinds 15 and 16); 0 makes
// the emitter recompute its derived fields.
constexpr int32_t kEmitterInitialisedOffset = 340;
