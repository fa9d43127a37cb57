#include "events/move_types.h"

#include <vector>

#include "draw/screen.h"
#include "event_fixture.h"
#include "platform/input_devices.h"

namespace {

std::vector<int32_t> drawn;
void RecordDraw(int32_t e) { drawn.push_back(e); }
constexpr int32_t kRecordingDrawType = 7;

}  // namespace

class MoveTypeTest : public EventRuntimeTest {
 protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    drawn.clear();
    DrawTypeTable[kRecordingDrawType] = RecordDraw;
  }

  // Event 0 is the mover; event 1 holds the animation table: animation 0 is cels 0-2.
  static EventRecord& AnimatedMover(int32_t moveType) {
    MakeTable(2);
    SetAnimationTable(1, {2});
    EventRecord& r = Sprite(0, moveType);
    r.dDrawFn = kRecordingDrawType;
    r.animEvent = 1;
    r.celsPerRow = 3;
    r.celWidth = 10;
    r.celHeight = 10;
    r.cScrCnt = 0;
    r.cInitX = 5;
    return r;
  }
};

TEST_F(MoveTypeTest, AnimateOnceStopsInTheFrameItsAnimationWraps) {
  EventRecord& r = AnimatedMover(6);
  std::vector<int16_t> cels;
  for (int frame = 0; frame < 4; ++frame) {
    UpdateEvents();
    cels.push_back(r.cNowFrm);
    r.cXadd = 1;  // the first frame's reset clears the velocity
  }
  EXPECT_EQ(cels, std::vector<int16_t>({1, 2, 0, 0}));
  EXPECT_EQ(r.cNowSt, kStateStopped);
  EXPECT_EQ(r.cScrCnt, 4);           // counted also in the frame in which it stopped
  EXPECT_EQ(r.cXnpos, 7.0f);         // 5, then +1 in the two running frames after the first
  EXPECT_EQ(r.dDrawX1, 0);           // on the first cel
  EXPECT_EQ(drawn, std::vector<int32_t>({0, 0}));  // not drawn once stopped
}

TEST_F(MoveTypeTest, AnimateLoopGoesOnAfterTheWrap) {
  EventRecord& r = AnimatedMover(8);
  r.cPthEvt = 1;  // not a path: the follow step finds nothing to follow
  for (int frame = 0; frame < 4; ++frame) {
    UpdateEvents();
    r.cXadd = 1;
  }
  EXPECT_EQ(r.cNowFrm, 1);
  EXPECT_EQ(r.cNowSt, kStateRunning);
  EXPECT_EQ(r.cScrCnt, 5);
  EXPECT_EQ(r.cXnpos, 8.0f);
  EXPECT_EQ(drawn.size(), 4u);
}

TEST_F(MoveTypeTest, AnimatedMoversNeedAnAnimationAndARunningState) {
  for (int32_t type : {6, 8}) {
    EventRecord& r = AnimatedMover(type);
    r.animEvent = 0;
    UpdateEvents();
    EXPECT_EQ(r.cScrCnt, 0) << type;  // nothing at all, not even the reset
    EXPECT_EQ(r.cXnpos, 0.0f) << type;

    r.animEvent = 1;
    r.cNowSt = kStateStopped;
    r.cAnimSp = 3;
    UpdateEvents();
    EXPECT_EQ(r.cScrCnt, 1) << type;  // reset, then stopped: no move, no count
    EXPECT_EQ(r.cAnmCnt, 3) << type;
    EXPECT_EQ(r.cXnpos, 5.0f) << type;
    EXPECT_EQ(r.cNowFrm, 0) << type;
  }
}

