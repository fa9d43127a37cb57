// Starting the program again for the restart that changes the screen mode or
// the colour depth: the running program image is executed anew with a built
// argument list, in the current directory. The backend of the three calls
// below is injectable so that tests record the restart instead of executing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Splits a command line into its arguments at blanks; a double-quoted part
// (the program path may hold blanks) is kept whole, without its quotes.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The backend: the program file's path, whether a file may be executed, and
// the exec that returns only on failure.
struct ProcessBackend {
  std::string (*programFilePath)();
  bool (*isExecutableFile)(const std::string& path);
  bool (*execProgramAgain)(const std::vector<std::string>& arguments);
};

// Installs a backend; nullptr puts the real process calls back.
void SetProcessBackend(const ProcessBackend* backend);

// The path of the running program file ("" when it cannot be read).
std::string ProgramFilePath();
// True when the file at `path` may be executed.
bool IsExecutableFile(const std::string& path);

// Replaces the process by a new run of the program file with `arguments`
// (arguments[0] is the program name the new run sees). Returns only on
// failure, with false.
bool ExecProgramAgain(const std::vector<std::string>& arguments);
