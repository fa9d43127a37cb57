// Progress lines on stderr for test runs: written only while the environment
// variable KORVEL_TRACE is set, so that a test can follow a headless run.
#pragma once

// True when KORVEL_TRACE asks for the trace.
bool TraceOn();
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
