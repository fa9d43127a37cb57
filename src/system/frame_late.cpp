/*
 * Judges lateness by the time between successive calls; the first call after a reset only records
 * the time and returns 0.
 */
#include "system/frame_late.h"

#include "platform/clock.h"
#include "system/system_state.h"

namespace {
bool Started = false;
uint32_t Previous = 0;
}  // namespace

int32_t IsFrameLate() {
  uint32_t now = TimeGetTime();
  int32_t late = 0;
  if (Started) {
    uint32_t limit = RefreshMode == 0 ? 32u : 18u;
    late = ElapsedMs(now, Previous) > limit ? 1 : 0;
  }
  Started = true;
  Previous = now;
  return late;
}

void ResetFrameLate() { Started = false; }
