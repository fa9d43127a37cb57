/*
 * Checks what survives when the event table is replaced: the user variables of events that take
 * part, and the elements of kept data arrays. A test fills records, calls PreserveEventVariables
 * while the old table exists, builds a new table, sets its kinds and states, then calls
 * RestoreEventVariables. Entries are matched by index, so both the old and the new record at an
 * index decide the result.
 */
#include <vector>

#include "event_fixture.h"

class PreservedVariablesTest : public EventRuntimeTest {
 protected:
  // Gives each element its own value, so a copy into the wrong array, index or event shows. With
  // base 1000, f[0] is 1000.5, b[0] 1100, i[0] 1200 and l[0] 1300; the gaps of 100 exceed the
  // longest array.
  static void FillUserVariables(EventRecord& r, int32_t base) {
    for (int k = 0; k < 12; ++k) r.f[k] = static_cast<float>(base + k) + 0.5f;
    for (int k = 0; k < 64; ++k) r.b[k] = base + 100 + k;
    for (int k = 0; k < 64; ++k) r.i[k] = base + 200 + k;
    for (int k = 0; k < 32; ++k) r.l[k] = base + 300 + k;
  }
  static bool HasUserVariables(const EventRecord& r, int32_t base) {
    for (int k = 0; k < 12; ++k)
      if (r.f[k] != static_cast<float>(base + k) + 0.5f) return false;
    for (int k = 0; k < 64; ++k)
      if (r.b[k] != base + 100 + k || r.i[k] != base + 200 + k) return false;
    for (int k = 0; k < 32; ++k)
      if (r.l[k] != base + 300 + k) return false;
    return true;
  }
  // Sets cDataCp to 1 so the event takes part; the returned reference lets a caller override a
  // field afterwards.
  static EventRecord& Kept(int32_t e, int32_t kind, int32_t state, int32_t base) {
    EventRecord& r = Ev(e);
    r.kind = kind;
    r.cNowSt = state;
    r.cDataCp = 1;
    FillUserVariables(r, base);
    return r;
  }
};

TEST_F(PreservedVariablesTest, ReloadIntoASmallerTableKeepsVariablesByIndex) {
  MakeTable(6);
  Kept(0, kKindSprite, kStateRunning, 1000);
  Kept(1, kKindEmitter, kStateRunning, 2000);  // emitters keep nothing
  Kept(2, kKindSprite, kStateRunning, 3000).cDataCp = 0;
  Kept(3, kKindSprite, kStateErased, 4000);  // not taking part: nothing kept
  Kept(4, kKindSprite, kStateStopped, 5000);
  Kept(5, kKindSprite, kStateRunning, 6000);  // beyond the new table
  PreserveEventVariables();

  // The new scene has five events.
  MakeTable(5);
  struct Expect {
    int32_t kind, state;
    bool restored;
  } expect[] = {
      {kKindSprite, kStateStopped, true},
      {kKindSprite, kStateRunning, false},  // the old event there was an emitter
      {kKindSprite, kStateRunning, false},
      {kKindSprite, kStateRunning, false},
      {kKindParticleView, kStateRunning, false},  // the new event is a particle view
  };
  for (int32_t e = 0; e < 5; ++e) {
    Ev(e).kind = expect[e].kind;
    Ev(e).cNowSt = expect[e].state;
    // A marker outside the user variables, which a copy of the whole record would overwrite.
    Ev(e).cXnpos = 42;
  }
  RestoreEventVariables();
  for (int32_t e = 0; e < 5; ++e) {
    EXPECT_EQ(HasUserVariables(Ev(e), 1000 * (e + 1)), expect[e].restored) << e;
    EXPECT_EQ(Ev(e).cXnpos, 42.0f) << e;  // only the user variables are copied
  }
  // The old record held 1 here, so 0 shows that the flag did not travel with the variables.
  EXPECT_EQ(Ev(0).cDataCp, 0);
  EXPECT_EQ(Ev(0).kind, kKindSprite);

  // The blocks are gone after a restore: a second one changes nothing.
  Ev(0).b[0] = -1;
  RestoreEventVariables();
  EXPECT_EQ(Ev(0).b[0], -1);
}

TEST_F(PreservedVariablesTest, NewEventMustBeStoppedOrRunning) {
  MakeTable(1);
  Kept(0, kKindSprite, kStateRunning, 10);
  PreserveEventVariables();
  MakeTable(1);
  Ev(0).kind = kKindSprite;
  // The old event qualifies, so the new record's state alone must block the copy.
  Ev(0).cNowSt = kStateKeptArray;
  RestoreEventVariables();
  EXPECT_FALSE(HasUserVariables(Ev(0), 10));
}

TEST_F(PreservedVariablesTest, KeptDataArraysComeBackOnlyIntoDataArrays) {
  MakeTable(4);
  for (int32_t e : {0, 2, 3}) {
    Ev(e).kind = kKindDataArray;
    Ev(e).cNowSt = kStateKeptArray;
    for (int k = 0; k < kArrayElementsPerRecord; ++k) AsDataArray(Ev(e)).arrayElements[k] = e * 1000.0f + k;
  }
  Ev(1).kind = kKindDataArray;
  Ev(1).cNowSt = kStateRunning;  // a running array is not kept
  AsDataArray(Ev(1)).arrayElements[0] = 5;
  PreserveEventVariables();

  MakeTable(3);
  Ev(0).kind = kKindDataArray;
  Ev(0).cNowSt = kStateErased;  // the new record's state does not matter
  Ev(1).kind = kKindDataArray;
  Ev(2).kind = kKindSprite;  // another kind now: the kept array is dropped
  Ev(2).cNowSt = kStateRunning;
  RestoreEventVariables();
  for (int k = 0; k < kArrayElementsPerRecord; ++k) {
    ASSERT_EQ(AsDataArray(Ev(0)).arrayElements[k], static_cast<float>(k)) << k;
  }
  EXPECT_EQ(Ev(0).cNowSt, kStateErased);
  EXPECT_EQ(Ev(0).kind, kKindDataArray);
  // The 5 written to the running array must not return.
  EXPECT_EQ(AsDataArray(Ev(1)).arrayElements[0], 0.0f);
  // Event 2's kept elements start at 2000, so zero shows none landed in the sprite.
  EXPECT_EQ(Ev(2).cInitX, 0);
  EXPECT_EQ(Ev(2).kind, kKindSprite);
}

TEST_F(PreservedVariablesTest, NothingIsKeptWithoutATable) {
  PreserveEventVariables();
  MakeTable(1);
  Ev(0).cNowSt = kStateRunning;
  RestoreEventVariables();
  EXPECT_EQ(Ev(0).b[0], 0);
}
