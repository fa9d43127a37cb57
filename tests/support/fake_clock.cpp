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
// Readings since time last moved; with a spin limit, the time moves by 1 ms
// after that many, as a real clock does under a loop that only reads it.
uint32_t SpinReads = 0;
uint32_t StillReads = 0;

uint32_t FakeNow() {
  ++ReadCount;
  uint32_t t = Time;
  Time += ReadStep;
  if (SpinReads != 0 && ++StillReads >= SpinReads) {
    StillReads = 0;
    Time += 1;
  }
  return t;
}

void FakeSleep(uint32_t ms) {
  if (ms == 0) {
    ++Yields;
    Time += YieldStep;
    StillReads = 0;
    return;
  }
  ++Sleeps;
  Slept += ms;
  Time += ms;
  StillReads = 0;
}

const ClockBackend kFake{FakeNow, FakeSleep};

}  // namespace

void FakeClock::Install(uint32_t start) {
  Time = start;
  ReadStep = 0;
  YieldStep = 1;
  ReadCount = Sleeps = Yields = StillReads = SpinReads = 0;
  Slept = 0;
  SetClockBackend(&kFake);
}

void FakeClock::Uninstall() { SetClockBackend(nullptr); }
void FakeClock::Set(uint32_t now) { Time = now, StillReads = 0; }
void FakeClock::Advance(uint32_t ms) { Time += ms, StillReads = 0; }
void FakeClock::SetReadStep(uint32_t ms) { ReadStep = ms; }
void FakeClock::SetYieldStep(uint32_t ms) { YieldStep = ms; }
void FakeClock::SetSpinReads(uint32_t reads) { SpinReads = reads, StillReads = 0; }
uint32_t FakeClock::Now() { return Time; }
uint32_t FakeClock::Reads() { return ReadCount; }
uint32_t FakeClock::SleepCalls() { return Sleeps; }
uint32_t FakeClock::YieldCalls() { return Yields; }
uint64_t FakeClock::TotalSlept() { return Slept; }
