/*
 * Runs lifecycle commands against a table of event records and checks which events they spawn,
 * stop, start, erase, pause or resume. A test prepares records through E(i), calls Run with the
 * command slot, the index of the calling event and the command's arguments, then reads the records
 * back. Results show up in the target's state and fields, and for the searching and view commands
 * in the caller's cRetVal. Records live in a table shared by the calls of a test, so later steps
 * often build on the state that earlier ones left. Index kEvents is a spare record behind the
 * regular events 0 to kEvents - 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "script/commands/command_fixture.h"
#include "script/commands/lifecycle_commands.h"
#include "system/script_work.h"

namespace {

class LifecycleCommands : public CommandFixture {
 protected:
  // Sets just the kind and the state. A record used earlier in the same test keeps its other
  // fields, so clear it with EventRecord{} first where old values would matter.
  static void MakeSprite(int32_t i, int32_t state) {
    E(i).kind = kKindSprite;
    E(i).cNowSt = state;
  }
  // Both ends are inclusive and the result is in ascending order, whatever order a command
  // searched in. The kind is ignored, so a wrongly started layer shows up as well.
  static std::vector<int32_t> Running(int32_t first, int32_t last) {
    std::vector<int32_t> out;
    for (int32_t i = first; i <= last; ++i)
      if (E(i).cNowSt == kStateRunning) out.push_back(i);
    return out;
  }
  // The field is addressed by a byte offset into the record, so it is copied out with memcpy;
  // reading through a cast pointer could break alignment and aliasing rules.
  static int32_t EmitterInitialised(const EventRecord& r) {
    int32_t v;
    std::memcpy(&v, RecordBytes(r) + kEmitterInitialisedOffset, sizeof v);
    return v;
  }
};

// The walk charges every event it looks at, up to the last one taken, and
// each one taken.
TEST_F(LifecycleCommands, SpawnTakesStoppedSpritesInSearchOrder) {
  // The setup below leaves 11, 13, 15 and 19 as candidates in 10..19. Forward with a maximum of 3,
  // the walk looks at 10 to 15 and stops, 6 visits; in reverse it goes from 19 down to 13, 7
  // visits. Without a limit all 10 are visited.
  struct Case {
    int32_t slot, maxCount;
    std::vector<int32_t> spawned;
    int64_t visited;
  } cases[] = {
      {kOpSpawnEvents, 3, {11, 13, 15}, 6},
      {kOpSpawnEventsReverse, 3, {13, 15, 19}, 7},
      {kOpSpawnEvents, 0, {11, 13, 15, 19}, 10},  // 0: every candidate
      {kOpSpawnEventsReverse, -1, {11, 13, 15, 19}, 10},
      {kOpSpawnChildEvents, 2, {11, 13}, 4},
      {kOpSpawnChildEventsReverse, 1, {19}, 1},
  };
  for (const Case& c : cases) {
    // The bound is inclusive so that the spare record is cleared too.
    for (int32_t i = 0; i <= kEvents; ++i) E(i) = EventRecord{};
    for (int32_t i = 10; i <= 19; ++i) MakeSprite(i, i % 2 ? kStateStopped : kStateErased);
    E(12).cNowSt = kStateRunning;  // already running, not a candidate
    E(17).kind = kKindLayer;       // not a sprite
    E(17).cNowSt = kStateStopped;
    MakeSprite(20, kStateStopped);  // outside the range
    std::vector<int32_t> expected = c.spawned;
    // Event 12 was running beforehand and must still be running. It goes in at its sorted place
    // because Running reports ascending indices.
    expected.insert(std::lower_bound(expected.begin(), expected.end(), 12), 12);
    // Refills the work budget, so that the difference taken below is the cost of this single
    // command.
    BeginScriptFrame();
    Run(c.slot, 40, 10, 19, c.maxCount);
    // Scans the whole table rather than 10..19, so a start of event 20, just past the range, would
    // fail here.
    EXPECT_EQ(Running(0, kEvents - 1), expected) << c.slot << " max " << c.maxCount;
    const int64_t taken = static_cast<int64_t>(c.spawned.size());
    EXPECT_EQ(kScriptWorkPerFrame - ScriptWorkLeft, c.visited * kWorkPerEventVisited + taken * kWorkPerEventTaken)
        << c.slot << " max " << c.maxCount;
    // A spawned event records the index of the event that spawned it.
    for (int32_t i : c.spawned) EXPECT_EQ(E(i).cActEvt, 40) << c.slot;
  }
}

TEST_F(LifecycleCommands, SpawnModesPlaceAtTheCaller) {
  EventRecord& caller = E(40);
  caller.cXnpos = 10.75f;
  caller.cYnpos = -3.5f;
  caller.cZnpos = 2.25f;
  caller.cXadd = 1;
  caller.cYadd = 2;
  caller.cZadd = 3;
  caller.cCentX = 8;
  caller.cCentY = 6;
  // Modes 1 and 2 copy the position, 3 and 4 align the centres, and the even ones also copy the
  // velocity. In mode 3, x becomes 10.75 + 8 - 2 = 16.75 and y becomes -3.5 + 6 - 2 = 0.5. The
  // integer start position truncates the caller's coordinate before the centres are added: -3 + 6
  // - 2 = 1, where truncating 0.5 would give 0.
  struct Case {
    int32_t slot, mode;
    int32_t initX, initY, initZ;
    float x, y, z, vx, vz;
  } cases[] = {
      {kOpSpawnEvents, 1, 10, -3, 2, 10.75f, -3.5f, 2.25f, 0, 0},
      {kOpSpawnEvents, 2, 10, -3, 2, 10.75f, -3.5f, 2.25f, 1, 3},
      {kOpSpawnEvents, 3, 16, 1, 2, 16.75f, 0.5f, 2.25f, 0, 0},  // centres aligned (target centre 2, 2)
      {kOpSpawnEvents, 4, 16, 1, 2, 16.75f, 0.5f, 2.25f, 1, 3},
      {kOpSpawnEvents, 0, 77, 77, 77, 9, 9, 9, 0, 0},  // no placement
      {kOpSpawnEvents, 5, 77, 77, 77, 9, 9, 9, 0, 0},
      {kOpSpawnUnparentedEvents, 2, 10, -3, 77, 10.75f, -3.5f, 77, 1, 0},  // x and y only: z from the reset
  };
  for (const Case& c : cases) {
    EventRecord& r = E(5);
    r = EventRecord{};
    MakeSprite(5, kStateStopped);
    // The start position (77) and the current position (9) differ, so the expectations can tell an
    // untouched field from one reset to the start position.
    r.cInitX = r.cInitY = r.initZ = 77;
    r.cXnpos = r.cYnpos = r.cZnpos = 9;
    r.cCentX = r.cCentY = 2;
    Run(c.slot, 40, 5, 5, 1, c.mode);
    EXPECT_EQ(r.cNowSt, kStateRunning);
    EXPECT_EQ(r.cInitX, c.initX) << c.mode;
    EXPECT_EQ(r.cInitY, c.initY) << c.mode;
    EXPECT_EQ(r.initZ, c.initZ) << c.mode;
    EXPECT_EQ(r.cXnpos, c.x) << c.mode;
    EXPECT_EQ(r.cYnpos, c.y) << c.mode;
    EXPECT_EQ(r.cZnpos, c.z) << c.mode;
    EXPECT_EQ(r.cXadd, c.vx) << c.mode;
    EXPECT_EQ(r.cZadd, c.vz) << c.mode;
    // Placement also has to move the previous position along, otherwise the new event would seem
    // to have travelled from its old place within one frame.
    if (c.mode >= 1 && c.mode <= 4) {
      EXPECT_EQ(r.cXpos, r.cXnpos);
      EXPECT_EQ(r.cYpos, r.cYnpos);
    }
  }
  // The unparented form skips children.
  MakeSprite(6, kStateStopped);
  // Any non-zero cParent makes the event a child; the value is an offset to the parent, not an
  // index.
  E(6).cParent = 3;
  Run(kOpSpawnUnparentedEvents, 40, 6, 6, 0, 1);
  EXPECT_EQ(E(6).cNowSt, kStateStopped);
}

TEST_F(LifecycleCommands, SpawnedChildrenPointBackAtTheCaller) {
  MakeSprite(45, kStateStopped);
  Run(kOpSpawnChildEvents, 40, 41, 50, 0);
  // The link is relative, caller minus child: 40 - 45 = -5. For event 3 below it is 40 - 3 = 37.
  EXPECT_EQ(E(45).cParent, -5);
  EXPECT_EQ(E(45).cNowSt, kStateRunning);
  EXPECT_EQ(E(45).cActEvt, 40);
  MakeSprite(3, kStateStopped);
  Run(kOpSpawnChildEventsReverse, 40, 0, 10, 0);
  EXPECT_EQ(E(3).cParent, 37);
}

TEST_F(LifecycleCommands, SpawnAtOffsetAndFanWithoutVariablesSpawnAtTheCaller) {
  E(40).cXnpos = 4.5f;
  E(40).cYnpos = 1.5f;
  for (int32_t i = 20; i < 25; ++i) MakeSprite(i, kStateStopped);
  Run(kOpSpawnEventsAtOffset, 40, 20, 24, 2, 0);
  EXPECT_EQ(Running(20, 24), (std::vector<int32_t>{20, 21}));
  EXPECT_EQ(E(21).cXnpos, 4.5f);
  // The start position is an integer, so 4.5 is cut to 4.
  EXPECT_EQ(E(21).cInitX, 4);
  Run(kOpSpawnEventsAtOffsetReverse, 40, 20, 24, 1, 0);
  // The reverse form searches from 24 downwards, hence 24 joins 20 and 21 instead of 22.
  EXPECT_EQ(Running(20, 24), (std::vector<int32_t>{20, 21, 24}));
  // A fan count of 0 or less spawns one event.
  Run(kOpSpawnEventsInFan, 40, 20, 24, 0, 0);
  // Events 20 and 21 already run, so the forward search takes 22.
  EXPECT_EQ(Running(20, 24), (std::vector<int32_t>{20, 21, 22, 24}));
  EXPECT_EQ(E(22).cMAngle, 0);
  EXPECT_EQ(E(22).cMSpeed, 0.0f);
}

TEST_F(LifecycleCommands, RangesFromArgumentsAreClippedToTheTable) {
  MakeSprite(0, kStateStopped);
  MakeSprite(kEvents - 1, kStateStopped);
  E(kEvents).kind = kKindSprite;  // the spare is never taken
  E(kEvents).cNowSt = kStateStopped;
  const int32_t slots[] = {
      kOpSpawnEvents, kOpSpawnEventsReverse, kOpSpawnUnparentedEvents, kOpSpawnChildEvents, kOpSpawnChildEventsReverse,
      kOpSpawnEventsAtOffset, kOpSpawnEventsAtOffsetReverse, kOpSpawnEventsInFan};
  // None of these three ranges holds a regular event: the first is reversed, the second starts at
  // the spare record, the third ends before 0. The count of 0 sets no limit, so an unclipped walk
  // would be free to take whatever it met.
  for (int32_t slot : slots) {
    Run(slot, 3, INT32_MAX, INT32_MIN, 0, 1);  // empty
    Run(slot, 3, kEvents, INT32_MAX, 0, 1);
    Run(slot, 3, INT32_MIN, -1, 0, 1);
  }
  EXPECT_EQ(E(0).cNowSt, kStateStopped);
  Run(kOpSpawnEvents, 3, INT32_MIN, INT32_MAX, 0, 1);
  EXPECT_EQ(Running(0, kEvents - 1), (std::vector<int32_t>{0, kEvents - 1}));
  EXPECT_EQ(E(kEvents).cNowSt, kStateStopped);
  Run(kOpStopEvents, 3, INT32_MIN, INT32_MAX, 1, 1);  // stops the first only
  EXPECT_EQ(Running(0, kEvents - 1), (std::vector<int32_t>{kEvents - 1}));
  EXPECT_EQ(E(0).cScrCnt, 0);
  Run(kOpFindStoppedEvent, 3, INT32_MIN, INT32_MAX);
  EXPECT_EQ(E(3).cRetVal, 0);  // event 0 is found, and 0 is also "none"
  MakeSprite(9, kStateErased);
  Run(kOpFindErasedEvent, 3, -5, 100);
  EXPECT_EQ(E(3).cRetVal, 9);
  // The search starts behind event 9 and finds nothing, which must overwrite the 9 from the
  // previous search with 0.
  Run(kOpFindErasedEvent, 3, 10, 100);
  EXPECT_EQ(E(3).cRetVal, 0);
}

TEST_F(LifecycleCommands, EraseStopAndStartActOnTheTargetOrOnSelf) {
  for (int32_t i : {3, 7}) {
    MakeSprite(i, kStateRunning);
    E(i).cScrCnt = 5;
  }
  Run(kOpEraseEvent, 3, 0, 0, 0);  // target 0: itself
  EXPECT_EQ(E(3).cNowSt, kStateErased);
  EXPECT_EQ(E(3).cNowFlg, 2);
  // Without the restart argument the script position survives; stopping event 7 with it below sets
  // the position to 0.
  EXPECT_EQ(E(3).cScrCnt, 5);
  Run(kOpStopEvent, 3, 7, 1, 0);  // stop 7 with restart
  EXPECT_EQ(E(7).cNowSt, kStateStopped);
  EXPECT_EQ(E(7).cScrCnt, 0);
  Run(kOpStartEvent, 3, 7, 0, 0);
  EXPECT_EQ(E(7).cNowSt, kStateRunning);
  EXPECT_EQ(E(7).cActEvt, 3);
  // Starting a running event changes nothing.
  Run(kOpStartEvent, 9, 7, 1, 0);
  // Event 9 asked for the start, yet the starter stays 3, although the restart argument was set.
  EXPECT_EQ(E(7).cActEvt, 3);
  // Starting itself does not name itself as the starter.
  E(3).cActEvt = 1;
  // Event 3 was erased at the top of this test, so this also shows that an erased event can be
  // started again.
  Run(kOpStartEvent, 3, 0, 0, 0);
  EXPECT_EQ(E(3).cNowSt, kStateRunning);
  EXPECT_EQ(E(3).cActEvt, 1);

  // The spare record, where particle scripts run, can act on itself.
  EventRecord& spare = E(kEvents);
  spare.kind = kKindSprite;
  spare.cNowSt = kStateRunning;
  Run(kOpStopEvent, kEvents, 0, 0, 0);
  EXPECT_EQ(spare.cNowSt, kStateStopped);
  Run(kOpEraseEvent, kEvents, 0, 0, 0);
  EXPECT_EQ(spare.cNowSt, kStateErased);

  // Targets outside the table do nothing.
  std::vector<EventRecord> before = EventTable;
  for (int32_t t : {-1, kEvents, kEvents + 1, INT32_MIN, INT32_MAX})
    for (int32_t slot : {kOpEraseEvent, kOpStopEvent, kOpStartEvent}) Run(slot, 3, t, 1, 0);
  for (int32_t i = 0; i <= kEvents; ++i) EXPECT_TRUE(SameBytes(E(i), before[static_cast<size_t>(i)])) << i;
}

TEST_F(LifecycleCommands, RestartFlagsReachEmittersThroughTheirInitialisedField) {
  const int32_t one = 1;
  // Gives events 4 and 6 the emitter kind and 5 the particle view kind, with the field set to 1 in
  // each; a restart must bring it to 0 for both kinds.
  for (int32_t i : {4, 5, 6}) {
    E(i).kind = i == 5 ? kKindParticleView : kKindEmitter;
    E(i).cNowSt = i == 6 ? kStateStopped : kStateRunning;
    std::memcpy(RecordBytes(E(i)) + kEmitterInitialisedOffset, &one, sizeof one);
  }
  Run(kOpEraseEvent, 3, 4, 0, 0);  // no restart
  EXPECT_EQ(EmitterInitialised(E(4)), 1);
  Run(kOpEraseEvent, 3, 5, 1, 0);
  EXPECT_EQ(EmitterInitialised(E(5)), 0);
  EXPECT_EQ(E(5).cNowFlg, 0);  // only move-type kinds get the erase flag
  Run(kOpStartEvent, 3, 6, 1, 0);
  EXPECT_EQ(E(6).cNowSt, kStateRunning);
  EXPECT_EQ(EmitterInitialised(E(6)), 0);
}

TEST_F(LifecycleCommands, PauseAndResumeSwapMoveTypesAndEmitterKinds) {
  // Pausing maps move types 0, 1, 3, 6 and 8 to 11, 4, 5, 7 and 9, and resuming maps them back.
  // Types 2 and 10 have no paused partner and stay as they are, as does the move type of a script
  // event.
  struct Case {
    int32_t kind, moveType, paused;
  } cases[] = {
      {kKindSprite, 0, 11}, {kKindSprite, 1, 4}, {kKindSprite, 3, 5}, {kKindSprite, 6, 7},
      {kKindSprite, 8, 9},  {kKindSprite, 2, 2}, {kKindSprite, 10, 10}, {kKindLayer, 1, 4},
      {kKindYSortedLayer, 8, 9}, {kKindScript, 1, 1},
  };
  for (const Case& c : cases) {
    E(5).kind = c.kind;
    E(5).cNowSt = kStateStopped;
    E(5).moveType = c.moveType;
    Run(kOpPauseEventOrAll, 3, 5);
    EXPECT_EQ(E(5).moveType, c.paused) << c.kind << "/" << c.moveType;
    Run(kOpResumeEventOrAll, 3, 5);
    EXPECT_EQ(E(5).moveType, c.moveType) << c.kind << "/" << c.moveType;
  }
  // Resuming an unpaused type changes nothing; erased events are left alone.
  E(5).kind = kKindSprite;
  E(5).moveType = 1;
  Run(kOpResumeEventOrAll, 3, 5);
  EXPECT_EQ(E(5).moveType, 1);
  E(5).cNowSt = kStateErased;
  Run(kOpPauseEventOrAll, 3, 5);
  EXPECT_EQ(E(5).moveType, 1);

  // Target 0: every event but the caller; emitters turn into views.
  for (int32_t i = 0; i < kEvents; ++i) {
    E(i) = EventRecord{};
    MakeSprite(i, kStateRunning);
  }
  E(9).kind = kKindEmitter;
  Run(kOpPauseEventOrAll, 3, 0);
  // The caller is left out, so a script can pause everything else and still go on itself.
  EXPECT_EQ(E(3).moveType, 0);
  EXPECT_EQ(E(0).moveType, 11);
  EXPECT_EQ(E(kEvents - 1).moveType, 11);
  EXPECT_EQ(E(9).kind, kKindParticleView);
  Run(kOpResumeEvents, 3, 0, 5);  // resume 0..5
  EXPECT_EQ(E(5).moveType, 0);
  // The range 0..5 includes both ends, so event 6 is the first to stay paused.
  EXPECT_EQ(E(6).moveType, 11);
  Run(kOpResumeEventOrAll, 3, 0);
  EXPECT_EQ(E(9).kind, kKindEmitter);
  Run(kOpPauseEvents, 3, INT32_MIN, INT32_MAX);
  EXPECT_EQ(E(3).moveType, 0);
  EXPECT_EQ(E(kEvents - 1).moveType, 11);
  Run(kOpPauseEventOrAll, 3, INT32_MIN);  // a target outside the table does nothing
}

TEST_F(LifecycleCommands, ActivateInViewTestsStrictlyInsideTheScrolledView) {
  EventTrailer.viewClip[2] = 320;
  EventTrailer.viewClip[3] = 240;
  E(1).cXnpos = 100;  // view event, scrolled by (100, 0)
  // With the view scrolled by 100 it spans x 100..420 and y 0..240. Cel size 16 and margin 4 widen
  // the left border to 100 - 16 - 4 = 80, and x = 80 itself is not inside. Mask bits are 2 for
  // right, 4 for below and 8 for left, while 0 accepts any side. Action 1 erases; 2 and 3 stop.
  struct Case {
    float x, y;
    int32_t state, action, mask;
    int32_t retVal, stateAfter;
  } cases[] = {
      {200, 100, 300, 0, 0, 1, 400},
      {100 - 16 - 4, 100, 300, 0, 0, 0, 300},  // exactly on the left border: outside
      {100 - 16 - 4, 100, 400, 1, 0, 0, 400},  // on the border, but on no side
      {10, 100, 400, 1, 0, 0, 100},            // left: erased
      {10, 100, 400, 2, 8, 0, 300},
      {10, 100, 400, 2, 2, 0, 400},            // left is not in the mask
      {500, 100, 400, 3, 2, 0, 300},
      {500, 100, 300, 1, 0, 0, 300},           // not running: no action
      {200, 300, 400, 1, 4, 0, 100},           // below
  };
  for (const Case& c : cases) {
    EventRecord& r = E(3);
    MakeSprite(3, c.state);
    r.celWidth = 16;
    r.celHeight = 16;
    r.cXnpos = c.x;
    r.cYnpos = c.y;
    Run(kOpActivateInView, 3, 1, 4, c.action, c.mask);
    EXPECT_EQ(r.cRetVal, c.retVal) << c.x << "," << c.y;
    EXPECT_EQ(r.cNowSt, c.stateAfter) << c.x << "," << c.y;
  }
  // Stop when outside on a masked side.
  E(3).cNowSt = kStateRunning;
  E(3).cXnpos = 500;
  // At x 500 the sprite is outside on the right, but mask 8 asks for the left, so it keeps
  // running.
  Run(kOpStopOutOfView, 3, 1, 0, 0, 8);
  EXPECT_EQ(E(3).cRetVal, 0);
  EXPECT_EQ(E(3).cNowSt, kStateRunning);
  Run(kOpStopOutOfView, 3, 1, 1, 0, 0);
  EXPECT_EQ(E(3).cRetVal, 1);
  EXPECT_EQ(E(3).cNowSt, kStateStopped);
  EXPECT_EQ(E(3).cXnpos, 0.0f);  // reset to its initial position
  // The stop moved the sprite to 0, so it is put back at 500: outside the view clip but inside the
  // larger rectangle set next. The result of 1 can then come only from the layer's rectangle.
  E(3).cXnpos = 500;
  // A layer's clip rectangle replaces the view clip.
  E(1).dDwType = 1;
  E(1).dDrawX2 = 1000;
  E(1).dDrawY2 = 1000;
  Run(kOpActivateInView, 3, 1, 0, 0, 0);
  EXPECT_EQ(E(3).cRetVal, 1);
  // A marker value: with an invalid view event both commands must leave cRetVal unwritten, instead
  // of reporting 0.
  E(3).cRetVal = 7;
  Run(kOpActivateInView, 3, kEvents, 0, 1, 0);  // no such view event
  Run(kOpStopOutOfView, 3, -1, 0, 1, 0);
  EXPECT_EQ(E(3).cRetVal, 7);
}

TEST_F(LifecycleCommands, ParentStateCommandsFollowTheRelativeParent) {
  MakeSprite(10, kStateStopped);
  E(10).cNowFrm = 3;
  MakeSprite(12, kStateRunning);
  // The parent is found by adding the offset to the event's own index: 12 - 2 = 10.
  E(12).cParent = -2;
  E(12).attachFrame = 3;
  Run(kOpShowOnParentFrame, 12);
  EXPECT_EQ(E(12).cNowSt, kStateStopped);  // the parent does not run
  E(10).cNowSt = kStateRunning;
  Run(kOpShowOnParentFrame, 12);
  EXPECT_EQ(E(12).cNowSt, kStateRunning);
  // The parent still runs, but its frame 4 no longer equals attachFrame 3, and this alone stops
  // the child.
  E(10).cNowFrm = 4;
  Run(kOpShowOnParentFrame, 12);
  EXPECT_EQ(E(12).cNowSt, kStateStopped);
  E(10).cNowSt = kStateErased;
  Run(kOpCopyParentState, 12);
  EXPECT_EQ(E(12).cNowSt, kStateErased);
  // No parent, or one outside the table: nothing changes.
  for (int32_t parent : {0, -13, kEvents - 12, INT32_MIN, INT32_MAX}) {
    E(12).cParent = parent;
    E(12).cNowSt = kStateRunning;
    Run(kOpCopyParentState, 12);
    Run(kOpShowOnParentFrame, 12);
    EXPECT_EQ(E(12).cNowSt, kStateRunning) << parent;
  }
}

TEST_F(LifecycleCommands, EverySlotOfTheFamilyIsFilled) {
  const int32_t slots[] = {
      kOpEraseEvent, kOpStopEvent, kOpStartEvent, kOpResetEvent, kOpFindErasedEvent, kOpFindStoppedEvent,
      kOpSpawnEvents, kOpSpawnEventsAtOffset, kOpPauseEventOrAll, kOpResumeEventOrAll, kOpStopEvents,
      kOpSpawnEventsReverse, kOpSpawnEventsAtOffsetReverse, kOpSpawnEventsInFan, kOpSpawnUnparentedEvents,
      kOpActivateInView, kOpStopOutOfView, kOpSpawnChildEvents, kOpSpawnChildEventsReverse, kOpCopyParentState,
      kOpShowOnParentFrame, kOpPauseEvents, kOpResumeEvents};
  // A slot counts as filled when its entry differs from the one for kOpDoNothing. A new command of
  // this family has to be added to the list by hand.
  for (int32_t s : slots) EXPECT_NE(CommandTable[s], CommandTable[kOpDoNothing]) << s;
}

}  // namespace
