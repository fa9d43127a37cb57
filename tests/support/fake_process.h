// The process backend for tests: the restart's exec records its argument
// list instead of replacing the test process, and every file counts as
// executable.
#pragma once
#include <string>
#include <vector>

namespace FakeProcess {
void Install();
void Uninstall();
// What the next execs return (true: the restart counts as started).
void SetExecResult(bool started);
// The argument lists of every exec since Install.
const std::vector<std::vector<std::string>>& Started();
}  // namespace FakeProcess

struct ScopedFakeProcess {
  ScopedFakeProcess() { FakeProcess::Install(); }
  ~ScopedFakeProcess() { FakeProcess::Uninstall(); }
  ScopedFakeProcess(const ScopedFakeProcess&) = delete;
  ScopedFakeProcess& operator=(const ScopedFakeProcess&) = delete;
};
