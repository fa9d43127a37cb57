/*
 * Splits command lines and passes process calls through a replaceable table of functions. The
 * public calls go through one shared backend pointer, which starts at the system table built on
 * /proc/self/exe, access and execv.
 */
#include "platform/process.h"

#include <unistd.h>

#include <climits>

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false;
  // Tracked apart from the text so that a pair of quotes alone gives an empty argument, while a
  // run of blanks gives none.
  bool hasArg = false;
  for (char c : commandLine) {
    if (c == '"') {
      inQuotes = !inQuotes;
      hasArg = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (hasArg) args.push_back(current);
      current.clear();
      hasArg = false;
    } else {
      current.push_back(c);
      hasArg = true;
    }
  }
  if (hasArg) args.push_back(current);
  return args;
}

namespace {

bool SystemIsExecutableFile(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

std::string SystemProgramFilePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  // readlink writes no terminator, so the length comes from its result.
  return std::string(buffer, static_cast<size_t>(n));
}

bool SystemExecProgramAgain(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // The pointers borrow the strings of arguments, which must stay unchanged until execv has read
  // them.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv("/proc/self/exe", argv.data());
  return false;
}

const ProcessBackend kSystemProcess{SystemProgramFilePath, SystemIsExecutableFile, SystemExecProgramAgain};
const ProcessBackend* Backend = &kSystemProcess;

}  // namespace

// Only the pointer is kept, so an installed backend must outlive its use.
void SetProcessBackend(const ProcessBackend* backend) { Backend = backend ? backend : &kSystemProcess; }

std::string ProgramFilePath() { return Backend->programFilePath(); }

bool IsExecutableFile(const std::string& path) { return Backend->isExecutableFile(path); }

bool ExecProgramAgain(const std::vector<std::string>& arguments) { return Backend->execProgramAgain(arguments); }
