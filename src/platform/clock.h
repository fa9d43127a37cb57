// The millisecond clock: a 32-bit count that wraps like the system timer, the
// sleeps and the frame waits built on it. The backend is injectable so that
// tests drive anything timed from a manual clock.
#pragma once
#include <cstdint>

// The backend: `now` returns milliseconds (any origin, wrapping at 2^32);
// `sleep` blocks for about `ms` milliseconds (0 gives up the time slice).
struct ClockBackend {
  uint32_t (*now)();
  void (*sleep)(uint32_t ms);
};

// Installs a backend; nullptr puts the steady system clock back.
void SetClockBackend(const ClockBackend* backend);

// Milliseconds of the clock (timeGetTime).
uint32_t TimeGetTime();
// Blocks for `ms` milliseconds; 0 only yields (Sleep).
void SleepMs(uint32_t ms);
// Microseconds of processor time the calling thread has used (for the trace).
uint64_t ThreadCpuMicroseconds();

// Wrap-safe arithmetic on the 32-bit clock.
inline uint32_t ElapsedMs(uint32_t now, uint32_t start) { return now - start; }
// True once `now` has reached `deadline` (within half the clock's range).
inline bool TimeReached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

// How a frame waits: -1 polls the clock, 0 loops on Sleep(0), any other value
// makes one Sleep of the time left (Sleep(0) when none is left).
enum : int32_t { kWaitBusy = -1, kWaitYield = 0, kWaitSleep = 1 };
// Waits until `duration` ms have passed since `start` in the given style.
void WaitUntilElapsed(uint32_t start, uint32_t duration, int32_t style);

// Local date and time (GetLocalTime): year, month 1-12, day, hour, minute,
// second, millisecond, day of week (0 = Sunday); all 0 when it cannot be read.
struct LocalDateTime {
  int32_t fields[8];
};
LocalDateTime ReadLocalDateTime();
