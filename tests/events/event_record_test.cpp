/*
 * Checks that an event record keeps its bytes when copied in and out, and that lookups in the
 * shared event table refuse indexes outside it, from allocation to release.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "events/event_record.h"
#include "events/event_table.h"

TEST(EventRecord, SurvivesBytesToRecordToBytes) {
  std::vector<uint8_t> bytes(kEventRecordSize);
  // 7 and 256 share no factor, so the pattern repeats only after 256 bytes and a shifted byte
  // shows.
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>(k * 7 + 3);
  EventRecord r;
  std::memcpy(&r, bytes.data(), bytes.size());
  std::vector<uint8_t> back(kEventRecordSize);
  std::memcpy(back.data(), RecordBytes(r), back.size());
  EXPECT_EQ(bytes, back);
}

TEST(EventTable, HoldsTheSpareRecordAndChecksIndexes) {
  AllocateEventTable(3);
  EXPECT_EQ(EventCount(), 3);
  // Three events need four records: index 3 is the spare, which FindEvent refuses and
  // FindEventOrSpare hands out.
  EXPECT_EQ(EventTable.size(), 4u);
  EXPECT_NE(FindEvent(2), nullptr);
  EXPECT_EQ(FindEvent(3), nullptr);
  EXPECT_EQ(FindEvent(-1), nullptr);
  EXPECT_EQ(FindEventOrSpare(3), &SpareEvent());
  EXPECT_EQ(FindTarget(3, 3), &SpareEvent());
  EXPECT_EQ(FindTarget(3, 0), nullptr);
  Ev(1).cParent = 5;  // 1 + 5 is outside the table
  EXPECT_EQ(FindParent(1), nullptr);
  Ev(1).cParent = -1;
  EXPECT_EQ(FindParent(1), &Ev(0));
  Ev(2).cParent = INT32_MIN;  // no wrap-around
  EXPECT_EQ(FindParent(2), nullptr);
  FreeEventTable();
  EXPECT_FALSE(EventTableExists());
  EXPECT_EQ(FindEvent(0), nullptr);
}
