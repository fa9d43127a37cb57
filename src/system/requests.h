// Program-wide requests: commands and the window raise them, the game frame
// acts on them at fixed points (scene changes and loads at the start of a
// frame, saves after the event pass, quit and restart at its end).
#pragma once
#include <cstdint>

#include "system/system_state.h"

// The request flags (ScenePending .. QuitRequest): system/system_state.h.

// Clears every request.
void ClearRequests();
