// The real player carried across a restart by the temporary save: a "-reload"
// start resumes the scene and state that SaveGame wrote into "kvetemp.bin",
// and a screen-mode request writes that file, starts the program again and
// goes on counting where it stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "events/event_table.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "gamedata/scene_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "shell/engine_state.h"
#include "system/system_state.h"
#include "support/current_dir.h"
#include "support/game_data_writer.h"
#include "support/temp_dir.h"

using namespace e2e;

namespace {

constexpr int32_t kSlotB0 = 100;
constexpr int32_t kSlotG0 = 500;
constexpr int32_t kSlotScreen = 630;
constexpr int32_t kMoveScriptOnly = 3;
constexpr int32_t kDrawNothing = 40;

// A stage of one counting sprite: b0 += 1, g0 := b0; when `switchAt` is not
// 0 and b0 reaches it, sScreen := 2 asks for the doubled window. Lines 3 and
// 4 stay empty: the event pass copies positions over their words.
std::vector<uint8_t> CounterStage(int32_t switchAt) {
  EventFileWriter events;
  EventRecord counter = NewEvent(kKindSprite);
  counter.moveType = kMoveScriptOnly;
  counter.dDrawFn = kDrawNothing;
  counter.dLayer = -1;
  int32_t self = events.Add(counter);
  ScriptWriter script;
  script.Line(kOpAddVariable, kSlotB0, 0, 100).Line(kOpSetVariable, kSlotG0, kSlotB0);
  if (switchAt != 0) {
    script.Line(kOpIfNotEqual, kSlotB0, 0, switchAt * 100, 50);
    script.At(5, kOpSetVariable, kSlotScreen, 0, 200);
  }
  events[self].scriptEvent = events.Add(script.Record());
  events.viewClip[2] = 320;
  events.viewClip[3] = 240;
  return events.Bytes();
}

SceneFileWriter GameScenes() {
  SceneFileWriter scene;
  scene.Setting(kSettingWindowTitle, "restart road")
      .Setting(kSettingGameWidth, 320)
      .Setting(kSettingGameHeight, 240)
      .Setting(kSettingStartMode, 2)
      .EventFile(1, "stage1.evt")
      .EventFile(2, "stage2.evt");
  return scene;
}

struct ShutDownLine {
  int frames = -1;
  int g0 = -1;
};

// Every "shut down after" trace line of the log, in order.
std::vector<ShutDownLine> ShutDowns(const std::string& log) {
  std::vector<ShutDownLine> lines;
  for (size_t at = log.find("shut down after "); at != std::string::npos; at = log.find("shut down after ", at + 1)) {
    ShutDownLine l;
    if (std::sscanf(log.c_str() + at, "shut down after %d frames, g0 %d", &l.frames, &l.g0) == 2) lines.push_back(l);
  }
  return lines;
}

size_t Count(const std::string& log, const std::string& part) {
  size_t n = 0;
  for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
  return n;
}

// Runs the player in `dir` until `loaded` has been traced `times` times, lets
// it run a little, closes it and returns its log; the exit status in `status`.
std::string RunPlayer(const std::vector<std::string>& args, const std::string& dir, const std::string& loaded,
                      size_t times, int* status) {
  Child player = Spawn(args, dir);
  std::string log;
  if (player.pid <= 0) return log;
  auto end = Clock::now() + std::chrono::seconds(10);
  while (Count(log, loaded) < times && Clock::now() < end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (!ReadUntil(player.err, log, "\n__never__", std::min(left, std::chrono::milliseconds(50))) &&
        log.find("system font could not be loaded") != std::string::npos)
      break;
  }
  usleep(300000);
  kill(player.pid, SIGTERM);
  ReadUntil(player.err, log, "\n__never__", std::chrono::seconds(3));
  close(player.err);
  *status = WaitExit(player.pid, std::chrono::seconds(3));
  return log;
}

}  // namespace

TEST(RestartRoad, AReloadStartResumesTheSceneAndStateOfTheTemporarySave) {
  TempDir dir;
  SceneFileWriter scene = GameScenes();
  dir.Write("scene.scn", scene.Bytes());
  dir.Write("stage1.evt", CounterStage(0));
  dir.Write("stage2.evt", CounterStage(0));
  {
    // Scene 2 as the game had it when the save was written: 1000 frames in.
    ScopedCurrentDirectory cwd(dir.path());
    ResetEngineState();
    SceneTable = scene.records;
    SceneNumber = 2;
    int32_t r = 0;
    for (int i = 0; i < 100 && r == 0; ++i) r = LoadSceneStep();
    ASSERT_EQ(r, 1);
    Ev(0).b[0] = 1000;
    GlobalInts[0] = 1000;
    EXPECT_EQ(SaveGame(kTempSaveName), 1);
    UnloadGameData();
    ResetEngineState();
  }

  int status = -1;
  std::string log = RunPlayer({KORVEL_PLAYER, "-reload", "-wm", "window"}, dir.path().string(), "scene 2 loaded", 1, &status);
  ASSERT_NE(log.find("scene 2 loaded"), std::string::npos) << log;
  EXPECT_EQ(log.find("scene 1 loaded"), std::string::npos) << log;
  EXPECT_EQ(status, 0) << log;
  std::vector<ShutDownLine> downs = ShutDowns(log);
  ASSERT_EQ(downs.size(), 1u) << log;
  EXPECT_GT(downs[0].frames, 0);
  EXPECT_EQ(downs[0].g0, 1000 + downs[0].frames) << "the counter went on from the saved record";
}

TEST(RestartRoad, AScreenModeRequestRestartsThePlayerWhichGoesOnFromTheTemporarySave) {
  TempDir dir;
  dir.Write("scene.scn", GameScenes().Bytes());
  dir.Write("stage1.evt", CounterStage(30));
  dir.Write("stage2.evt", CounterStage(0));

  int status = -1;
  std::string log =
      RunPlayer({KORVEL_PLAYER, "-wm", "window"}, dir.path().string(), "scene 1 loaded", 2, &status);
  ASSERT_EQ(Count(log, "scene 1 loaded"), 2u) << log;
  EXPECT_EQ(status, 0) << log;
  std::vector<ShutDownLine> downs = ShutDowns(log);
  ASSERT_EQ(downs.size(), 2u) << log;
  // The first run stops in the frame that asked for the new mode.
  EXPECT_EQ(downs[0].frames, 30) << log;
  EXPECT_EQ(downs[0].g0, 30) << log;
  // The second counts on from there.
  EXPECT_GT(downs[1].frames, 0) << log;
  EXPECT_EQ(downs[1].g0, 30 + downs[1].frames) << log;
}
