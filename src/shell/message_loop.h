// The message loop: window messages first; with none waiting, one frame pass
// while the application may run.
#pragma once
#include <cstdint>

#include "shell/shell_state.h"

// Runs until the quit message.
void RunMessageLoop();
// One frame pass: frame time, input, the start-up or game frame, the music
// poll, the click latches and the cursor.
void FramePass();

// A termination signal asks the window to close, as the close box does.
void InstallTerminationHandler();
// The loop turns a received termination signal into a close message.
void CheckTermination();
// Forgets a received termination signal (the room's reset).
void ResetTermination();
