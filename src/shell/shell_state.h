// The shell's state: the game frame's pacing, the window procedure's window
// state and the message loop's music poll. Defined in shell_state.cpp;
// ResetShellState puts each value back to its start value, and the private
// flags of the start-up frames, the quit and the termination signal with them.
#pragma once
#include <cstdint>

// Frame pacing state (shell/game_frame.h).
// Frame pacing state.
extern uint32_t FrameStart;       // clock ms the frame's wait counts from
extern int32_t FrameStartTaken;   // FrameStart holds a time (the first paced frame has run)
extern int32_t FrameNoWait;       // the next paced frame presents without waiting
extern int32_t FrameCycle;        // 0..2 of the 17-16-17 cycle
extern int32_t FrameCounter;      // frames of the current rate window, capped at 999
extern uint32_t RateWindowEnd;    // clock ms the rate window ends
extern int32_t RunningFrames;     // frames run in running scenes

// The window procedure (shell/window_proc.h).
extern int32_t AppVisible;     // 0 while minimised or hidden
extern int32_t CursorShown;    // 1 while the system cursor is shown
extern int32_t WindowOriginX;  // client origin on the desktop
extern int32_t WindowOriginY;

void ResetShellState();
