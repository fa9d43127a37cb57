// The program entry: options, scene file and scene-0 settings, the screen
// mode, the window and the screen, then the message loop.
#pragma once
#include <cstdint>

inline constexpr char kWindowClassName[] = "DEFAULT";

// Runs the game of the game folder; the result is the exit status (0).
int32_t RunProgram(int argc, char** argv);
