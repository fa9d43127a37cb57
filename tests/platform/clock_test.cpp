/*
 * Checks millisecond arithmetic across the 32-bit wrap, the real clock with a short sleep, and the
 * wait styles on a manual clock. While a ScopedFakeClock lives, waits take no real time and their
 * sleeps and yields can be counted.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/fake_clock.h"

TEST(Clock, ArithmeticIsWrapSafe) {
  EXPECT_EQ(ElapsedMs(5u, 0xFFFFFFFBu), 10u);
  // 3 lies 19 ms after 0xFFFFFFF0 once the counter wraps, so a plain comparison would get this
  // wrong.
  EXPECT_TRUE(TimeReached(3u, 0xFFFFFFF0u));
  EXPECT_FALSE(TimeReached(0xFFFFFFF0u, 3u));
  EXPECT_TRUE(TimeReached(100u, 100u));
}

TEST(Clock, SystemClockAdvancesAndSleeps) {
  uint32_t start = TimeGetTime();
  SleepMs(2);
  EXPECT_GE(ElapsedMs(TimeGetTime(), start), 1u);
}

TEST(Clock, WaitStylesOnAManualClock) {
  struct Case {
    int32_t style;
    uint32_t start;
  } cases[] = {{kWaitBusy, 1000}, {kWaitYield, 1000}, {kWaitSleep, 1000},
               {kWaitBusy, 0xFFFFFFF8u}, {kWaitYield, 0xFFFFFFF8u}, {kWaitSleep, 0xFFFFFFF8u}};
  for (const Case& c : cases) {
    ScopedFakeClock clock(c.start + 5);
    // A busy wait neither sleeps nor yields, so reading the clock must advance it or the loop
    // would not end.
    FakeClock::SetReadStep(c.style == kWaitBusy ? 1 : 0);
    WaitUntilElapsed(c.start, 17, c.style);
    EXPECT_GE(ElapsedMs(FakeClock::Now(), c.start), 17u) << c.style << " " << c.start;
    EXPECT_LE(ElapsedMs(FakeClock::Now(), c.start), 19u) << c.style << " " << c.start;
    if (c.style == kWaitSleep) {
      EXPECT_EQ(FakeClock::SleepCalls(), 1u);
      EXPECT_EQ(FakeClock::TotalSlept(), 12u);
    }
  }
}

TEST(Clock, SleepStyleWithNoTimeLeftOnlyYields) {
  ScopedFakeClock clock(1030);
  WaitUntilElapsed(1000, 17, kWaitSleep);
  EXPECT_EQ(FakeClock::SleepCalls(), 0u);
  EXPECT_EQ(FakeClock::YieldCalls(), 1u);
  // The yield loop makes no call when the time has already passed.
  WaitUntilElapsed(1000, 17, kWaitYield);
  EXPECT_EQ(FakeClock::YieldCalls(), 1u);
}
