/*
 * Owns the storage shared by the input recording, its playback and the drawing commands; the reset
 * also returns DrawColor to 0, black.
 */
#include "script/commands/commands_state.h"

#include <algorithm>
#include <iterator>

InputRecordEntry InputRecordBuffer[kInputRecordEntries];
int32_t InputRecordPosition;
int32_t ReplayHoldCounters[kReplayHoldCounters];
int32_t DrawColor;

void ResetCommandsState() {
  std::fill(std::begin(InputRecordBuffer), std::end(InputRecordBuffer), InputRecordEntry{0, 0});
  InputRecordPosition = 0;
  std::fill(std::begin(ReplayHoldCounters), std::end(ReplayHoldCounters), 0);
  DrawColor = 0;
}
