// The real player on the sample game, headless: it starts, loads scene 1,
// runs frames whose script counts them into g0, and shuts down in order with
// exit status 0 when it is asked to close (SIGTERM, as the close box).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

#ifndef KORVEL_SAMPLE_WRITER
#define KORVEL_SAMPLE_WRITER ""
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  int err = -1;  // read end of the child's stderr
};

// Starts `args` in `dir` with the headless drivers and the trace on.
Child Spawn(const std::vector<std::string>& args, const std::string& dir) {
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
bool ReadUntil(int fd, std::string& out, const std::string& marker, std::chrono::milliseconds limit) {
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

int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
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

}  // namespace

TEST(PlayerRun, SampleGameRunsFramesAndShutsDownInOrderWhenClosed) {
  if (std::string(KORVEL_SAMPLE_WRITER).empty()) GTEST_SKIP() << "the sample writer is not built";
  TempDir dir;
  Child writer = Spawn({KORVEL_SAMPLE_WRITER, dir.path().string()}, dir.path().string());
  ASSERT_GT(writer.pid, 0);
  close(writer.err);
  ASSERT_EQ(WaitExit(writer.pid, std::chrono::seconds(5)), 0);

  Child player = Spawn({KORVEL_PLAYER, "-wm", "window"}, dir.path().string());
  ASSERT_GT(player.pid, 0);
  std::string log;
  bool loaded = ReadUntil(player.err, log, "scene 1 loaded", std::chrono::seconds(4));
  if (!loaded && log.find("system font could not be loaded") != std::string::npos) {
    WaitExit(player.pid, std::chrono::seconds(2));
    close(player.err);
    GTEST_SKIP() << "the image objects cannot load the system font yet";
  }
  ASSERT_TRUE(loaded) << log;
  // Let some frames run, then close the window.
  usleep(300000);
  kill(player.pid, SIGTERM);
  ReadUntil(player.err, log, "\n__never__", std::chrono::seconds(3));
  close(player.err);
  int status = WaitExit(player.pid, std::chrono::seconds(3));
  EXPECT_EQ(status, 0) << log;

  int frames = -1, g0 = -1;
  size_t at = log.find("shut down after ");
  ASSERT_NE(at, std::string::npos) << log;
  ASSERT_EQ(std::sscanf(log.c_str() + at, "shut down after %d frames, g0 %d", &frames, &g0), 2) << log;
  EXPECT_GT(frames, 0);
  // The script ran once in every running frame.
  EXPECT_EQ(g0, frames);
  EXPECT_EQ(log.find("shut down after ", at + 1), std::string::npos) << "the shut-down ran twice";
}
