/*
 * Runs UpdateEvents over small hand-made event tables and checks which handlers and draws it
 * calls, in what order, and what it writes back. Recording functions are put into the handler
 * tables, so a pass leaves a list of event numbers that each test compares with the order it
 * expects. The pass goes over the layer range first and then over the main range, and a
 * screen-space sprite is drawn after its own handler has run. A fake clock decides whether a frame
 * counts as late. The fixture has to reset the runtime before the recording entry is installed.
 */
#include "events/event_pass.h"

#include <vector>

#include "common/do_nothing.h"
#include "events/layers.h"
#include "events/move_types.h"
#include "event_fixture.h"
#include "particles/particle_handlers.h"
#include "script/vm/script_runner.h"
#include "support/fake_clock.h"
#include "system/frame_late.h"

namespace {

// What the recording handlers saw.
struct Seen {
  int32_t e;
  float x, y;
};
// Kept at namespace scope because the table entries are plain functions with no fixture to write
// to. Tests that run several cases clear them before each one.
std::vector<Seen> drawn;
std::vector<int32_t> handled;

// Takes the draw position as it stands at the moment of the call, so a test sees the adjusted
// dXdwpos and dYdwpos and not cXnpos and cYnpos.
void RecordDraw(int32_t e) { drawn.push_back({e, Ev(e).dXdwpos, Ev(e).dYdwpos}); }
void RecordHandled(int32_t e) { handled.push_back(e); }

constexpr int32_t kRecordingDrawType = 5;
// An inert kind whose handler the tests replace.
constexpr int32_t kTestKind = 2;

EventHandler Entry(void (*f)(int32_t)) { return f; }

}  // namespace

class EventPassTest : public EventRuntimeTest {
 protected:
  // The base reset comes first so that it cannot undo the recording entry. The clock reads are
  // counted last, which keeps the IsFrameLate call made here out of LateChecks.
  void SetUp() override {
    EventRuntimeTest::SetUp();
    drawn.clear();
    handled.clear();
    DrawTypeTable[kRecordingDrawType] = RecordDraw;
    IsFrameLate();  // the late test measures from here
    clockReads_ = FakeClock::Reads();
  }

  // The late tests asked since SetUp: each reads the clock once, and nothing
  // else of the pass reads it.
  uint32_t LateChecks() const { return FakeClock::Reads() - clockReads_; }
  // The next late test sees a late frame: more than 18 ms (sRfMode 1) since the last.
  static void MakeLate() { FakeClock::Advance(19); }

  // Needs a table from MakeTable that holds event e. Sprite sets dLayer to -1, which makes the
  // pass itself draw the event; a test that wants no draw changes one field afterwards.
  static EventRecord& DrawnSprite(int32_t e, int32_t moveType = 11) {
    EventRecord& r = Sprite(e, moveType);
    r.dDrawFn = kRecordingDrawType;
    return r;
  }

  // Keeps call order and repeats, so a comparison also catches an event drawn twice or out of
  // turn.
  static std::vector<int32_t> DrawnEvents() {
    std::vector<int32_t> v;
    for (const Seen& s : drawn) v.push_back(s.e);
    return v;
  }

  // Built with the fixture object, before SetUp runs, so the first IsFrameLate call already reads
  // the fake time.
  ScopedFakeClock clock_{1000};
  uint32_t clockReads_ = 0;
};

