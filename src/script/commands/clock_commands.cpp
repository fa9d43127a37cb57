/*
 * Takes seconds and milliseconds from a single clock reading, so the two belong to the same
 * instant.
 */
#include <sys/time.h>

#include <ctime>

#include "script/commands/variables_commands.h"

LocalDateTime ReadLocalDateTime() {
  LocalDateTime t{};
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  time_t secs = now.tv_sec;
  // On failure the caller gets the record with every field still 0.
  if (!localtime_r(&secs, &local)) return t;
  t.fields[0] = local.tm_year + 1900;
  t.fields[1] = local.tm_mon + 1;
  t.fields[2] = local.tm_mday;
  t.fields[3] = local.tm_hour;
  t.fields[4] = local.tm_min;
  t.fields[5] = local.tm_sec;
  t.fields[6] = static_cast<int32_t>(now.tv_usec / 1000);
  t.fields[7] = local.tm_wday;
  return t;
}
