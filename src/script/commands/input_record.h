// The input recording: a buffer of run-length encoded input masks, its
// position, the program's random seed that record files carry, the private
// hold counters of the playback, and the input-change test that scripts and
// the message window share.
#pragma once
#include <cstddef>
#include <cstdint>

#include "system/frame_input.h"
#include "system/random_seed.h"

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

// Program start: every entry {0, 0}, position 0, seed 1 applied, the change
// mask and the playback counters 0.
void InitInputRecord();
// Position 0, entry 0 {0, 0}, entries 1..65534 the end marker {255, 0}.
void ClearInputRecord();
// Appends this frame's mask; false when the recording is full.
bool RecordInputFrame();
// Replays the next frame into the replay flags and the hold counters; false
// at the end of the recording.
bool PlayBackInputFrame();
// "record<n>.dat" in the current directory.
bool SaveInputRecordFile(int32_t n);
// Reads "record<n>.dat" and parses it; false (and nothing changed) when the
// file is missing.
bool LoadInputRecordFile(int32_t n);
// The `size` bytes of a record file at `data` into the buffer, position 0,
// its seed applied; false (and nothing changed) when they are shorter than
// the header.
bool ParseInputRecordFile(const uint8_t* data, size_t size);

// The command kOpIfInputChanged, which the message window calls too: cRetVal
// of event e := 1 when the combined input mask differs from the one seen by
// the last test (which then takes it), else 0.
void IfInputChanged(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