TEST_F(EventPassTest, TablesHoldTheHandlersOfEveryKindAndMoveType) {
  const EventHandler none = Entry(DoNothing);
  for (int32_t k = 0; k < kEventKindCount; ++k) {
    EventHandler expected = none;
    switch (k) {
      case 1: expected = RunEventMoveType; break;
      case 11: expected = UpdateLayer; break;
      case 12: expected = UpdateMapLayer; break;
      case 13: expected = UpdateDepthSortedLayer; break;
      case 14: expected = UpdateYSortedLayer; break;
      case 15: expected = UpdateEmitter; break;
      case 16: expected = DrawParticleView; break;
    }
    EXPECT_EQ(EventKindTable[k], expected) << "kind " << k;
  }
  // Indexed by move type: 6 animates once, 8 loops and 10 is attached. Types 4 and 11 are inert,
  // which is why other tests replace 4 with their own handler and use 11 for sprites that must
  // stay put.
  const EventHandler moves[kMoveTypeCount] = {MovePathOnly, MoveScripted, MoveFollowMouse, MoveScriptOnly,
                                              none, none, MoveAnimateOnce, none,
                                              MoveAnimateLoop, none, MoveAttached, none};
  for (int32_t t = 0; t < kMoveTypeCount; ++t) EXPECT_EQ(MoveTypeTable[t], moves[t]) << "move type " << t;
  // The 3D draw types and type 40 draw nothing while 3D drawing is off.
  for (int32_t t : {35, 36, 40, 41, 42, 43, 44, 45, 46, 47, 48}) {
    if (t != kRecordingDrawType) {
      EXPECT_EQ(DrawTypeTable[t], none) << "draw type " << t;
    }
  }
}

// A coordinate strictly below 0 is lowered by 0.999, so that cutting off the fraction later rounds
// down instead of towards zero: -3.5 becomes -4.499 and cuts to -4, and -0.25 becomes -1.249 and
// cuts to -1. Zero, negative zero and positive values pass unchanged.
TEST_F(EventPassTest, ScreenSpaceSpriteIsDrawnAtItsPositionTruncatingDownward) {
  struct Case {
    float x, y;
    float drawX, drawY;
  } cases[] = {
      {-3.5f, 3.5f, -4.499f, 3.5f},
      {0.0f, -0.25f, 0.0f, -1.249f},
      {-0.0f, 12.0f, -0.0f, 12.0f},  // not strictly below 0
  };
  for (const Case& c : cases) {
    drawn.clear();
    MakeTable(1);
    EventRecord& r = DrawnSprite(0);
    r.cXnpos = c.x;
    r.cYnpos = c.y;
    UpdateEvents();
    // Stops the test here if nothing was drawn, since the next lines read drawn[0].
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].x, c.drawX) << c.x;
    EXPECT_FLOAT_EQ(drawn[0].y, c.drawY) << c.y;
    EXPECT_EQ(r.cXnpos, c.x);  // the position itself is not changed
  }
}

// Event 0 meets every condition, and each other event breaks just one of them: state, layer, kind
// or draw type. kDrawTypeCount and -1 are the nearest values outside the table at either end.
TEST_F(EventPassTest, OnlyRunningScreenSpaceSpritesWithADrawTypeAreDrawn) {
  MakeTable(7);
  DrawnSprite(0);
  DrawnSprite(1).cNowSt = kStateStopped;
  DrawnSprite(2).dLayer = 0;  // drawn by its layer
  DrawnSprite(3).kind = kKindDataArray;
  DrawnSprite(4).dDrawFn = kDrawTypeCount;  // no such draw type
  DrawnSprite(5).dDrawFn = -1;
  DrawnSprite(6).cNowSt = kStateErased;
  UpdateEvents();
  EXPECT_EQ(DrawnEvents(), std::vector<int32_t>({0}));
}

TEST_F(EventPassTest, HandlerThatStopsItsEventPreventsTheDraw) {
  MakeTable(2);
  // The handler changes the state during the pass, so the draw must test cNowSt after the handler
  // returns and not rely on a value read earlier.
  MoveTypeTable[4] = [](int32_t e) { Ev(e).cNowSt = kStateStopped; };
  DrawnSprite(0, 4);
  DrawnSprite(1);
  UpdateEvents();
  EXPECT_EQ(DrawnEvents(), std::vector<int32_t>({1}));
  EXPECT_EQ(Ev(0).cNowSt, kStateStopped);
}

