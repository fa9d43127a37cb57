// The input recording: a buffer of run-length encoded input masks, its
// position, the program's random seed that record files carry, the private
// hold counters of the playback, and the input-change test that scripts and
// the message window share.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/commands/commands_state.h"
#include "system/frame_input.h"
#include "system/random_seed.h"

// The buffer, its position and the playback hold counters: script/commands/commands_state.h.

// The script work of filling the whole buffer (512 KiB), as a clear and
// every load do [7.3 us in a release build].
constexpr int64_t kRecordBufferWork = 8'000;

// Position 0, entry 0 {0, 0}, entries 1..65534 the end marker {255, 0}.
void ClearInputRecord();
// Appends this frame's mask; false when the recording is full.
bool RecordInputFrame();
// Replays the next frame into the replay flags and the hold counters; false
// at the end of the recording.
bool PlayBackInputFrame();
// "record<n>.dat" in the current directory; *bytes := the bytes written.
bool SaveInputRecordFile(int32_t n, int64_t* bytes);
// Reads "record<n>.dat" and parses it; false (and nothing changed) when the
// file is missing. *bytes := the bytes read.
bool LoadInputRecordFile(int32_t n, int64_t* bytes);
// The `size` bytes of a record file at `data` into the buffer, position 0,
// its seed applied; false (and nothing changed) when they are shorter than
// the header.
bool ParseInputRecordFile(const uint8_t* data, size_t size);

// The command kOpIfInputChanged, which the message window calls too: cRetVal
// of event e := 1 when the combined input mask differs from the one seen by
// the last test (which then takes it), else 0.
void IfInputChanged(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
