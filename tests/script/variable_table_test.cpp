/*
 * Checks the table that maps slot numbers to event fields, globals and computed values. Most tests
 * write through SetVariable and then compare the field itself, or set fields and read them through
 * GetVariable, so both directions of the mapping are covered. Some slots do more than store: they
 * move a source rectangle, attach a path, or add an offset. A few answer for the event named by
 * CurrentEventIndex and not for the record passed in, so that index must be set before they are
 * used.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "script_fixture.h"

using VariableTableTest = ScriptTest;

struct StoreCase {
  int32_t slot;
  float written;
  double read;
};

TEST_F(VariableTableTest, StoresByTheTypeOfTheField) {
  // 16-bit fields keep the low bits: 65541 - 65536 = 5 and 70000 - 65536 = 4464. C++ leaves a
  // float-to-int cast undefined when the value does not fit, so the table pins one result,
  // -2147483648, for too large, too small and NaN.
  const StoreCase cases[] = {
      {21, 65541.0f, 5.0},          // cNowAnm keeps the low 16 bits
      {21, 32768.0f, -32768.0},     // and reads them sign-extended
      {22, -1.9f, -1.0},            // cNowFrm truncates toward zero
      {100, -2.7f, -2.0},           // b0
      {100, 2.7f, 2.0},             //
      {100, 3e9f, -2147483648.0},   // out of the int32 range
      {100, -3e9f, -2147483648.0},  //
      {100, std::numeric_limits<float>::quiet_NaN(), -2147483648.0},
      {263, 7.9f, 7.0},              // i63
      {331, -12.5f, -12.0},          // l31
      {411, 1.25f, 1.25},            // f11 keeps the float
      {13, 1.5f, 1.5},               // cXnpos
      {181, 70000.0f, 4464.0},       // cPtNPoi (i16)
      {1, 99.99f, 99.0},             // cRetVal
      {79, 5.0f, 0.0},               // unassigned
      {0, 5.0f, 0.0},                // slot 0
      {9, 5.0f, ScriptTest::kSelf},  // cEvtID is read-only
      {38, 5.0f, 0.0},               // cXlsadd is read-only
      {619, 5.0f, 0.0},              // sJ1_BNO is read-only
      {680, 5.0f, 0.0},              // outside the table
      {-1, 5.0f, 0.0},               //
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " written " << c.written);
    SetVariable(Ev(kSelf), c.slot, c.written);
    // Read-only slots give their own value back and slots with no field give 0, whatever was
    // written. Slot 9 reads kSelf because SetUp made it the current event.
    EXPECT_EQ(GetVariable(Ev(kSelf), c.slot), c.read);
  }
}

TEST_F(VariableTableTest, AliasesShareOneField) {
  // Each row lists slots that must share a field. Rows with only two such slots repeat the first
  // one to fill the third column.
  const int32_t groups[][3] = {{27, 31, 27}, {28, 32, 28}, {29, 33, 69}, {30, 34, 188}};
  // Each group gets its own value, 11 to 14, so groups that shared a field by mistake would show
  // in the field checks at the end.
  int32_t v = 11;
  for (const auto& g : groups) {
    SetVariable(Ev(kSelf), g[0], static_cast<float>(v));
    for (int32_t slot : g) EXPECT_EQ(GetVariable(Ev(kSelf), slot), v) << "slot " << slot;
    ++v;
  }
  EXPECT_EQ(Ev(kSelf).dWaveWt, 11);
  EXPECT_EQ(Ev(kSelf).dWaveMd, 14);
}

TEST_F(VariableTableTest, UserRangesMapToTheirFields) {
  // Each range starts at a round hundred: 137 is b[37], 210 is i[10], 305 is l[5] and 403 is f[3].
  SetVariable(Ev(kSelf), 137, 37.0f);
  SetVariable(Ev(kSelf), 210, 10.0f);
  SetVariable(Ev(kSelf), 305, 5.0f);
  SetVariable(Ev(kSelf), 403, 0.5f);
  EXPECT_EQ(Ev(kSelf).b[37], 37);
  EXPECT_EQ(Ev(kSelf).i[10], 10);
  EXPECT_EQ(Ev(kSelf).l[5], 5);
  EXPECT_EQ(Ev(kSelf).f[3], 0.5f);
  // g5 written by one event is read by every other event.
  SetVariable(Ev(kSelf), 505, 42.0f);
  EXPECT_EQ(GlobalInts[5], 42);
  EXPECT_EQ(GetVariable(Ev(0), 505), 42.0);
  EXPECT_EQ(GetVariable(SpareEvent(), 505), 42.0);
}

TEST_F(VariableTableTest, NamesFollowTheSlots) {
  EXPECT_STREQ(VariableName(0), "");
  EXPECT_STREQ(VariableName(1), "cRetVal");
  EXPECT_STREQ(VariableName(7), "dHalfAB");
  EXPECT_STREQ(VariableName(69), "cTexRev");
  EXPECT_STREQ(VariableName(70), "sMse_LC");
  EXPECT_STREQ(VariableName(99), "s3DFlg");
  EXPECT_STREQ(VariableName(137), "b37");
  EXPECT_STREQ(VariableName(188), "dMBdiv");
  EXPECT_STREQ(VariableName(263), "i63");
  EXPECT_STREQ(VariableName(331), "l31");
  EXPECT_STREQ(VariableName(411), "f11");
  EXPECT_STREQ(VariableName(512), "g12");
  EXPECT_STREQ(VariableName(619), "sJ1_BNO");
  EXPECT_STREQ(VariableName(659), "sJ2PV2");
  EXPECT_STREQ(VariableName(678), "sCtB4_C");
  EXPECT_STREQ(VariableName(700), "");

  // The unassigned slots are exactly these, and every name fits in 7 characters.
  std::set<int32_t> unassigned = {79, 609, 614, 624, 669, 679};
  auto addRange = [&](int32_t a, int32_t b) {
    for (int32_t s = a; s <= b; ++s) unassigned.insert(s);
  };
  addRange(164, 179);
  addRange(189, 199);
  addRange(264, 299);
  addRange(332, 399);
  addRange(412, 499);
  addRange(635, 639);
  std::set<std::string> seen;
  // Slot 0 is left out because its name is empty and not the "---" of an unassigned slot.
  for (int32_t s = 1; s < kVariableCount; ++s) {
    const char* name = VariableNames[s];
    // This must stop the test on failure: the std::string built next reads up to the terminator
    // and would run past a name that has none.
    ASSERT_LT(strnlen(name, kVariableNameSize), static_cast<size_t>(kVariableNameSize)) << s;
    EXPECT_EQ(std::string(name) == "---", unassigned.count(s) == 1) << "slot " << s << " " << name;
    if (!unassigned.count(s)) {
      // insert reports false in second when the name is already in the set.
      EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
    }
  }
}

TEST_F(VariableTableTest, CentreVariablesAddTheOffset) {
  EventRecord& r = Ev(kSelf);
  r.cCentX = 8;
  r.cCentY = -4;
  r.cXpos = 100.5f;
  r.cYpos = 10.0f;
  r.dXdwpos = 1.25f;
  // 100.5 + 8 = 108.5. The offset is added on reading and not stored in the position.
  EXPECT_EQ(GetVariable(r, 47), 108.5);
  EXPECT_EQ(GetVariable(r, 48), 6.0);
  EXPECT_EQ(GetVariable(r, 51), 9.25);
  SetVariable(r, 49, 20.0f);  // cCentnX
  // Writing the centre moves the position by the offset the other way: 20 - 8 = 12, and for y 0 -
  // (-4) = 4.
  EXPECT_EQ(r.cXnpos, 12.0f);
  EXPECT_EQ(GetVariable(r, 49), 20.0);
  SetVariable(r, 50, 0.0f);  // cCentnY
  EXPECT_EQ(r.cYnpos, 4.0f);
  SetVariable(r, 47, 20.9f);  // writes the offset itself
  // Slots 47 and 49 differ on writing: 47 changes the offset, cut to a whole number, and leaves
  // the position alone.
  EXPECT_EQ(r.cCentX, 20);
  EXPECT_EQ(r.cXpos, 100.5f);
}

TEST_F(VariableTableTest, CurrentEventVariables) {
  Ev(3).cNowSt = kStateStopped;
  Ev(3).cParent = -1;
  // The current event now differs from the record passed below, which shows which of the two a
  // slot uses.
  CurrentEventIndex = 3;
  // cNowSt and cEvtID answer for the current event, whatever record is handed.
  EXPECT_EQ(GetVariable(Ev(kSelf), kSlotNowSt), kStateStopped);
  EXPECT_EQ(GetVariable(Ev(kSelf), 9), 3.0);
  SetVariable(Ev(kSelf), kSlotNowSt, 100.0f);
  EXPECT_EQ(Ev(3).cNowSt, kStateErased);
  EXPECT_EQ(Ev(kSelf).cNowSt, kStateRunning);
  // cParID: the record's relative parent made absolute through the current index.
  EXPECT_EQ(GetVariable(Ev(3), 55), 2.0);
  SetVariable(Ev(3), 55, 7.0f);
  EXPECT_EQ(Ev(3).cParent, 4);
  // Current event outside the table: the state reads 0 and is not written.
  CurrentEventIndex = 99;
  EXPECT_EQ(GetVariable(Ev(kSelf), kSlotNowSt), 0.0);
  SetVariable(Ev(kSelf), kSlotNowSt, 400.0f);
}

TEST_F(VariableTableTest, HalfFrameFlagIsTheEventPassGlobal) {
  SetVariable(Ev(kSelf), 7, 2.0f);
  // The value is reduced to 0 or 1 when written. The raw 5 set below shows that reading reduces it
  // as well.
  EXPECT_EQ(dHalfAB, 1);
  EXPECT_EQ(GetVariable(Ev(0), 7), 1.0);
  SetVariable(Ev(kSelf), 7, 0.5f);  // truncates to 0
  EXPECT_EQ(dHalfAB, 0);
  dHalfAB = 5;
  EXPECT_EQ(GetVariable(Ev(kSelf), 7), 1.0);
}

TEST_F(VariableTableTest, AnimYMovesTheSourceRectangle) {
  EventRecord& r = Ev(kSelf);
  r.baseSrcX1 = 3;
  r.baseSrcX2 = 19;
  r.cAnimY = 100;
  r.baseSrcY2 = 140;
  // With 3 cels per row, cel 7 lies in row 2, column 1. That gives x from 16 to 32 and, with the
  // new origin, y from 2 * 24 + 200 = 248 to 272.
  r.cNowFrm = 7;
  r.celsPerRow = 3;
  r.celWidth = 16;
  r.celHeight = 24;
  r.dDrawX1 = 16;
  r.dDrawX2 = 32;
  SetVariable(r, 3, 200.7f);
  EXPECT_EQ(r.cAnimY, 200);
  // The lower edge moves with the origin, so the height of 40 is kept: 140 - 100 before, 240 - 200
  // after.
  EXPECT_EQ(r.baseSrcY2, 240);
  EXPECT_EQ(r.dDrawY1, 2 * 24 + 200);
  EXPECT_EQ(r.dDrawY2, 2 * 24 + 200 + 24);
  EXPECT_EQ(r.dDrawX1, 16);
  EXPECT_EQ(r.dDrawX2, 32);
  EXPECT_EQ(r.baseSrcX1, 3);

  // No cels per row: the rectangle stays, the origin moves.
  r.celsPerRow = 0;
  r.dDrawY1 = 1;
  r.dDrawY2 = 2;
  SetVariable(r, 3, 0.0f);
  EXPECT_EQ(r.cAnimY, 0);
  EXPECT_EQ(r.baseSrcY2, 40);
  EXPECT_EQ(r.dDrawY1, 1);
  EXPECT_EQ(r.dDrawY2, 2);
}

TEST_F(VariableTableTest, PathAttachChecksTheTarget) {
  const int32_t kPath = 7;
  const int32_t kCurve = 8;
  Ev(kPath).kind = kKindPath;
  AsPath(Ev(kPath)).startSpeed = 2.5f;
  Ev(kCurve).kind = kKindPath;
  AsPath(Ev(kCurve)).startSpeed = 2.5f;
  // Both paths have the same startSpeed, so the speed of 0 at the end can only come from this
  // first point.
  AsPath(Ev(kCurve)).pathPoints[0].kind = 13;
  EventRecord& r = Ev(kSelf);
  // Nonzero progress makes a reset visible: refused targets must leave it, and a newly attached
  // path must clear it.
  r.cPtNPoi = 3;
  r.cPtWait = 4;
  r.pathOffX = 5;
  r.pathOffY = 6;
  r.cPtNSpd = 9.0f;

  // A sprite, index 0, a negative index, the first index past the events and a value beyond int32.
  // Each is refused with the old path and progress kept.
  for (float bad : {static_cast<float>(kSelf), 0.0f, -1.0f, 10.0f, 1e10f}) {
    SetVariable(r, 180, bad);
    EXPECT_EQ(r.cPthEvt, 0) << bad;
    EXPECT_EQ(r.cPtNPoi, 3) << bad;
  }
  SetVariable(r, 180, static_cast<float>(kPath));
  EXPECT_EQ(GetVariable(r, 180), kPath);
  EXPECT_EQ(r.cPtNPoi, 0);
  EXPECT_EQ(r.cPtNSpd, 2.5f);
  EXPECT_EQ(r.cPtWait, 0);
  EXPECT_EQ(r.pathOffX, 0);
  EXPECT_EQ(r.pathOffY, 0);
  // Writing the attached path again keeps the progress.
  r.cPtNPoi = 9;
  r.cPtNSpd = 1.0f;
  SetVariable(r, 180, static_cast<float>(kPath));
  EXPECT_EQ(r.cPtNPoi, 9);
  EXPECT_EQ(r.cPtNSpd, 1.0f);
  // Index 0 names no path, even when event 0 is one.
  Ev(0).kind = kKindPath;
  SetVariable(r, 180, 0.0f);
  EXPECT_EQ(r.cPthEvt, kPath);
  EXPECT_EQ(r.cPtNPoi, 9);
  // A path that starts with a curve point starts at speed 0.
  SetVariable(r, 180, static_cast<float>(kCurve));
  EXPECT_EQ(r.cPthEvt, kCurve);
  EXPECT_EQ(r.cPtNSpd, 0.0f);
}

TEST_F(VariableTableTest, ZoomedEdgesScaleAboutTheCentre) {
  EventRecord& r = Ev(kSelf);
  r.cXnpos = 100.0f;
  r.cYnpos = 50.0f;
  r.dXdwpos = 10.0f;
  r.dYdwpos = 20.0f;
  r.celWidth = 32;
  r.celHeight = 10;
  r.dSXsiz = 64.0f;
  r.dSYsiz = 30.0f;
  struct {
    float zoom;
    double x, y, dx, dy;
  } cases[] = {
      {200.0f, 84.0, 45.0, -6.0, 15.0},
      {100.0f, 100.0, 50.0, 10.0, 20.0},
      {50.0f, 108.0, 52.5, 18.0, 22.5},
      {9999.0f, 84.0, 40.0, -6.0, 10.0},  // drawn at dSXsiz by dSYsiz
  };
  // Zoom keeps the centre of the cel in place, so an edge moves by half the change in size. At 200
  // the width goes from 32 to 64 and x is 100 - 16 = 84; at 50 it is 100 + 8 = 108. In the 9999
  // case the size is 64 by 30, so y is 50 - (30 - 10) / 2 = 40.
  for (const auto& c : cases) {
    r.dZoom = c.zoom;
    EXPECT_EQ(GetVariable(r, 184), c.x) << c.zoom;
    EXPECT_EQ(GetVariable(r, 185), c.y) << c.zoom;
    EXPECT_EQ(GetVariable(r, 186), c.dx) << c.zoom;
    EXPECT_EQ(GetVariable(r, 187), c.dy) << c.zoom;
  }
}
