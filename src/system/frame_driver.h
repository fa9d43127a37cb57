// State of the frame driver that the message loop runs: the start-up frames,
// then the game frame, with the guards around a scene load and the event pass.
#pragma once
#include <cstdint>

enum : int32_t { kFrameStartup = 1, kFrameGame = 2 };

extern int32_t FrameState;    // 1 start-up frames, 2 game frame
extern int32_t SceneLoading;  // 1 from the first loader step of a scene until it runs
extern int32_t PassGuard;     // 1 from the end of the event pass to the end of the frame
extern int32_t InitError;     // the screen could not be set up; the first frame shuts down