TEST_F(MoveTypeTest, AttachedEventRidesOnItsParentWhileItShowsTheCel) {
  struct Case {
    const char* name;
    int32_t parentState;
    int16_t parentCel;
    int32_t state;
    int32_t scrCnt;
  } cases[] = {
      {"parent stopped", kStateStopped, 2, kStateStopped, 1},
      {"parent on another cel", kStateRunning, 3, kStateStopped, 1},
      {"parent running on the cel", kStateRunning, 2, kStateRunning, 2},
  };
  for (const Case& c : cases) {
    drawn.clear();
    MakeTable(2);
    EventRecord& parent = Sprite(0);
    parent.cNowSt = c.parentState;
    parent.cNowFrm = c.parentCel;
    parent.cXnpos = 50;
    parent.cYnpos = 60;
    parent.cZnpos = 70;
    EventRecord& child = Sprite(1, 10);
    child.dDrawFn = kRecordingDrawType;
    child.cParent = -1;
    child.cInitX = 5;
    child.cInitY = -5;
    child.initZ = 3;
    child.attachFrame = 2;
    child.cScrCnt = 0;
    UpdateEvents();
    EXPECT_EQ(child.cXnpos, 55.0f) << c.name;
    EXPECT_EQ(child.cYnpos, 55.0f) << c.name;
    EXPECT_EQ(child.cZnpos, 3.0f) << c.name;  // z is not carried
    EXPECT_EQ(child.cNowSt, c.state) << c.name;
    EXPECT_EQ(child.cScrCnt, c.scrCnt) << c.name;
    EXPECT_EQ(drawn.size(), c.state == kStateRunning ? 1u : 0u) << c.name;
  }
}

TEST_F(MoveTypeTest, AttachedEventWithoutAParentIsLeftAlone) {
  for (int32_t parent : {0, 5, -2, INT32_MIN}) {
    MakeTable(2);
    EventRecord& child = Sprite(1, 10);
    child.cParent = parent;
    child.cScrCnt = 0;
    child.cXnpos = 12;
    UpdateEvents();
    EXPECT_EQ(child.cScrCnt, 0) << parent;
    EXPECT_EQ(child.cXnpos, 12.0f) << parent;
    EXPECT_EQ(child.cNowSt, kStateRunning) << parent;
  }
}

TEST_F(MoveTypeTest, PathOnlyResetsOnItsFirstFrameAndCountsWhileRunning) {
  MakeTable(1);
  EventRecord& r = Sprite(0, 0);
  r.cScrCnt = 0;
  r.cInitX = 7;
  r.cXnpos = 100;
  UpdateEvents();
  EXPECT_EQ(r.cXnpos, 7.0f);
  EXPECT_EQ(r.cScrCnt, 2);
  r.cNowSt = kStateStopped;
  UpdateEvents();
  EXPECT_EQ(r.cScrCnt, 2);
  r.cScrCnt = INT32_MAX;  // a count set by a script wraps rather than overflows
  r.cNowSt = kStateRunning;
  UpdateEvents();
  EXPECT_EQ(r.cScrCnt, INT32_MIN);
}

TEST_F(MoveTypeTest, FollowMouseSitsAtTheMouseAndCountsOnlyWithAnAnimation) {
  MakeTable(2);
  EventRecord& r = Sprite(0, 2);
  r.cScrCnt = 0;
  r.cInitX = 30;
  r.cInitY = 40;
  MouseX = 5;
  MouseY = 6;
  UpdateEvents();
  // The first frame resets the event (and moves the cursor to its start
  // position; the window reports the new position later). It sits at the
  // mouse position the window last reported.
  EXPECT_EQ(r.cXnpos, 5.0f);
  EXPECT_EQ(r.cYnpos, 6.0f);
  EXPECT_EQ(r.cScrCnt, 1);

  MouseX = -3;
  MouseY = 9;
  r.cNowSt = kStateStopped;  // stopped, it still follows
  UpdateEvents();
  EXPECT_EQ(r.cXnpos, -3.0f);
  EXPECT_EQ(r.cYnpos, 9.0f);

  SetAnimationTable(1, {1});
  r.animEvent = 1;
  r.celsPerRow = 1;
  r.cNowSt = kStateRunning;
  UpdateEvents();
  EXPECT_EQ(r.cScrCnt, 2);
  EXPECT_EQ(r.cNowFrm, 1);

  // In a window twice the game's size the cursor goes to the client pixels
  // of the game-pixel start.
  const int32_t saved[] = {FullScreen, ScreenWidth, ScreenHeight, OutputWidth, OutputHeight};
  FullScreen = 0;
  ScreenWidth = 320;
  ScreenHeight = 240;
  OutputWidth = 640;
  OutputHeight = 480;
  InputSetCursorOverride(true, 0, 0);
  r.cScrCnt = 0;
  UpdateEvents();
  int32_t cx = 0, cy = 0;
  InputGetCursorPosition(&cx, &cy);
  EXPECT_EQ(cx, 60);
  EXPECT_EQ(cy, 80);
  InputSetCursorOverride(false, 0, 0);
  FullScreen = saved[0];
  ScreenWidth = saved[1];
  ScreenHeight = saved[2];
  OutputWidth = saved[3];
  OutputHeight = saved[4];
}
