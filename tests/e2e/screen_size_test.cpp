// The real player on a game whose scene-0 size the screen cannot take: it
// shows the screen set-up's failure message once and ends with status 0,
// without undefined behaviour on the way (the sanitizers would end it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "gamedata/scene_table.h"
#include "shell/screen_mode.h"
#include "support/game_data_writer.h"
#include "support/temp_dir.h"

using namespace e2e;

namespace {

size_t Count(const std::string& log, const std::string& part) {
  size_t n = 0;
  for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(ScreenSize, ASizeTheScreenCannotTakeEndsTheRunWithTheScreenMessage) {
  struct Case {
    const char* width;
    const char* height;
    const char* mode;
  } cases[] = {
      {"1073741824", "480", "w2"},  // doubled, past 32 bits
      {"0", "480", "window"},
      {"640", "abc", "window"},
      {"-5", "480", "full"},
      {"99999999999", "480", "w4"},
      {"1", "1", "wh"},  // a window of 0 x 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " -wm " << c.mode);
    TempDir dir;
    dir.Write("scene.scn", SceneFileWriter()
                               .Setting(kSettingGameWidth, c.width)
                               .Setting(kSettingGameHeight, c.height)
                               .Setting(kSettingStartMode, 2)
                               .Bytes());
    Child player = Spawn({KORVEL_PLAYER, "-wm", c.mode}, dir.path().string());
    ASSERT_GT(player.pid, 0);
    std::string log;
    ReadUntil(player.err, log, "\n__never__", std::chrono::seconds(5));
    close(player.err);
    EXPECT_EQ(WaitExit(player.pid, std::chrono::seconds(3)), 0) << log;
    EXPECT_EQ(Count(log, kScreenInitMessage), 1u) << log;
  }
}
