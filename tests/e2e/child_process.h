// Child processes of the end-to-end tests: the player or the sample writer,
// started headless with the trace on, and their stderr read as a log.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  int err = -1;  // read end of the child's stderr
};

// Starts `args` in `dir` with the headless drivers and the trace on.
inline Child Spawn(const std::vector<std::string>& args, const std::string& dir) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KORVEL_TRACE", "1", 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

// Reads the child's stderr into `out` until `marker` appears, the pipe closes
// or the time is up; true when the marker was seen.
inline bool ReadUntil(int fd, std::string& out, const std::string& marker, std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  while (out.find(marker) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[512];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return out.find(marker) != std::string::npos;
    out.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

inline int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  int status = 0;
  while (Clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

#ifdef KORVEL_SAMPLE_WRITER
// Writes the sample game into `dir` with the sample's own writer: its exit
// status, 0 when the game is written.
inline int WriteSampleGame(const std::string& dir) {
  Child writer = Spawn({KORVEL_SAMPLE_WRITER, dir}, dir);
  if (writer.pid <= 0) return -1;
  close(writer.err);
  return WaitExit(writer.pid, std::chrono::seconds(5));
}
#endif

}  // namespace e2e