TEST_F(EventPassTest, HalfFrameFlagAlternatesUnlessTheFrameIsSkipped) {
  MakeTable(1);
  DrawnSprite(0);
  int32_t flags[4];
  for (int32_t& f : flags) {
    UpdateEvents();
    f = dHalfAB;
  }
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[2], 1);
  EXPECT_EQ(flags[3], 0);
  EXPECT_EQ(LateChecks(), 0u);  // frame skip off: the late test is not even asked
  EXPECT_EQ(skipDraw, 0);
  dHalfAB = 5;  // any non-zero value becomes 0
  UpdateEvents();
  EXPECT_EQ(dHalfAB, 0);

  FrameSkipOn = 1;
  // The last late test was in SetUp and the clock has stood still since, so these 19 ms are the
  // whole interval measured.
  MakeLate();
  drawn.clear();
  UpdateEvents();
  EXPECT_EQ(skipDraw, 1);
  // The flag was already 0, so a skipped frame that still flipped it would show 1 here.
  EXPECT_EQ(dHalfAB, 0);
  EXPECT_EQ(LateChecks(), 1u);
  EXPECT_EQ(drawn.size(), 1u);  // screen-space sprites are drawn all the same

  // The late test in the previous pass restarted the measurement, so 0 ms have gone by and the
  // flag flips again.
  UpdateEvents();  // no time has passed: on time
  EXPECT_EQ(skipDraw, 0);
  EXPECT_EQ(dHalfAB, 1);
}

TEST_F(EventPassTest, ThreeDDrawResetsTheTextureFilters) {
  MakeTable(1);
  DrawnSprite(0);
  minFilterMode = magFilterMode = 2;
  UpdateEvents();
  EXPECT_EQ(minFilterMode, 2);  // 3D off: untouched
  Draw3DOn = true;
  UpdateEvents();
  EXPECT_EQ(minFilterMode, 1);
  EXPECT_EQ(magFilterMode, 1);
}

TEST_F(EventPassTest, MovementIsRecordedForSpritesAndLayersButNotForOverlaysEmittersAndViews) {
  struct Setup {
    int32_t kind, state;
    bool recorded;
  } setups[] = {
      {kKindSprite, kStateRunning, true},
      {kKindLayer, kStateStopped, true},
      {kKindEmitter, kStateRunning, false},
      {kKindParticleView, kStateRunning, false},
      {kKindSprite, kStateErased, false},
      // Their points, elements and lines lie where a sprite keeps its position.
      {kKindPath, kStateStopped, false},
      {kKindDataArray, kStateStopped, false},
      {kKindScript, kStateRunning, false},
  };
  constexpr int32_t n = 8;
  MakeTable(n);
  for (int32_t e = 0; e < n; ++e) {
    EventRecord& r = Ev(e);
    r.kind = setups[e].kind;
    r.cNowSt = setups[e].state;
    r.moveType = 11;
    r.dLayer = 5;
    r.cXpos = 10;
    r.cXnpos = 13.25f;
    r.cYpos = -1;
    r.cYnpos = -4;
    r.cZnpos = 7;
    // 99 marks the fields as untouched. A recorded event gets new minus old instead: 13.25 - 10 =
    // 3.25 and -4 - (-1) = -3.
    r.cXlsadd = r.cYlsadd = 99;
  }
  UpdateEvents();
  for (int32_t e = 0; e < n; ++e) {
    const EventRecord& r = Ev(e);
    if (setups[e].recorded) {
      EXPECT_EQ(r.cXlsadd, 3.25f) << e;
      EXPECT_EQ(r.cYlsadd, -3.0f) << e;
      EXPECT_EQ(r.cXpos, 13.25f) << e;
      EXPECT_EQ(r.cYpos, -4.0f) << e;
      EXPECT_EQ(r.cZpos, 7.0f) << e;
    } else {
      EXPECT_EQ(r.cXlsadd, 99.0f) << e;
      EXPECT_EQ(r.cYlsadd, 99.0f) << e;
      EXPECT_EQ(r.cXpos, 10.0f) << e;
      EXPECT_EQ(r.cZpos, 0.0f) << e;
    }
  }
  // With no further movement the next frame records zero.
  UpdateEvents();
  // The first pass copied cXnpos into cXpos, so the difference is now 0, while the emitter still
  // holds its marker.
  EXPECT_EQ(Ev(0).cXlsadd, 0.0f);
  EXPECT_EQ(Ev(2).cXlsadd, 99.0f);
}

