// State of the frame driver that the message loop runs: the start-up frames,
// then the game frame, with the guards around a scene load and the event pass.
#pragma once
#include <cstdint>

#include "system/system_state.h"

enum : int32_t { kFrameStartup = 1, kFrameGame = 2 };

// FrameState, SceneLoading, PassGuard and InitError: system/system_state.h.
