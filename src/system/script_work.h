// The work of one frame's scripts, counted in one unit calibrated to time:
// about a nanosecond of a release build on a current desktop processor.
// Every script line costs kWorkPerLine; a command whose work is not one line
// charges what it really costs on top, through the Charge* helpers below: its
// file operations and bytes, the glyphs it measures and draws and each font it
// creates, the particle slots it visits, the pixels it fills or copies, the
// events it walks.
//
// The bound is a quarter of a second of work per frame, far above what any
// game written for the engine does in a frame: only runaway work (a script
// that loops without end, a loop of whole-screen fills) meets it. Once it is
// used up, every script run of the frame ends before its next line (the
// command that used it up completes): the events after it in the pass run no
// lines this frame, and their move types go on as after an ended run. The
// frame still ends and the window is answered. The event pass starts every
// frame with a full budget.
#pragma once
#include <cstdint>

// A quarter of a second of work.
constexpr int64_t kScriptWorkPerFrame = 250'000'000;

// The figures in brackets were measured in a release build on this project's
// machine (bench/work_bench.cpp prints them as ns per unit).
//
// One script line: the runner's lookup, the dispatch and a plain command
// [9.5 ns].
constexpr int64_t kWorkPerLine = 10;
// Opening, reading and closing a file, or asking the disk whether it exists
// [4.6 us for a small save, its name resolved].
constexpr int64_t kWorkPerFileOperation = 5'000;
// A replacing write: a temporary file created, written, flushed to disk,
// closed and renamed over the old one, and the folder flushed [about 500 us on
// this machine's disk], in file operations.
constexpr int64_t kFileOperationsPerWrite = 100;
// Bytes read per unit of work [0.09 ns a byte read, 0.5 written]; a byte
// written counts as kWrittenByteWeight bytes read.
constexpr int64_t kFileBytesPerWork = 4;
constexpr int64_t kWrittenByteWeight = 2;
// A song started: a MIDI file read and walked on the game's thread and handed
// to the synthesizer's worker [20 to 130 us], or a drive's table of contents
// read and a track started.
constexpr int64_t kWorkPerSongStart = 100'000;
// Pixels filled, copied, blended or presented per unit of work [a fill 0.02
// to 0.07 ns a pixel, a keyed copy 0.1 to 0.2, an alpha blend 0.35, a
// rotation 0.75]: the dearer kinds set it.
constexpr int64_t kPixelsPerWork = 2;
// A glyph measured (its advance looked up) and a glyph drawn.
constexpr int64_t kWorkPerGlyphMeasured = 6;
constexpr int64_t kWorkPerGlyphDrawn = 30;
// A font created (a face opened at a size).
constexpr int64_t kWorkPerFontCreated = 500;
// A particle slot visited by a burst, an update or a search (a burst's
// search of its free map and each particle it spawns measure about 8 ns).
constexpr int64_t kWorkPerSlotVisited = 8;
// An event record visited by a walk over the table [0.5 ns counted, 1.2 ns
// in a box hit test], and one taken: reset, placed or copied into [5.4 ns a
// child reset and started; a copy of a whole record costs more].
constexpr int64_t kWorkPerEventVisited = 1;
constexpr int64_t kWorkPerEventTaken = 20;

// Units left in this frame's budget; 0 once it is used up.
extern int64_t ScriptWorkLeft;

// A full budget: called by the event pass at its start.
void BeginScriptFrame();
inline void ChargeScriptWork(int64_t units) {
  if (units < 0) units = 0;
  ScriptWorkLeft = units < ScriptWorkLeft ? ScriptWorkLeft - units : 0;
}
inline bool ScriptWorkUsedUp() { return ScriptWorkLeft <= 0; }

// Counts are clamped so that a product never overflows.
inline int64_t ClampWorkCount(int64_t n) {
  constexpr int64_t kMax = int64_t{1} << 40;
  return n < 0 ? 0 : (n > kMax ? kMax : n);
}
inline void ChargeFileWork(int64_t operations, int64_t bytes) {
  ChargeScriptWork(ClampWorkCount(operations) * kWorkPerFileOperation + ClampWorkCount(bytes) / kFileBytesPerWork);
}
// A replacing write of `bytes` bytes.
inline void ChargeFileWriteWork(int64_t bytes) {
  ChargeFileWork(kFileOperationsPerWrite, ClampWorkCount(bytes) * kWrittenByteWeight);
}
inline void ChargePixelWork(int64_t pixels) { ChargeScriptWork(ClampWorkCount(pixels) / kPixelsPerWork); }
// A present of the screen: it converts every pixel, four times a fill's work.
void ChargePresentWork();
inline void ChargeGlyphWork(int64_t measured, int64_t drawn) {
  ChargeScriptWork(ClampWorkCount(measured) * kWorkPerGlyphMeasured + ClampWorkCount(drawn) * kWorkPerGlyphDrawn);
}
inline void ChargeFontWork(int64_t created) { ChargeScriptWork(ClampWorkCount(created) * kWorkPerFontCreated); }
inline void ChargeSlotWork(int64_t slots) { ChargeScriptWork(ClampWorkCount(slots) * kWorkPerSlotVisited); }
inline void ChargeEventWork(int64_t visited, int64_t taken) {
  ChargeScriptWork(ClampWorkCount(visited) * kWorkPerEventVisited + ClampWorkCount(taken) * kWorkPerEventTaken);
}