// Each order lists the layer range first, then the main pass. A start of -5 with count 7 covers -5
// to 1, of which 0 and 1 exist. INT32_MAX plus INT32_MAX does not fit in 32 bits, so the end must
// be worked out without wrapping.
TEST_F(EventPassTest, RangesFromTheFileAreClippedToTheTable) {
  struct Case {
    const char* name;
    int32_t layerFirst, layerCount, passCount;
    std::vector<int32_t> order;
  } cases[] = {
      {"layer range inside, pass over all", 1, 1, 3, {1, 0, 1, 2}},
      {"pass count beyond the table", 0, 0, 1000, {0, 1, 2}},
      {"negative layer start", -5, 7, 0, {0, 1}},
      {"layer range beyond the table", 2, 1000, 1, {2, 0}},
      {"layer range wrapping 32 bits", INT32_MAX, INT32_MAX, -4, {}},
      {"negative counts", 1, -3, -1, {}},
  };
  for (const Case& c : cases) {
    handled.clear();
    MakeTable(3);
    EventKindTable[kTestKind] = RecordHandled;
    for (int32_t e = 0; e < 3; ++e) {
      Ev(e).kind = kTestKind;
      // Kind handlers run for stopped events too; only the draw depends on the running state.
      Ev(e).cNowSt = kStateStopped;
    }
    SpareEvent().kind = kTestKind;
    SpareEvent().cNowSt = kStateRunning;  // the spare is never run by the pass
    EventHeader.layerFirst = c.layerFirst;
    EventHeader.layerCount = c.layerCount;
    EventHeader.passCount = c.passCount;
    UpdateEvents();
    EXPECT_EQ(handled, c.order) << c.name;
  }
}

TEST_F(EventPassTest, HandlersMoveTheLoopButNeverOutsideTheTable) {
  struct Case {
    const char* name;
    int32_t moveTo;
    std::vector<int32_t> order;
  } cases[] = {
      {"skips the next event", 2, {0, 1, 3}},
      {"runs an event again", 0, {0, 1, 1, 2, 3}},
      {"below the table ends the pass", -7, {0, 1}},
      {"beyond the table ends the pass", 1000000, {0, 1}},
      {"to the spare ends the pass", 4, {0, 1}},
  };
  for (const Case& c : cases) {
    handled.clear();
    drawn.clear();
    MakeTable(4);
    // Static because the handler must be a lambda without captures to fit the table. Both are set
    // again for each case, and moved is also reset before the main pass.
    static int32_t target;
    static bool moved;
    target = c.moveTo;
    moved = false;
    EventKindTable[kTestKind] = [](int32_t e) {
      handled.push_back(e);
      if (e == 1 && !moved) {
        moved = true;
        // The loop still steps on after the handler returns: a target of 2 continues at 3, and 0
        // continues at 1. The moved flag lets event 1 do this once, otherwise target 0 would
        // repeat forever.
        CurrentEventIndex = target;
      }
    };
    for (int32_t e = 0; e < 4; ++e) {
      Ev(e).kind = kTestKind;
      Ev(e).cNowSt = kStateRunning;
    }
    EventHeader.layerFirst = 0;
    EventHeader.layerCount = 4;
    // An empty main pass leaves only the layer range to fill the list; further down the two are
    // swapped to test the other loop.
    EventHeader.passCount = 0;
    UpdateEvents();
    EXPECT_EQ(handled, c.order) << c.name << " (layer range)";

    handled.clear();
    moved = false;
    EventHeader.layerCount = 0;
    EventHeader.passCount = 4;
    UpdateEvents();
    EXPECT_EQ(handled, c.order) << c.name << " (main pass)";
  }
}

TEST_F(EventPassTest, DrawFollowsTheEventTheHandlerLeftTheLoopOn) {
  MakeTable(3);
  // The loop steps on from the index left here, so event 1 is drawn but its own handler does not
  // run.
  MoveTypeTable[4] = [](int32_t e) { CurrentEventIndex = e + 1; };
  DrawnSprite(0, 4);
  DrawnSprite(1);
  DrawnSprite(2);
  UpdateEvents();
  // Event 0's handler moved to 1: event 1 is drawn in its place and 2 follows.
  EXPECT_EQ(DrawnEvents(), std::vector<int32_t>({1, 2}));
}

