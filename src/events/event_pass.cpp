/*
 * Advances the event table by one frame: a walk over the layer range, the frame skip decision, a
 * walk over the main pass that also draws the screen-space sprites, and last the recording of each
 * event's movement. Both walks dispatch through EventKindTable, and sprites go on from there
 * through MoveTypeTable. The walks share CurrentEventIndex with the handlers, which can move it to
 * redirect the loop. Both tables must be filled before UpdateEvents runs, because their entries
 * are called without a null check.
 */
#include "events/event_pass.h"

#include <algorithm>

#include "common/do_nothing.h"
#include "events/draw_types.h"
#include "events/event_table.h"
#include "events/layers.h"
#include "events/move_types.h"
#include "render3d/device3d.h"
#include "system/script_work.h"
#include "system/frame_late.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kScreenSpaceLayer = -1;

// Strictly above: an event whose state equals kStateActiveAbove is left out.
bool TakesPart(const EventRecord& r) { return r.cNowSt > kStateActiveAbove; }

void RunKindHandler(int32_t i) {
  const int32_t kind = Ev(i).kind;
  if (kind >= 0 && kind < kEventKindCount) EventKindTable[kind](i);
}

// The loop goes on from wherever a handler left CurrentEventIndex; an index
// moved below the table ends the phase instead of reading outside it.
int64_t NextIndex() { return static_cast<int64_t>(CurrentEventIndex) + 1; }

void RunLayerRange() {
  // A negative layerFirst shortens the range instead of shifting it: first -2 with count 5 runs
  // events 0 to 2. The bound is fixed here, but EventCount() is read again on every turn in case a
  // handler changes the table.
  const int64_t first = std::max<int64_t>(EventHeader.layerFirst, 0);
  const int64_t bound = std::min<int64_t>(static_cast<int64_t>(EventHeader.layerFirst) + EventHeader.layerCount,
                                          EventCount());
  for (int64_t i = first; i >= 0 && i < bound && i < EventCount(); i = NextIndex()) {
    CurrentEventIndex = static_cast<int32_t>(i);
    if (TakesPart(Ev(CurrentEventIndex))) RunKindHandler(CurrentEventIndex);
  }
}

void DecideFrameSkip() {
  skipDraw = 0;
  if (FrameSkipOn != 0 && IsFrameLate() != 0) {
    skipDraw = 1;
    return;
  }
  // Reached only when the frame is not skipped, so the odd and even draw types alternate over
  // unskipped frames.
  dHalfAB = dHalfAB == 0 ? 1 : 0;
}

void DrawScreenSpaceSprite(int32_t i) {
  EventRecord& r = Ev(i);
  if (r.kind != kKindSprite || r.cNowSt != kStateRunning || r.dLayer != kScreenSpaceLayer) return;
  if (Draw3DOn) {
    minFilterMode = 1;
    magFilterMode = 1;
    vo4D::SetTextureFilter(1, 1);
  }
  // The draw types read dXdwpos and dYdwpos, so these must be set from the new position before the
  // call below.
  r.dXdwpos = DrawPosition(r.cXnpos);
  r.dYdwpos = DrawPosition(r.cYnpos);
  if (r.dDrawFn >= 0 && r.dDrawFn < kDrawTypeCount) DrawTypeTable[r.dDrawFn](i);
}

// Evaluated on every turn of the main loop, so a change a handler makes to passCount takes effect
// at once.
int64_t PassBound() { return std::min<int64_t>(EventHeader.passCount, EventCount()); }

void RunMainPass() {
  for (int64_t i = 0; i >= 0 && i < PassBound(); i = NextIndex()) {
    CurrentEventIndex = static_cast<int32_t>(i);
    if (!TakesPart(Ev(CurrentEventIndex))) continue;
    RunKindHandler(CurrentEventIndex);
    // The handler may have moved the loop: draw the event it now stands on.
    if (CurrentEventIndex >= 0 && CurrentEventIndex < EventCount()) DrawScreenSpaceSprite(CurrentEventIndex);
  }
}

// Emitters and particle views keep their own motion; paths, data arrays,
// includes and scripts overlay the position fields with their points, elements
// and lines, which the movement record must not overwrite.
bool HasPosition(int32_t kind) {
  switch (kind) {
    case kKindPath:
    case kKindDataArray:
    case kKindInclude:
    case kKindScript:
    case kKindEmitter:
    case kKindParticleView:
      return false;
    default:
      return true;
  }
}

