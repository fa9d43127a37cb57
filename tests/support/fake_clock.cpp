#include "support/fake_clock.h"

#include "platform/clock.h"

namespace {

uint32_t Time = 0;
uint32_t ReadStep = 0;
uint32_t YieldStep = 1;
uint32_t ReadCount = 0;
uint32_t Sleeps = 0;
uint32_t Yields = 0;
uint64_t Slept = 0;

uint32_t FakeNow() {
  ++ReadCount;
  uint32_t t = Time;
  Time += ReadStep;
  return t;
}

void FakeSleep(uint32_t ms) {
  if (ms == 0) {
    ++Yields;
    Time += YieldStep;
    return;
  }
  ++Sleeps;
  Slept += ms;
  Time += ms;
}

const ClockBackend kFake{FakeNow, FakeSleep};

}  // namespace

void FakeClock::Install(uint32_t start) {
  Time = start;
  ReadStep = 0;
  YieldStep = 1;
  ReadCount = Sleeps = Yields = 0;
  Slept = 0;
  SetClockBackend(&kFake);
}

void FakeClock::Uninstall() { SetClockBackend(nullptr); }
void FakeClock::Set(uint32_t now) { Time = now; }
void FakeClock::Advance(uint32_t ms) { Time += ms; }
void FakeClock::SetReadStep(uint32_t ms) { ReadStep = ms; }
void FakeClock::SetYieldStep(uint32_t ms) { YieldStep = ms; }
uint32_t FakeClock::Now() { return Time; }
uint32_t FakeClock::Reads() { return ReadCount; }
uint32_t FakeClock::SleepCalls() { return Sleeps; }
uint32_t FakeClock::YieldCalls() { return Yields; }
uint64_t FakeClock::TotalSlept() { return Slept; }