TEST_F(EventPassTest, KindAndMoveTypeOutsideTheTablesDoNothing) {
  MakeTable(3);
  DrawnSprite(0, kMoveTypeCount);
  DrawnSprite(1, -1);
  Ev(2).kind = kEventKindCount;
  Ev(2).cNowSt = kStateRunning;
  Ev(2).cScrCnt = 0;
  Ev(0).cScrCnt = Ev(1).cScrCnt = 0;
  UpdateEvents();
  EXPECT_EQ(Ev(0).cScrCnt, 0);
  EXPECT_EQ(Ev(1).cScrCnt, 0);
  EXPECT_EQ(Ev(2).cScrCnt, 0);
  // Neither index is an event of this three-event table, and the last pass runs after the table is
  // freed. Nothing is compared afterwards; the calls only have to return.
  RunEventMoveType(-1);
  RunEventMoveType(4);
  FreeEventTable();
  UpdateEvents();
}

TEST_F(EventPassTest, SpareRecordLosesItsDrawAndMotionFieldsOnly) {
  MakeTable(1);
  EventRecord& s = SpareEvent();
  // Gives every byte a non-zero value, so cleared and kept fields can be told apart, floats
  // included.
  std::memset(&s, 0x41, sizeof s);
  ResetSpareEvent();
  const int32_t filled = 0x41414141;
  // Cleared.
  EXPECT_EQ(s.trailAngle, 0);
  EXPECT_EQ(s.trailSYsiz, 0.0f);
  EXPECT_EQ(s.cDataCp, 0);
  EXPECT_EQ(s.lastAnim, 0);
  EXPECT_EQ(s.cZpos, 0.0f);
  EXPECT_EQ(s.cZnpos, 0.0f);
  EXPECT_EQ(s.dSYsiz, 0.0f);
  EXPECT_EQ(s.initZ, 0);
  EXPECT_EQ(s.sortNext, 0);
  EXPECT_EQ(s.dLayer, 0);
  EXPECT_EQ(s.baseSrcX1, 0);
  EXPECT_EQ(s.baseSrcX2, 0);
  EXPECT_EQ(s.animEvent, 0);
  EXPECT_EQ(s.cNowAnm, 0);
  EXPECT_EQ(s.cNowFrm, 0);
  EXPECT_EQ(s.cAnimSp, 0);
  EXPECT_EQ(s.dWaveWt, 0);
  EXPECT_EQ(s.dWaveMd, 0);
  EXPECT_EQ(s.dZoom, 0.0f);
  EXPECT_EQ(s.dDrawFn, 0);
  EXPECT_EQ(s.celHeight, 0);
  EXPECT_EQ(s.moveType, 0);
  EXPECT_EQ(s.cZadd, 0.0f);
  EXPECT_EQ(s.cAnmCnt, 0);
  EXPECT_EQ(s.cCentY, 0);
  EXPECT_EQ(s.dDrawX1, 0);
  EXPECT_EQ(s.dDrawX2, 0);
  EXPECT_EQ(s.dYdwpos, 0.0f);
  // Kept as the reader put them.
  EXPECT_EQ(s.cNowSt, filled);
  EXPECT_EQ(s.kind, filled);
  EXPECT_EQ(s.cInitX, filled);
  EXPECT_EQ(s.cAnimY, filled);
  EXPECT_EQ(s.baseSrcY2, filled);
  // Compared with two bytes of the fill pattern, not four like its neighbours. The kept fields lie
  // among cleared ones, as with dDrawY1 beside dDrawX1, so wiping the whole record would fail
  // here.
  EXPECT_EQ(s.initAnim, 0x4141);
  EXPECT_EQ(s.dDrawY1, filled);
  EXPECT_EQ(s.dDrawY2, filled);
  EXPECT_EQ(s.scriptEvent, filled);
  EXPECT_EQ(s.b[0], filled);
  EXPECT_EQ(s.cScrCnt, filled);
  EXPECT_EQ(Ev(0).cNowSt, 0);  // other records untouched
}
