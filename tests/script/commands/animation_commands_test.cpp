#include <cstring>
#include <vector>

#include "command_fixture.h"
#include "common/byte_io.h"

class AnimationCommandTest : public CommandFixture {
 protected:
  static constexpr int32_t kSelf = 2;
  // Not 0, because an animEvent of 0 means that the event has no animation.
  static constexpr int32_t kTable = 1;
  static constexpr int32_t kVarI0 = kVarFirstI;

  void SetUp() override {
    CommandFixture::SetUp();
    // Animations 0: 0-3, 1: 4-7, 2: 8-12 (five cels), 3: 13-14 (two cels).
    const int32_t last[] = {3, 7, 12, 14};
    // The table holds only the last cel of each animation, as 32-bit values from byte 20 of the
    // record. An animation starts one past the end of the one before: number 2 at 7 + 1 = 8.
    std::memcpy(RecordBytes(E(kTable)) + 20, last, sizeof last);
    EventRecord& r = E(kSelf);
    r.kind = kKindSprite;
    r.cNowSt = kStateRunning;
    r.animEvent = kTable;
    // With these sizes a cel's left edge is (cel % 4) * 10 and its top 100 + (cel / 4) * 20. Cel 5
    // is in column 1, row 1, which gives 10, 120 to 20, 140.
    r.celsPerRow = 4;
    r.celWidth = 10;
    r.celHeight = 20;
    r.cAnimY = 100;
  }

  static EventRecord& Self() { return E(kSelf); }
  static void ExpectRect(const EventRecord& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    EXPECT_EQ(r.dDrawX1, x1);
    EXPECT_EQ(r.dDrawY1, y1);
    EXPECT_EQ(r.dDrawX2, x2);
    EXPECT_EQ(r.dDrawY2, y2);
  }
};

TEST_F(AnimationCommandTest, SetAnimationStartsAtTheFirstCel) {
  EventRecord& r = Self();
  r.cAnimSp = 3;
  Run(kOpSetAnimation, kSelf, 2);
  EXPECT_EQ(r.cNowAnm, 2);
  EXPECT_EQ(r.cNowFrm, 8);
  ExpectRect(r, 0, 140, 10, 160);  // cel 8: column 0, row 2
  EXPECT_EQ(r.lastAnim, 2);
  // The counter is loaded from cAnimSp.
  EXPECT_EQ(r.cAnmCnt, 3);

  SetVariable(r, kVarI0, 1.9f);  // the variable form, truncated
  Run(kOpSetAnimation, kSelf, 0, kVarI0);
  EXPECT_EQ(r.cNowFrm, 4);

  // cNowAnm still holds the 1 from the step before, so a write of 3 would show.
  r.animEvent = 0;
  Run(kOpSetAnimation, kSelf, 3);
  EXPECT_EQ(r.cNowAnm, 1);  // no animation: not even the number
}

TEST_F(AnimationCommandTest, ChangeAnimationKeepsThePositionWithinTheAnimation) {
  struct Case {
    int16_t from, to;
    int16_t cel;
  } cases[] = {
      {6, 2, 10},  // the third cel of animation 1; five cels: the third
      {6, 3, 13},  // two cels: the third lies beyond, so the first
      {5, 3, 14},  // the second cel: the last of two
      {2, 2, 8},   // a cel before animation 1: no offset
  };
  for (const Case& c : cases) {
    EventRecord& r = Self();
    r.cNowAnm = 1;
    r.lastAnim = 1;
    r.cNowFrm = c.from;
    r.cAnmCnt = 2;
    Run(kOpChangeAnimation, kSelf, c.to);
    EXPECT_EQ(r.cNowFrm, c.cel) << c.from << " to " << c.to;
    EXPECT_EQ(r.lastAnim, c.to);
    EXPECT_EQ(r.cAnmCnt, 2);  // the old animation's timing goes on
  }

  // To the animation of the last step only the number is written.
  EventRecord& r = Self();
  r.cNowAnm = 1;
  r.lastAnim = 2;
  r.cNowFrm = 6;
  r.dDrawX1 = 77;
  Run(kOpChangeAnimation, kSelf, 2);
  EXPECT_EQ(r.cNowAnm, 2);
  EXPECT_EQ(r.cNowFrm, 6);
  EXPECT_EQ(r.dDrawX1, 77);
}