// The difference must be taken before the old position is overwritten: from cXpos 10 to cXnpos 13,
// cXlsadd becomes 3. Handlers and drawing earlier in the frame therefore still see the previous
// movement.
void RecordMovement() {
  for (int32_t i = 0; i < EventCount(); ++i) {
    CurrentEventIndex = i;
    EventRecord& r = Ev(i);
    if (!TakesPart(r) || !HasPosition(r.kind)) continue;
    r.cXlsadd = r.cXnpos - r.cXpos;
    r.cYlsadd = r.cYnpos - r.cYpos;
    r.cXpos = r.cXnpos;
    r.cYpos = r.cYnpos;
    r.cZpos = r.cZnpos;
  }
}

}  // namespace

// Makes a later truncation round negative positions down: -0.5 becomes -1.499 and lands on -1,
// while -3 becomes -3.999 and stays on -3.
float DrawPosition(float v) { return v < 0.0f ? static_cast<float>(static_cast<double>(v) - 0.999) : v; }

void SetEventKindTable() {
  // Filling first gives kinds without a handler a callable entry.
  std::fill(std::begin(EventKindTable), std::end(EventKindTable), static_cast<EventHandler>(DoNothing));
  EventKindTable[kKindSprite] = RunEventMoveType;
  EventKindTable[kKindLayer] = UpdateLayer;
  EventKindTable[kKindMapLayer] = UpdateMapLayer;
  EventKindTable[kKindDepthSortedLayer] = UpdateDepthSortedLayer;
  EventKindTable[kKindYSortedLayer] = UpdateYSortedLayer;
}

void SetMoveTypeTable() {
  std::fill(std::begin(MoveTypeTable), std::end(MoveTypeTable), static_cast<EventHandler>(DoNothing));
  MoveTypeTable[0] = MovePathOnly;
  MoveTypeTable[2] = MoveFollowMouse;
  MoveTypeTable[6] = MoveAnimateOnce;
  MoveTypeTable[8] = MoveAnimateLoop;
  MoveTypeTable[10] = MoveAttached;
  // 4, 5, 7, 9 and 11 are the paused forms of 1, 3, 6, 8 and 0.
}

void UpdateEvents() {
  // Runs even when there is no event table.
  BeginScriptFrame();
  if (!EventTableExists()) return;
  RunLayerRange();
  DecideFrameSkip();
  RunMainPass();
  RecordMovement();
}

void RunEventMoveType(int32_t e) {
  const EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  const int32_t type = r->moveType;
  if (type >= 0 && type < kMoveTypeCount) MoveTypeTable[type](e);
}

// Clears only the fields listed; cXnpos, cYnpos, kind and cNowSt, among others, keep their values.
// A celsPerRow of 0 makes the number draw types return before they divide by it.
void ResetSpareEvent() {
  if (!EventTableExists()) return;
  EventRecord& r = SpareEvent();
  r.trailAngle = 0;
  r.trailZoom = r.trailSXsiz = r.trailSYsiz = 0.0f;
  r.cDataCp = 0;
  r.lastAnim = 0;
  r.cZpos = r.cZnpos = 0.0f;
  r.dSXsiz = r.dSYsiz = 0.0f;
  r.initZ = 0;
  r.sortNext = 0;
  r.dLayer = 0;
  r.baseSrcX1 = r.baseSrcX2 = 0;
  r.animEvent = 0;
  r.cNowAnm = 0;
  r.cNowFrm = 0;
  r.cAnimSp = 0;
  r.dAngle = 0;
  r.dDwType = 0;
  r.dFallSp = 0;
  r.dWaveWt = r.dWaveSz = r.dWaveSp = r.dWaveMd = 0;
  r.dGapSz = 0;
  r.dBlend = 0;
  r.dZoom = 0.0f;
  r.dDrawFn = 0;
  r.dBMPID = 0;
  r.celsPerRow = r.celWidth = r.celHeight = 0;
  r.moveType = 0;
  r.cZadd = 0.0f;
  r.cAnmCnt = 0;
  r.cCentX = r.cCentY = 0;
  r.dDrawX1 = r.dDrawX2 = 0;
  r.dXdwpos = r.dYdwpos = 0.0f;
}

