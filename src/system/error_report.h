// The failure report of the engine classes and the engine's warning boxes.
#pragma once
#include <cstdint>
#include <string_view>

#include "system/system_state.h"

// Caption of every box the engine shows.
inline constexpr char kEngineCaption[] = "Korvel-Engine v2.5.1";

// Shows `message` (UTF-8) in a warning box with the engine caption and
// returns 0, the failure value the reporting function passes on. The
// operation name (such as "voDraw::Screen") and the code are not shown.
int32_t ReportError(const char* operation, const char* message, int32_t code = 0);

// A warning box with the engine caption; the text is UTF-8, or CP932 from
// game data for the second form.
void ShowEngineWarning(std::string_view textUtf8);
void ShowEngineWarningCp932(std::string_view textCp932);
// A Yes/No question with the engine caption; true for Yes.
bool AskEngineQuestion(std::string_view textUtf8);

// PrepareDisplayForMessage, run before every box: system/system_state.h.
