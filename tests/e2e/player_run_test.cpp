// The real player on the sample game, headless: it starts, loads scene 1,
// runs frames whose script counts them into g0, and shuts down in order with
// exit status 0 when it is asked to close (SIGTERM, as the close box).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "e2e/child_process.h"
#include "support/temp_dir.h"


using namespace e2e;

TEST(PlayerRun, SampleGameRunsFramesAndShutsDownInOrderWhenClosed) {
  TempDir dir;
  ASSERT_EQ(WriteSampleGame(dir.path().string()), 0);

  Child player = Spawn({KORVEL_PLAYER, "-wm", "window"}, dir.path().string());
  ASSERT_GT(player.pid, 0);
  std::string log;
  bool loaded = ReadUntil(player.err, log, "scene 1 loaded", std::chrono::seconds(4));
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
