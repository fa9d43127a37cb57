/*
 * Serves clock reads and sleeps through one replaceable backend pointer, the steady system clock
 * unless SetClockBackend installs another. The frame waits read time and sleep only through that
 * pointer, so a manual clock drives them too, while thread processor time and the local date come
 * straight from the system.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <sched.h>
#include <sys/time.h>

namespace {

uint32_t SystemNow() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Keeping the low 32 bits makes the count wrap about every 49.7 days; with unsigned subtraction
  // a start of 0xFFFFFFF0 and a now of 0x10 still give 32 ms.
  return static_cast<uint32_t>(ms);
}

void SystemSleep(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // A signal ends nanosleep early with the remaining time in ts, so the loop sleeps only the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

const ClockBackend kSystemClock{SystemNow, SystemSleep};
const ClockBackend* Backend = &kSystemClock;

}  // namespace

void SetClockBackend(const ClockBackend* backend) { Backend = backend ? backend : &kSystemClock; }

uint32_t TimeGetTime() { return Backend->now(); }

uint64_t ThreadCpuMicroseconds() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

void SleepMs(uint32_t ms) { Backend->sleep(ms); }

void WaitUntilElapsed(uint32_t start, uint32_t duration, int32_t style) {
  if (style == kWaitBusy) {
    while (ElapsedMs(TimeGetTime(), start) < duration) {
    }
  } else if (style == kWaitYield) {
    while (ElapsedMs(TimeGetTime(), start) < duration) SleepMs(0);
  } else {
    uint32_t elapsed = ElapsedMs(TimeGetTime(), start);
    SleepMs(elapsed < duration ? duration - elapsed : 0);
  }
}

LocalDateTime ReadLocalDateTime() {
  LocalDateTime t{};
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  time_t secs = now.tv_sec;
  if (!localtime_r(&secs, &local)) return t;
  t.fields[0] = local.tm_year + 1900;
  t.fields[1] = local.tm_mon + 1;
  t.fields[2] = local.tm_mday;
  t.fields[3] = local.tm_hour;
  t.fields[4] = local.tm_min;
  t.fields[5] = local.tm_sec;
  t.fields[6] = static_cast<int32_t>(now.tv_usec / 1000);
  t.fields[7] = local.tm_wday;
  return t;
}
