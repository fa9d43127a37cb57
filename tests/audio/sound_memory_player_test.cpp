// The real player on a game whose scene sounds ask for more than the
// account gives: the sound message, then the quit the failed scene sound
// asks for, and a clean end instead of an abort.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/child_process.h"
#include "events/event_table.h"
#include "gamedata/scene_table.h"
#include "support/game_data_writer.h"
#include "support/sound_writer.h"
#include "support/temp_dir.h"
#include "system/memory_account.h"

using namespace e2e;

namespace {

constexpr int32_t kMoveScriptOnly = 3;
constexpr int32_t kDrawNothing = 40;

TEST(SoundMemoryPlayer, SceneSoundsPastTheBoundGiveTheSoundMessageAndEndCleanly) {
  TempDir dir;
  EventFileWriter events;
  EventRecord idle = NewEvent(kKindSprite);
  idle.moveType = kMoveScriptOnly;
  idle.dDrawFn = kDrawNothing;
  idle.dLayer = -1;
  events.Add(idle);
  events.viewClip[2] = 320;
  events.viewClip[3] = 240;
  dir.Write("stage1.evt", events.Bytes());

  // 16 MB of sound: the account's bound for sounds is reached before the
  // scene's sounds are all loaded.
  const int64_t soundBytes = int64_t{16} << 20;
  const int32_t sounds = static_cast<int32_t>(kMemoryBounds[static_cast<int32_t>(MemoryKind::Sounds)] / soundBytes) + 2;
  WaveSpec spec;
  dir.Write("big.wav", WaveFileBytes(spec, std::vector<uint8_t>(static_cast<size_t>(soundBytes), 0)));
  SceneFileWriter scene;
  scene.Setting(kSettingWindowTitle, "sound memory")
      .Setting(kSettingGameWidth, 320)
      .Setting(kSettingGameHeight, 240)
      .Setting(kSettingStartMode, 2)
      .EventFile(1, "stage1.evt");
  for (int32_t i = 0; i < sounds; ++i) scene.Sound(1, "big.wav");
  dir.Write("scene.scn", scene.Bytes());

  Child player = Spawn({KORVEL_PLAYER, "-wm", "window"}, dir.path().string());
  ASSERT_GT(player.pid, 0);
  std::string log;
  ReadUntil(player.err, log, "\n__never__", std::chrono::seconds(10));
  close(player.err);
  const int status = WaitExit(player.pid, std::chrono::seconds(5));
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("サウンドバッファが生成できません"), std::string::npos) << log;
  EXPECT_NE(log.find("shut down after "), std::string::npos) << log;
}

}  // namespace
