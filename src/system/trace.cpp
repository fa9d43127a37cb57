/*
 * Prints prefixed lines to stderr while tracing is on.
 */
#include "system/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

bool TraceOn() {
  // Looked up once, at the first call; even an empty value turns it on.
  static const bool on = std::getenv("KORVEL_TRACE") != nullptr;
  return on;
}

void TraceLine(const char* format, ...) {
  if (!TraceOn()) return;
  std::fputs("korvel: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
