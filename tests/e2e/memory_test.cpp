// Peak memory: the real player on the sample game, and scenes that sit just
// under each kind's bound of the memory account, each loaded in a child
// process of its own. Each prints the child's peak resident set (ru_maxrss)
// and the account's peak; a sanitizer build's resident sets include the
// sanitizer's shadow memory, so the figures mean something in a plain build.
// The scenes must load: a bound that refused one would refuse a real game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "audio/sound_objects.h"
#include "events/event_table.h"
#include "particles/emitter_buffers.h"
#include "platform/message_box.h"
#include "e2e/child_process.h"
#include "gamedata/gamedata_state.h"
#include "scene/scene_loader.h"
#include "shell/engine_state.h"
#include "shell/game_frame.h"
#include "shell/screen_setup.h"
#include "support/address_limit.h"
#include "support/current_dir.h"
#include "support/fake_clock.h"
#include "support/fake_display.h"
#include "support/game_data_writer.h"
#include "support/image_writer.h"
#include "support/sound_writer.h"
#include "support/temp_dir.h"
#include "system/frame_driver.h"
#include "system/input.h"
#include "system/input_joystick.h"
#include "system/memory_account.h"
#include "system/options.h"
#include "system/requests.h"
#include "system/system_state.h"

namespace {

using namespace e2e;

constexpr int64_t kMB = int64_t{1} << 20;

constexpr bool kSanitized = !kAddressLimitWorks;

// What a measured child reports through its pipe.
struct ChildReport {
  int32_t loaded = 0;  // 1: the scene loaded and its frames ran without a quit
  int32_t messages = 0;  // message boxes shown
  int32_t objects = 0;   // of the measured kind, as the scene holds them
  int64_t accountPeak = 0;
  int64_t inUse[kMemoryKindCount] = {};
};

struct Measured {
  bool exited = false;  // the child reported and exited with status 0
  ChildReport report;
  long maxRssKb = 0;
};

// Runs `body` in a child and waits for it; true when it exited with 0.
bool RunChild(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Loads scene 1 of `scene` from `dir` through the game frame in a fresh
// child, runs some frames and reports the account and the peak resident set.
Measured MeasureScene(const std::string& dir, const SceneFileWriter& scene, int32_t (*objects)() = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    ChildReport report;
    {
      ScopedCurrentDirectory here(dir);
      ScopedFakeClock clock(1000);
      MessageBoxCapture boxes;
      ResetEngineState();
      SetMessageBoxCapture(&boxes);
      SetJoystickDefaults();
      FullScreen = 0;
      RefreshMode = 0;
      FrameState = kFrameGame;
      if (FakeDisplay::OpenWindow(320, 240) && SetUpScreen(320, 240) == 1) {
        voSystem::SetInputActive(1);
        voSound::Init();
        SceneTable = scene.records;
        ScenePending = 1;
        for (int32_t i = 0; i < 50 && ScenePending != 0; ++i) {
          voSystem::PollInput();
          GameFrame();
        }
        for (int32_t i = 0; i < 10 && QuitRequest == 0; ++i) {
          voSystem::PollInput();
          GameFrame();
        }
        report.loaded = ScenePending == 0 && QuitRequest == 0 ? 1 : 0;
        if (objects) report.objects = objects();
      }
      report.messages = static_cast<int32_t>(boxes.shown.size());
      report.accountPeak = MemoryPeakTotal();
      for (int32_t k = 0; k < kMemoryKindCount; ++k) report.inUse[k] = MemoryInUse(static_cast<MemoryKind>(k));
    }
    const bool sent = write(fds[1], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  Measured m;
  const bool got = pid > 0 && read(fds[0], &m.report, sizeof m.report) == static_cast<ssize_t>(sizeof m.report);
  close(fds[0]);
  int status = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
    m.exited = got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m.maxRssKb = usage.ru_maxrss;
  }
  return m;
}

void Print(const char* what, const Measured& m) {
  std::printf("peak memory: %-34s resident %6ld MB, account %5lld MB%s\n", what, m.maxRssKb / 1024,
              static_cast<long long>(m.report.accountPeak / kMB), kSanitized ? " (sanitizer build)" : "");
  std::fflush(stdout);
}

struct BoundScene {
  const char* name;
  MemoryKind kind;
  void (*files)(TempDir& dir);  // the scene's files, the event file "stage.evt" among them
  SceneFileWriter (*records)();  // scene 1's records before its event file
  int32_t (*objects)();          // the scene's objects of the kind that loaded
  int32_t expected;
};

int32_t LoadedPictures() {
  int32_t n = 0;
  for (size_t i = 0; i < ImageSlotTable.size() && i < 4; ++i) n += ImageSlotTable[i] >= 0 ? 1 : 0;
  return n;
}
int32_t LoadedSounds() {
  int32_t n = 0;
  for (int32_t slot : SceneSoundTable) n += slot >= 0 ? 1 : 0;
  return n;
}
int32_t LoadedMaps() {
  int32_t n = 0;
  for (const MapRecord& m : MapTable) n += m.width > 0 ? 1 : 0;
  return n;
}
int32_t EmittersWithRings() {
  int32_t n = 0;
  for (int32_t e = 0; e < EventCount(); ++e) n += EmitterRing(e).size > 0 ? 1 : 0;
  return n;
}
int32_t LoadedTexts() { return static_cast<int32_t>(TextTable.size()); }

void OneSprite(TempDir& dir) {
  EventFileWriter events;
  events.Add(NewEvent(kKindSprite));
  dir.Write("stage.evt", events.Bytes());
}

SceneFileWriter Repeated(SceneFileWriter& (SceneFileWriter::*add)(int32_t, std::string_view), const char* file,
                         int count) {
  SceneFileWriter scene;
  for (int i = 0; i < count; ++i) (scene.*add)(1, file);
  return scene;
}

// 4 pictures of 4096 x 3840: 240 MB at 4 bytes a pixel (bound 256 MB).
void PictureFiles(TempDir& dir) {
  BmpSpec spec;
  spec.width = 4096;
  spec.height = 3840;
  spec.pixels.assign(size_t{4096} * 3840, 0xFF336699u);
  dir.Write("big.bmp", WriteBmp(spec));
  // Pictures load when a sprite draws them.
  EventFileWriter events;
  for (int32_t i = 0; i < 4; ++i) events.Add(SpriteRecord(1, i));
  dir.Write("stage.evt", events.Bytes());
}
SceneFileWriter PictureRecords() { return Repeated(&SceneFileWriter::Image, "big.bmp", 4); }

// 19 sounds of 24 MB: 456 MB of buffers (bound 512 MB).
void SoundFiles(TempDir& dir) {
  dir.Write("long.wav", WaveFileBytes(WaveSpec{}, std::vector<uint8_t>(size_t{24} * kMB, 0)));
  OneSprite(dir);
}
SceneFileWriter SoundRecords() { return Repeated(&SceneFileWriter::Sound, "long.wav", 19); }

// 4 maps of 8192 x 7680 cells: 240 MB (bound 256 MB).
void MapFiles(TempDir& dir) {
  MapFileWriter map(8192, 7680);
  map.Cell(8191, 7679, 1);
  dir.Write("wide.map", map.Bytes());
  OneSprite(dir);
}
SceneFileWriter MapRecords() { return Repeated(&SceneFileWriter::Map, "wide.map", 4); }

// 6 emitters of the largest ring with trails of 63 points: 217 MB (bound 256 MB).
void EmitterFiles(TempDir& dir) {
  EventFileWriter events;
  events.Add(NewEvent(kKindSprite));
  for (int i = 0; i < 6; ++i) events.Add(EmitterEvent(65536, 63, 60, kStateStopped));
  dir.Write("stage.evt", events.Bytes());
}
SceneFileWriter NoRecords() { return SceneFileWriter(); }

// A text file of 4 texts of 14 MB: 56 MB (bound 64 MB); a scene holds the
// texts of one file.
void TextFiles(TempDir& dir) {
  const std::string text(size_t{14} * kMB, 'a');
  dir.Write("long.txt", TextFileBytes({text, text, text, text}));
  OneSprite(dir);
}
SceneFileWriter TextRecords() { return Repeated(&SceneFileWriter::Text, "long.txt", 1); }

const BoundScene kBoundScenes[] = {
    {"Pictures", MemoryKind::Pictures, PictureFiles, PictureRecords, LoadedPictures, 4},
    {"Sounds", MemoryKind::Sounds, SoundFiles, SoundRecords, LoadedSounds, 19},
    {"Maps", MemoryKind::Maps, MapFiles, MapRecords, LoadedMaps, 4},
    {"Emitters", MemoryKind::Emitters, EmitterFiles, NoRecords, EmittersWithRings, 6},
    {"Texts", MemoryKind::Texts, TextFiles, TextRecords, LoadedTexts, 4},
};

void PrintTo(const BoundScene& b, std::ostream* os) { *os << b.name; }

class MemoryAtBound : public ::testing::TestWithParam<BoundScene> {};

TEST_P(MemoryAtBound, ASceneJustUnderTheBoundLoads) {
  const BoundScene& b = GetParam();
  TempDir dir;
  // The files are written in a child of their own, so that the writer's
  // buffers stay out of the measured process.
  ASSERT_TRUE(RunChild([&] { b.files(dir); }));
  const Measured m = MeasureScene(dir.path().string(), b.records().EventFile(1, "stage.evt"), b.objects);
  ASSERT_TRUE(m.exited);
  Print((std::string("a scene just under the bound of ") + b.name).c_str(), m);
  EXPECT_EQ(m.report.loaded, 1) << "the scene was refused";
  EXPECT_EQ(m.report.messages, 0);
  EXPECT_EQ(m.report.objects, b.expected);
  const int32_t k = static_cast<int32_t>(b.kind);
  EXPECT_LE(m.report.inUse[k], kMemoryBounds[k]);
  EXPECT_LE(m.report.accountPeak, kMemoryTotalBound);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemoryAtBound, ::testing::ValuesIn(kBoundScenes),
                         [](const ::testing::TestParamInfo<BoundScene>& info) { return std::string(info.param.name); });

TEST(PeakMemory, AnEmptySceneAndTheSampleGame) {
  TempDir empty;
  ASSERT_TRUE(RunChild([&] { OneSprite(empty); }));
  const Measured base = MeasureScene(empty.path().string(), SceneFileWriter().EventFile(1, "stage.evt"));
  ASSERT_TRUE(base.exited);
  EXPECT_EQ(base.report.loaded, 1);
  Print("a scene of one sprite", base);

  // The real player on the sample game for a second, closed as by its close box.
  TempDir dir;
  ASSERT_EQ(WriteSampleGame(dir.path().string()), 0);
  Child player = Spawn({KORVEL_PLAYER, "-wm", "window"}, dir.path().string());
  ASSERT_GT(player.pid, 0);
  std::string log;
  const bool loaded = ReadUntil(player.err, log, "scene 1 loaded", std::chrono::seconds(4));
  if (loaded) ReadUntil(player.err, log, "\n__never__", std::chrono::seconds(1));
  kill(player.pid, SIGTERM);
  ReadUntil(player.err, log, "\n__never__", std::chrono::seconds(2));
  close(player.err);
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(player.pid, &status, 0, &usage), player.pid);
  ASSERT_TRUE(loaded) << log;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  std::printf("peak memory: %-34s resident %6ld MB%s\n", "the player on the sample game", usage.ru_maxrss / 1024,
              kSanitized ? " (sanitizer build)" : "");
  std::fflush(stdout);
}

}  // namespace
