// Where the platform layers and the screen and input set-up report a failure:
// the failing operation's name ("voDraw::Screen") and the message to show.
// The default sink writes to stderr; the shell's error report takes over by
// installing itself with SetFailureSink.
#pragma once
#include <cstdint>

using FailureSink = int32_t (*)(const char* operation, const char* message);

// nullptr restores the default sink.
void SetFailureSink(FailureSink sink);
// Hands the failure to the sink and returns its result (0, the failure value).
int32_t ReportFailure(const char* operation, const char* message);
