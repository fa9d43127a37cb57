// The soak: random scripts over all 267 commands with random arguments
// (extreme values, float bit patterns with NaN and infinities, slots and
// events out of range) on a scene of sprites, emitters, a map layer, texts,
// pictures and sounds, run for thousands of frames. It passes when nothing
// crashes, hangs or reports under the sanitizers. The generator's seed is
// printed; KORVEL_SOAK_SEED=<seed> replays a run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "game_frame_fixture.h"
#include "scene/scene_state.h"
#include "script/vm/vm_state.h"
#include "support/fake_clock.h"
#include "support/fake_process.h"
#include "support/image_writer.h"
#include "support/sound_writer.h"

namespace {

constexpr int32_t kSoakFrames = 5000;  // in all, over as many scenes as it takes
constexpr int32_t kFramesPerScene = 500;
constexpr double kSoakSeconds = 40.0;  // the run stops early past this

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

class Soak : public SceneStartTest {
 protected:
  // One argument: small numbers and indices most of the time, else extremes
  // and floats as bit patterns.
  int32_t Arg() {
    switch (rng_() % 10) {
      case 0: case 1: case 2: return static_cast<int32_t>(rng_() % 20) - 2;
      case 3: case 4: return static_cast<int32_t>(rng_() % 64);  // events, slots, lines
      case 5: return static_cast<int32_t>(rng_() % 2000) - 1000;
      case 6: {
        const int32_t extremes[] = {INT32_MIN, INT32_MAX, -1, 1023, 1024, 65535, 65536, 100000, -100000};
        return extremes[rng_() % std::size(extremes)];
      }
      case 7: {
        const uint32_t floats[] = {0x7FC00000u, 0xFFC00000u, 0x7F800000u, 0xFF800000u, Bits(1.5f), Bits(-0.25f),
                                   Bits(1e30f), Bits(-1e30f), 0x00000001u, Bits(3.0e9f)};
        return static_cast<int32_t>(floats[rng_() % std::size(floats)]);
      }
      case 8: return static_cast<int32_t>(Bits(static_cast<float>(static_cast<int32_t>(rng_() % 2000) - 1000) / 8));
      default: return static_cast<int32_t>(rng_());
    }
  }

  EventRecord RandomScript() {
    ScriptWriter script;
    for (int32_t line = 0; line < kScriptLineCount; ++line)
      script.Line(static_cast<int32_t>(rng_() % kCommandCount), Arg(), Arg(), Arg(), Arg());
    return script.Record(rng_() % 4 == 0 ? kStateStopped : kStateRunning);
  }

