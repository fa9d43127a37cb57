/*
 * Writes prefixed progress lines to stderr when tracing is on.
 */
#include "system/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void TraceLine(const char* format, ...) {
  // Read once, at the first call; setting the variable later has no effect.
  static const bool on = std::getenv("KORVEL_TRACE") != nullptr;
  if (!on) return;
  std::fputs("korvel: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
