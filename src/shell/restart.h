// The self-restart that changes the screen mode or the colour depth: the
// temporary save carries the game to a new run started with "-reload".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kRestartFailedMessage[] = "アプリケーションの再起動に失敗しました。";

// The argument list of the new run (element 0 the program path): "-reload",
// "-wm" and the mode, then "-color", "-ws", "-nostop", "-vs" and "-va" as the
// current settings ask. Screen 0 keeps the current mode, colour 0 the
// "-color" option.
std::vector<std::string> BuildRestartArguments(int32_t screen, int32_t colour);
// Writes the temporary save if needed, shuts down and starts the program
// again. Without a temporary save nothing happens; when the program cannot
// be started again the failure is reported and the game goes on.
void RestartWithMode(int32_t screen, int32_t colour);
