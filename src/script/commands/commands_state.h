// The script/commands room's state: the input recording's buffer, its
// position, the playback hold counters and the drawing colour. Defined in
// commands_state.cpp; ResetCommandsState puts each value back to its start value.
#pragma once
#include <cstdint>

// The input recording (script/commands/input_record.h).
constexpr int32_t kInputRecordEntries = 65536;
// The position of an ended or full recording.
constexpr int32_t kInputRecordEnd = 65535;
// The mask that marks the end of a recording.
constexpr int32_t kInputMaskEnd = 255;

struct InputRecordEntry {
  int32_t mask;
  int32_t count;  // frames the mask was held
};

extern InputRecordEntry InputRecordBuffer[kInputRecordEntries];
extern int32_t InputRecordPosition;
// Playback hold counters: up, right, down, left, buttons 1-4.
constexpr int32_t kReplayHoldCounters = 8;
extern int32_t ReplayHoldCounters[kReplayHoldCounters];

// The COLORREF of the drawing commands' shapes; black at start.
extern int32_t DrawColor;

// Every entry {0, 0}, position 0, the playback counters 0.
void ResetCommandsState();
