/*
 * Keeps the recorded argument lists and the exec result in file-level state, which Install resets
 * before it registers the backend and Uninstall leaves readable.
 */
#include "support/fake_process.h"

#include "platform/process.h"

namespace {

std::vector<std::vector<std::string>> StartedRuns;
bool ExecResult = true;

std::string FakeProgramFilePath() { return "/fake/korvel"; }
bool FakeIsExecutableFile(const std::string&) { return true; }
bool FakeExecProgramAgain(const std::vector<std::string>& arguments) {
  StartedRuns.push_back(arguments);
  return ExecResult;
}

const ProcessBackend kFakeProcess{FakeProgramFilePath, FakeIsExecutableFile, FakeExecProgramAgain};

}  // namespace

void FakeProcess::Install() {
  StartedRuns.clear();
  ExecResult = true;
  SetProcessBackend(&kFakeProcess);
}

void FakeProcess::Uninstall() { SetProcessBackend(nullptr); }

void FakeProcess::SetExecResult(bool started) { ExecResult = started; }

// This is a reference to the live list: later execs extend it and the next Install empties it.
const std::vector<std::vector<std::string>>& FakeProcess::Started() { return StartedRuns; }