TEST_F(AnimationCommandTest, StepCommandsStepUnlessStoppedOrWithoutAnimation) {
  // Animation 1 is cels 4 to 7, so the looping steps wrap from 7 to 4 and, backwards, from 4 to 7.
  struct Case {
    int32_t slot;
    int16_t from, to;
  } cases[] = {
      {kOpStepAnimationLoop, 7, 4},
      {kOpStepAnimationOnce, 6, 7},
      {kOpStepAnimationBackLoop, 4, 7},
      {kOpStepAnimationBackOnce, 6, 5},
  };
  for (const Case& c : cases) {
    EventRecord& r = Self();
    r.cNowAnm = r.lastAnim = 1;
    // At 0 the step is due in this very call.
    r.cAnmCnt = 0;
    r.cNowFrm = c.from;
    Run(c.slot, kSelf);
    EXPECT_EQ(r.cNowFrm, c.to) << c.slot;

    // A value the command does not leave, so the 0 below proves that it wrote its result even
    // without stepping.
    r.cRetVal = 5;
    r.cNowSt = kStateStopped;
    Run(c.slot, kSelf);
    EXPECT_EQ(r.cNowFrm, c.to) << c.slot;
    EXPECT_EQ(r.cRetVal, 0) << c.slot;

    r.cNowSt = kStateRunning;
    r.animEvent = 0;
    r.cRetVal = 5;
    Run(c.slot, kSelf);
    EXPECT_EQ(r.cNowFrm, c.to) << c.slot;
    EXPECT_EQ(r.cRetVal, 0) << c.slot;
    r.animEvent = kTable;
  }
}

