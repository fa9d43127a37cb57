// The work budget of one frame's scripts, in units of about one script line's
// time in a release build (10-15 ns). Every line costs 1; a command whose work
// grows with a file, a buffer or a range of events charges that work on top.
// Once the frame's budget is used up, every script run of the frame ends
// before its next line (the command that used it up completes): the events
// after it in the pass run no lines this frame, and their move types go on
// as after an ended run. The event pass starts every frame with a full budget.
#pragma once
#include <cstdint>

// About 2 ms of plain lines a frame.
constexpr int64_t kScriptWorkPerFrame = int64_t{1} << 17;
// A command that opens, reads or writes a file, its buffer included (a save
// can take several ms on a slow disk): two of them fit in one frame with room
// left for the frame's other lines, a third uses the budget up.
constexpr int64_t kScriptFileWork = kScriptWorkPerFrame / 3;

// A command that fills or presents pixels charges one unit per this many
// pixels, so that a loop of whole-screen clears ends by its work.
constexpr int64_t kPixelsPerScriptWork = 16;

// Units left in this frame's budget; 0 once it is used up.
extern int64_t ScriptWorkLeft;

// A full budget: called by the event pass at its start.
void BeginScriptFrame();
inline void ChargeScriptWork(int64_t units) {
  ScriptWorkLeft = units < ScriptWorkLeft ? ScriptWorkLeft - units : 0;
}
inline bool ScriptWorkUsedUp() { return ScriptWorkLeft <= 0; }
