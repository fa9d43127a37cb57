/*
 * Turns per-frame input into a run-length encoded recording, plays it back, and moves it to and
 * from numbered files. Recording and playback work on the same buffer and position: recording
 * lengthens the run at the position or opens the next one, while playback counts that run down and
 * then steps on. Clearing and loading both put the position back to 0, so one of them starts a new
 * session. A record file also carries the random seed, which loading applies along with the input.
 */
#include "script/commands/input_record.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/byte_io.h"
#include "common/random.h"
#include "events/event_table.h"
#include "platform/files.h"
#include "script/vm/input_values.h"
#include "system/frame_input.h"
#include "system/input_joystick.h"

namespace {

// The header is two 32-bit values, seed and entry count; an entry is two more, mask and count.
constexpr size_t kHeaderBytes = 8;
constexpr size_t kEntryBytes = 8;

std::string RecordFileName(int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, "record%d.dat", static_cast<int>(n));
  return name;
}

// Ends a playback: the position marks the recording as ended.
bool EndPlayback() {
  // With the position here both recording and playback refuse further frames, until a clear or a
  // load returns it to 0.
  InputRecordPosition = kInputRecordEnd;
  return false;
}

// The hold counters that the playback overrides, in the order of
// ReplayHoldCounters (Space is not replayed).
constexpr int32_t kReplayedHoldCounters[kReplayHoldCounters] = {
    kHoldUp, kHoldRight, kHoldDown, kHoldLeft, kHoldButton1, kHoldButton2, kHoldButton3, kHoldButton4};

}  // namespace

void ClearInputRecord() {
  InputRecordPosition = 0;
  // Entry 0 is an empty run and not the end marker, so playback can pass over it. If the first
  // recorded mask is not 0, entry 0 stays at count 0 and the recording goes on in entry 1.
  InputRecordBuffer[0] = {0, 0};
  std::fill(InputRecordBuffer + 1, InputRecordBuffer + kInputRecordEnd, InputRecordEntry{kInputMaskEnd, 0});
}

bool RecordInputFrame() {
  // A full or ended recording takes no more frames.
  if (InputRecordPosition < 0 || InputRecordPosition >= kInputRecordEnd) return false;
  int32_t mask = BuildInputMask(false);
  // A new mask opens a new run: the frames 0, 0, 1 become {0, 2}, {1, 1}.
  if (InputRecordBuffer[InputRecordPosition].mask != mask) {
    if (InputRecordPosition + 1 >= kInputRecordEnd) {
      InputRecordPosition = kInputRecordEnd;
      return false;
    }
    ++InputRecordPosition;
    InputRecordBuffer[InputRecordPosition].count = 0;
  }
  InputRecordEntry& entry = InputRecordBuffer[InputRecordPosition];
  entry.mask = mask;
  if (entry.count < INT32_MAX) ++entry.count;
  return true;
}

bool PlayBackInputFrame() {
  if (InputRecordPosition < 0 || InputRecordPosition >= kInputRecordEnd) return EndPlayback();
  // Entries without frames left are passed over; the end marker ends.
  for (;;) {
    const InputRecordEntry& entry = InputRecordBuffer[InputRecordPosition];
    if (entry.mask == kInputMaskEnd) return EndPlayback();
    if (entry.count > 0) break;
    if (++InputRecordPosition >= kInputRecordEnd) return EndPlayback();
  }
  InputRecordEntry& entry = InputRecordBuffer[InputRecordPosition];
  // Playback uses the recording up: the counts are lowered in the buffer itself, so a second
  // playback needs the file loaded again.
  --entry.count;
  uint32_t mask = static_cast<uint32_t>(entry.mask);
  // Flags are only set here; a bit that is not in the mask leaves its flag as it was.
  for (int32_t d = 0; d < 4; ++d)
    if (mask & (1u << d)) ReplayDirections[d] = 1;
  for (int32_t b = 0; b < 12; ++b)
    if (mask & (1u << (4 + b))) ReplayButtons[b] = 1;
  // Directions are bits 0-3, buttons 1-4 bits 4-7.
  for (int32_t k = 0; k < kReplayHoldCounters; ++k) {
    int32_t& c = ReplayHoldCounters[k];
    // Counts consecutive frames held, stopping at INT32_MAX; a released input falls back to 0.
    c = (mask & (1u << k)) ? (c < INT32_MAX ? c + 1 : c) : 0;
    KeyHoldCounters[kReplayedHoldCounters[k]] = c;
  }
  return true;
}

bool SaveInputRecordFile(int32_t n, int64_t* bytes) {
  // The position is an index, so position + 1 entries are in use, and one more takes the end
  // marker along. Position 3 writes the five entries 0..4.
  int64_t count = std::min<int64_t>(static_cast<int64_t>(InputRecordPosition) + 2, kInputRecordEntries);
  count = std::max<int64_t>(count, 0);
  ByteWriter w;
  w.WriteI32(RandomSeed);
  w.WriteI32(static_cast<int32_t>(count));
  for (int64_t k = 0; k < count; ++k) {
    w.WriteI32(InputRecordBuffer[k].mask);
    w.WriteI32(InputRecordBuffer[k].count);
  }
  *bytes = static_cast<int64_t>(w.bytes().size());
  return WriteFileReplacing(GameFileNameForWriting(RecordFileName(n)), w.bytes());
}

bool LoadInputRecordFile(int32_t n, int64_t* bytes) {
  // The parser takes the header and at most the buffer's entries.
  const FileReadResult file =
      ReadGameFileStart(RecordFileName(n), static_cast<int64_t>(kHeaderBytes + kEntryBytes * kInputRecordEntries));
  *bytes = static_cast<int64_t>(file.bytes.size());
  return file.ok && ParseInputRecordFile(file.bytes.data(), file.bytes.size());
}

bool ParseInputRecordFile(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return false;
  ByteReader r(data, size);
  int32_t seed = r.ReadI32();
  int32_t count = r.ReadI32();
  // Filling with end markers first lets a short file end by itself after its last entry.
  std::fill(InputRecordBuffer, InputRecordBuffer + kInputRecordEnd, InputRecordEntry{kInputMaskEnd, 0});
  // A negative count reads nothing; a count beyond the buffer or the file
  // reads what both hold.
  int64_t available = static_cast<int64_t>(r.remaining() / kEntryBytes);
  // A header count of 10 with only three whole entries behind it reads three.
  int64_t entries = std::clamp<int64_t>(count, 0, std::min<int64_t>(kInputRecordEntries, available));
  for (int64_t k = 0; k < entries; ++k) {
    InputRecordBuffer[k].mask = r.ReadI32();
    InputRecordBuffer[k].count = r.ReadI32();
  }
  RandomSeed = seed;
  ApplyRandomSeed();
  InputRecordPosition = 0;
  return true;
}

void IfInputChanged(int32_t e, int32_t, int32_t, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  int32_t mask = BuildInputMask(true);
  r->cRetVal = mask != PreviousInputMask ? 1 : 0;
  // All callers share this one mask, so when two events test in turn on the same input, only the
  // first sees the change.
  PreviousInputMask = mask;
}