TEST_F(AnimationCommandTest, PaceAnimationWaitsThenClampsTheCel) {
  EventRecord& r = Self();
  r.cNowAnm = r.lastAnim = 1;
  r.cAnimSp = 3;
  r.cAnmCnt = 3;
  r.cNowFrm = 5;
  std::vector<float> results;
  for (int i = 0; i < 4; ++i) {
    Run(kOpPaceAnimation, kSelf, kVarI0);
    results.push_back(static_cast<float>(GetVariable(r, kVarI0)));
  }
  EXPECT_EQ(results, (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(r.cAnmCnt, 3);
  ExpectRect(r, 10, 120, 20, 140);  // cel 5

  struct Case {
    int16_t cel, clamped;
    float result;
  } cases[] = {{11, 7, 3}, {7, 7, 3}, {2, 4, 2}, {4, 4, 2}, {6, 6, 1}};
  for (const Case& c : cases) {
    r.cAnmCnt = 0;
    r.cNowFrm = c.cel;
    Run(kOpPaceAnimation, kSelf, kVarI0);
    EXPECT_EQ(r.cNowFrm, c.clamped) << c.cel;
    EXPECT_EQ(GetVariable(r, kVarI0), c.result) << c.cel;
  }

  r.cAnmCnt = 0;
  r.cNowSt = kStateStopped;
  Run(kOpPaceAnimation, kSelf, kVarI0);
  EXPECT_EQ(GetVariable(r, kVarI0), 0.0);
}

TEST_F(AnimationCommandTest, PaceAnimationIsDueAtOnceWhenTheAnimationIsNotTheOneLastShown) {
  // The script switched cNowAnm itself: the countdown of the old animation
  // does not hold the new one back, and pacing starts over from the switch.
  struct Case {
    int16_t anim, lastAnim, cel;
    int32_t count;
    float result;
    int16_t shown;
    int32_t x1, y1;  // the shown cel's rectangle corner
  } cases[] = {
      {2, 1, 9, 2, 1, 9, 10, 140},   // inside animation 2 (8-12)
      {3, 0, 2, 5, 2, 13, 10, 160},  // before animation 3 (13-14): its first cel
      {0, 2, 20, 1, 3, 3, 30, 100},  // past animation 0 (0-3): its last cel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    EventRecord& r = Self();
    r.cAnimSp = 3;
    r.cNowAnm = c.anim;
    r.lastAnim = c.lastAnim;
    r.cNowFrm = c.cel;
    r.cAnmCnt = c.count;
    Run(kOpPaceAnimation, kSelf, kVarI0);
    EXPECT_EQ(GetVariable(r, kVarI0), c.result);
    EXPECT_EQ(r.cNowFrm, c.shown);
    ExpectRect(r, c.x1, c.y1, c.x1 + 10, c.y1 + 20);
    EXPECT_EQ(r.lastAnim, c.anim);
    EXPECT_EQ(r.cAnmCnt, 3);
    Run(kOpPaceAnimation, kSelf, kVarI0);  // now the new animation's own countdown runs
    EXPECT_EQ(GetVariable(r, kVarI0), 0.0);
    EXPECT_EQ(r.cAnmCnt, 2);
  }
}

TEST_F(AnimationCommandTest, AnimationsThatCannotBeLookedUpMoveNoCel) {
  // The table event outside the table, or an animation number outside 0..251.
  struct Case {
    int32_t animEvent;
    int16_t anim;
  } cases[] = {{kEvents, 1}, {-3, 1}, {kTable, 252}, {kTable, -1}};
  for (const Case& c : cases) {
    EventRecord& r = Self();
    r.animEvent = c.animEvent;
    r.cNowAnm = r.lastAnim = 0;
    // Outside animation 1, so a lookup that wrongly succeeded would clamp it to 4.
    r.cNowFrm = 2;
    r.cAnmCnt = 0;
    r.dDrawX1 = 77;
    Run(kOpSetAnimation, kSelf, c.anim);
    // Unlike with an animEvent of 0, the number is written even though the lookup fails.
    EXPECT_EQ(r.cNowAnm, c.anim);
    Run(kOpChangeAnimation, kSelf, c.anim);
    Run(kOpStepAnimationLoop, kSelf);
    Run(kOpPaceAnimation, kSelf, kVarI0);
    EXPECT_EQ(GetVariable(r, kVarI0), 1.0) << c.animEvent << " " << c.anim;  // due, but not clamped
    EXPECT_EQ(r.cNowFrm, 2) << c.animEvent << " " << c.anim;
    EXPECT_EQ(r.dDrawX1, 77) << c.animEvent << " " << c.anim;
  }
}

TEST_F(AnimationCommandTest, CelsPerRowZeroLeavesTheRectangle) {
  EventRecord& r = Self();
  // Column and row come from dividing by this, so at 0 the rectangle is left alone while the cel
  // still moves.
  r.celsPerRow = 0;
  r.dDrawX1 = 77;
  Run(kOpSetAnimation, kSelf, 2);
  EXPECT_EQ(r.cNowFrm, 8);
  Run(kOpStepAnimationLoop, kSelf);
  Run(kOpChangeAnimation, kSelf, 3);
  r.cAnmCnt = 0;
  Run(kOpPaceAnimation, kSelf, kVarI0);
  EXPECT_EQ(r.dDrawX1, 77);
}

TEST_F(AnimationCommandTest, SetSourceRectFromVariablesOrTheTargetsOwnRectangle) {
  EventRecord& r = Self();
  // The own rectangle is 30 wide (1 to 31) and 40 high (100 to 140); these sizes stand in wherever
  // no variable is given.
  r.baseSrcX1 = 1;
  r.baseSrcX2 = 31;
  r.baseSrcY2 = 140;  // top is cAnimY 100
  SetVariable(r, kVarI0, 5);
  SetVariable(r, kVarI0 + 1, 6);
  SetVariable(r, kVarI0 + 2, 7.9f);
  // The position takes two variables in a row, 5 and 6. The width 7.9 is cut to 7, so the right
  // edge is 5 + 7 = 12 and the bottom 6 + 40 = 46.
  Run(kOpSetSourceRect, kSelf, 0, kVarI0, kVarI0 + 2);
  ExpectRect(r, 5, 6, 12, 46);  // height from the own rectangle
  Run(kOpSetSourceRect, kSelf, 0, 0, 0, kVarI0 + 2);
  ExpectRect(r, 1, 100, 31, 107);

  // Another target takes the variables of the running event.
  EventRecord& t = E(5);
  // Its own rectangle is 4 wide and 0 high, hence the right edge 5 + 4 = 9 and a bottom equal to
  // the top.
  t.baseSrcX2 = 4;
  Run(kOpSetSourceRect, kSelf, 5, kVarI0);
  ExpectRect(t, 5, 6, 9, 6);

  // Emitters and particle views: the drawing clip, by default their own clip.
  E(6).kind = kKindEmitter;
  const int32_t clip[] = {10, 20, 110, 70};
  std::memcpy(RecordBytes(E(6)) + 324, clip, sizeof clip);
  // Only the width is given, as 5: the right edge becomes 10 + 5 = 15, and the other three edges
  // come from the own clip.
  Run(kOpSetSourceRect, kSelf, 6, 0, kVarI0);
  const uint8_t* drawClip = RecordBytes(E(6)) + 344;
  EXPECT_EQ(LoadI32(drawClip), 10);
  EXPECT_EQ(LoadI32(drawClip + 4), 20);
  EXPECT_EQ(LoadI32(drawClip + 8), 15);
  EXPECT_EQ(LoadI32(drawClip + 12), 70);
  // The sprite rectangle is not touched for this kind.
  EXPECT_EQ(E(6).dDrawX1, 0);

  // A target outside the table changes nothing.
  const std::vector<EventRecord> before = EventTable;
  // kEvents is the first index past the end of the table.
  for (int32_t outside : {kEvents, -1, 1000}) {
    Run(kOpSetSourceRect, kSelf, outside, kVarI0);
    EXPECT_EQ(std::memcmp(EventTable.data(), before.data(), before.size() * sizeof(EventRecord)), 0) << outside;
  }
}