  // A scene of scripts driving sprites, emitters, particle views, layers, a
  // map layer, paths and data arrays, with its pictures, sounds, map and texts.
  void WriteScene() {
    BmpSpec picture;
    picture.width = 16;
    picture.height = 16;
    for (int32_t i = 0; i < 256; ++i) picture.pixels.push_back(static_cast<uint32_t>(i * 0x010203));
    dir_.Write("a.bmp", WriteBmp(picture));
    dir_.Write("b.bmp", WriteBmp(picture));
    dir_.Write("s.wav", WaveFileBytes(WaveSpec{}, Pcm16Bytes(RampSamples(2000, 1))));
    dir_.Write("m.ogg", OggFileBytes(1, 22050, RampSamples(4000, 1)));
    MapFileWriter map(40, 30);
    for (int32_t i = 0; i < 200; ++i) map.Cell(static_cast<int32_t>(rng_() % 40), static_cast<int32_t>(rng_() % 30), uint8_t(rng_()));
    map.Attribute(1, 1).Attribute(2, 2, 1, 2);
    dir_.Write("m.map", map.Bytes());
    dir_.Write("t.txt", TextFileBytes({"one", "two %d", "\x93\x47", "", "%s%n"}));

    EventFileWriter events;
    const int32_t count = 40 + static_cast<int32_t>(rng_() % 40);
    for (int32_t i = 0; i < count; ++i) {
      switch (rng_() % 10) {
        case 0: case 1: case 2: {
          EventRecord sprite = SpriteRecord(static_cast<int32_t>(rng_() % 40), static_cast<int32_t>(rng_() % 3));
          sprite.cInitX = static_cast<int32_t>(rng_() % 160);
          sprite.scriptEvent = static_cast<int32_t>(rng_() % (count + 4)) - 2;
          // Mostly the scripted move types (1 and 3), which run the script every frame.
          const int32_t moves[] = {1, 3, 1, 3, 0, 2, static_cast<int32_t>(rng_() % 16)};
          sprite.moveType = moves[rng_() % std::size(moves)];
          events.Add(sprite);
          break;
        }
        case 3: case 4: case 5: events.Add(RandomScript()); break;
        case 6: events.Add(NewEvent(rng_() % 2 ? kKindEmitter : kKindParticleView)); break;
        case 7: events.Add(NewEvent(rng_() % 2 ? kKindLayer : kKindMapLayer)); break;
        case 8: events.Add(PathWriter().Point(1, 10, 0).Point(2, -20, 30, 4).Record()); break;
        default: events.Add(DataArrayRecord({1.0f, -1.0f, 1e9f})); break;
      }
    }
    events.layerFirst = static_cast<int32_t>(rng_() % 8);
    events.layerCount = static_cast<int32_t>(rng_() % 8);
    WriteEvents("soak.evt", events);
    UseScene(SceneFileWriter()
                 .Image(1, "a.bmp").Image(1, "b.bmp").Image(1, "missing.bmp")
                 .Sound(1, "s.wav").Audio(1, "m.ogg").Map(1, "m.map").Text(1, "t.txt")
                 .EventFile(1, "soak.evt").EventFile(2, "soak.evt"));
  }

  std::mt19937 rng_;
  ScopedFakeProcess process_;
};

TEST_F(Soak, RandomScriptsOverEveryCommandRunWithoutFault) {
  uint32_t seed = static_cast<uint32_t>(std::random_device{}());
  if (const char* env = std::getenv("KORVEL_SOAK_SEED")) seed = static_cast<uint32_t>(std::strtoul(env, nullptr, 0));
  std::printf("soak seed %u (replay: KORVEL_SOAK_SEED=%u)\n", seed, seed);
  std::fflush(stdout);
  RecordProperty("soak_seed", std::to_string(seed));
  rng_.seed(seed);
  boxes_.AnswerYes(false);
  // A script may ask for busy waits between frames; they end as on a real clock.
  FakeClock::SetSpinReads(1u << 16);

  const auto start = std::chrono::steady_clock::now();
  auto OutOfTime = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kSoakSeconds; };
  int32_t frames = 0, scenes = 0;
  while (frames < kSoakFrames && !OutOfTime()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", scene " << scenes);
    ResetEngineState();
    SetJoystickDefaults();
    FrameState = kFrameGame;
    FullScreen = 0;
    // Vertical sync off and locked off ("-novsync"), so that presenting never waits on the real clock.
    RefreshMode = 0;
    NoVsyncLock = 1;
    ScenePending = 1;
    // A small screen: presenting it is much of a frame's time under the sanitizers.
    ASSERT_TRUE(FakeDisplay::OpenWindow(160, 120));
    ASSERT_EQ(SetUpScreen(160, 120), 1);
    voSystem::SetInputActive(1);
    WriteScene();
    for (int32_t f = 0; f < kFramesPerScene && ClosingState == 0 && GameDataReleased == 0 && !OutOfTime(); ++f, ++frames) {
      // Keys and buttons change now and then, so that input tests take both ways.
      if (f % 7 == 0) voSystem::SetInputActive(1);
      Frame();
      FakeClock::Advance(16);
      boxes_.Clear();
    }
    UnloadGameData();
    FakeDisplay::Close();
    ++scenes;
  }
  std::printf("soak: %d frames over %d scenes\n", frames, scenes);
  EXPECT_GT(frames, 0);
}

}  // namespace
