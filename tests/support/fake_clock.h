// A manual clock for tests: time moves only when the test advances it, when
// the code sleeps (by the sleep's length, Sleep(0) by the yield step), by
// the read step after every reading, and, with a spin limit set, by 1 ms after
// that many readings with nothing else moving it (so that a busy wait ends).
#pragma once
#include <cstdint>

namespace FakeClock {
void Install(uint32_t start);
void Uninstall();
void Set(uint32_t now);
void Advance(uint32_t ms);
void SetReadStep(uint32_t ms);
void SetYieldStep(uint32_t ms);
void SetSpinReads(uint32_t reads);  // 0: off (the start)
uint32_t Now();
uint32_t Reads();
uint32_t SleepCalls();
uint32_t YieldCalls();
uint64_t TotalSlept();
}  // namespace FakeClock

struct ScopedFakeClock {
  explicit ScopedFakeClock(uint32_t start = 0) { FakeClock::Install(start); }
  ~ScopedFakeClock() { FakeClock::Uninstall(); }
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
};
