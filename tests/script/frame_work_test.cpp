// The frame's work bound against the frames of real games: a large table of
// events each running long scripts with loops, a load screen reading the
// info of every save slot of its scene, and thousands of particles whose
// script runs per particle all run exactly as they would without any bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/screen_fixture.h"
#include "events/angles.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "gamedata/gamedata_state.h"
#include "gamedata/scene_table.h"
#include "particles/emission.h"
#include "particles/emitter_buffers.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "script/vm/opcodes.h"
#include "script/vm/script_runner.h"
#include "script/vm/variable_table.h"
#include "support/current_dir.h"
#include "support/game_data_writer.h"
#include "support/temp_dir.h"
#include "system/requests.h"
#include "system/script_work.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kVarXnpos = 13;
constexpr int32_t kVarYnpos = 14;

// b[k] += 1.
ScriptWriter& CountIn(ScriptWriter& w, int32_t k) { return w.Line(kOpAddVariable, kVarFirstB + k, 0, 100); }

// A running screen-space sprite of move type 3 running `script`, past its
// first frame.
EventRecord ScriptedSprite(int32_t script) {
  EventRecord r = NewEvent(kKindSprite);
  r.moveType = 3;
  r.scriptEvent = script;
  r.cScrCnt = 1;
  r.dLayer = -1;
  return r;
}

// A 16-bit 64 x 48 screen for the pass to draw on.
class FrameWork : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetDesktopBitsOverride(16);
    ASSERT_EQ(Open(64, 48, 64, 48), 1);
    BuildAllAngleTables();
  }
  void TearDown() override {
    UnloadGameData();
    ScreenTest::TearDown();
  }

  // The event table of `events`, every one of them in the pass.
  static void UseTable(const std::vector<EventRecord>& events) {
    AllocateEventTable(static_cast<int32_t>(events.size()));
    for (size_t i = 0; i < events.size(); ++i) Ev(static_cast<int32_t>(i)) = events[i];
    EventHeader.passCount = EventCount();
    EventTrailer.viewClip[2] = 64;
    EventTrailer.viewClip[3] = 48;
  }
};

TEST_F(FrameWork, EveryEventOfALargeTableRunsItsLongLoopsWholeEveryFrame) {
  // 3,000 sprites share a script of 50 lines: b1 := 0, then 20 passes of a
  // 47-line body (b0 += 1, 46 x b2 += 1) closed by a counted loop: 961 lines
  // each, 2.9 million a frame.
  constexpr int32_t kSprites = 3000;
  constexpr int32_t kPasses = 20;
  ScriptWriter script;
  script.Line(kOpSetVariable, kVarFirstB + 1, 0, 0);
  CountIn(script, 0);
  while (script.NextLine() < 48) CountIn(script, 2);
  script.Line(kOpCountLoop, kVarFirstB + 1, kPasses - 1, 1, 0);
  ASSERT_EQ(script.NextLine(), 49);
  std::vector<EventRecord> events{script.Record()};
  for (int32_t i = 0; i < kSprites; ++i) events.push_back(ScriptedSprite(0));
  UseTable(events);

  for (int32_t frame = 1; frame <= 2; ++frame) {
    UpdateEvents();
    EXPECT_FALSE(ScriptWorkUsedUp());
    int32_t exact = 0;
    for (int32_t i = 1; i <= kSprites; ++i) {
      const EventRecord& r = Ev(i);
      exact += r.b[0] == frame * kPasses && r.b[2] == frame * kPasses * 46 && r.cScrCnt == frame + 1;
    }
    EXPECT_EQ(exact, kSprites) << "frame " << frame;
  }
}

// A load screen: scene 1 names 20 save files, written by the game in scene 2
// with a global each; its first event reads the info of every slot, 100
// events after it count their frames.
class LoadScreen : public FrameWork {
 protected:
  static constexpr int32_t kSlots = 20;
  static constexpr int32_t kCounters = 100;

  static std::string SlotName(int32_t s) { return "slot" + std::to_string(s) + ".sav"; }

  void SetUp() override {
    FrameWork::SetUp();
    EventFileWriter saved;
    for (int32_t i = 0; i < 300; ++i) saved.Add(NewEvent(kKindSprite, kStateStopped));
    dir_.Write("stage.evt", saved.Bytes());

    EventFileWriter menu;
    ScriptWriter reader;
    // b0 + s := the scene number of slot s, b20 + s := its g7.
    for (int32_t s = 0; s < kSlots; ++s)
      reader.Line(kOpReadSaveInfo, s, 0, kVarFirstB + kSlots + s, kVarFirstG + 7).Line(kOpSetVariable, kVarFirstB + s, kVarRetVal, 0);
    ScriptWriter counter;
    CountIn(counter, 0);
    const int32_t readerScript = menu.Add(reader.Record());
    const int32_t counterScript = menu.Add(counter.Record());
    menu.Add(ScriptedSprite(readerScript));
    for (int32_t i = 0; i < kCounters; ++i) menu.Add(ScriptedSprite(counterScript));
    dir_.Write("menu.evt", menu.Bytes());

    SceneFileWriter scene;
    scene.EventFile(1, "menu.evt").EventFile(2, "stage.evt");
    for (int32_t s = 0; s < kSlots; ++s) scene.SaveName(1, SlotName(s));
    SceneTable = scene.records;

    // The saves, each of scene 2 with g7 = 100 + its slot.
    ASSERT_TRUE(LoadScene(2));
    for (int32_t s = 0; s < kSlots; ++s) {
      GlobalInts[7] = 100 + s;
      ASSERT_EQ(SaveGame(SlotName(s).c_str()), 1);
    }
    GlobalInts[7] = 0;
    ASSERT_TRUE(LoadScene(1));
    ASSERT_EQ(SaveNameCount, kSlots);
    EventHeader.passCount = EventCount();
  }

  static bool LoadScene(int32_t scene) {
    SceneNumber = scene;
    int32_t r = 0;
    for (int32_t i = 0; i < 1000 && r == 0; ++i) r = LoadSceneStep();
    return r == 1;
  }

  static constexpr int32_t kVarRetVal = 1;
  TempDir dir_;
  ScopedCurrentDirectory cwd_{dir_.path()};
};

TEST_F(LoadScreen, ReadsTheInfoOfEverySlotInOneFrameAndTheLaterEventsStillRun) {
  const int32_t reader = 2;  // after the two scripts
  for (int32_t frame = 1; frame <= 3; ++frame) {
    UpdateEvents();
    EXPECT_FALSE(ScriptWorkUsedUp());
    for (int32_t s = 0; s < kSlots; ++s) {
      EXPECT_EQ(Ev(reader).b[s], 2) << "slot " << s << ": its scene";
      EXPECT_EQ(Ev(reader).b[kSlots + s], 100 + s) << "slot " << s << ": its g7";
      Ev(reader).b[s] = Ev(reader).b[kSlots + s] = 0;
    }
    int32_t counted = 0;
    for (int32_t i = reader + 1; i < EventCount(); ++i) counted += Ev(i).b[0] == frame;
    EXPECT_EQ(counted, kCounters) << "frame " << frame;
  }
}

TEST_F(FrameWork, ThousandsOfParticlesRunTheirFiftyLineScriptsAndTheEventsAfterTheEmitterRun) {
  // 3,000 live particles of motion 12, each running a script of 50 lines
  // (x += 1, 48 x b0 += 1, y += 1) every frame; a sprite after the emitter
  // counts its frames.
  constexpr int32_t kParticles = 3000;
  ScriptWriter particleScript;
  particleScript.Line(kOpAddVariable, kVarXnpos, 0, 100);
  while (particleScript.NextLine() < 49) CountIn(particleScript, 0);
  particleScript.Line(kOpAddVariable, kVarYnpos, 0, 100);
  ScriptWriter counterScript;
  CountIn(counterScript, 0);

  constexpr int32_t kEmitter = 2, kCounter = 3;
  EventRecord emitter = EmitterEvent(kParticles, 0, 1 << 20, kStateStopped);  // no timed bursts
  EmitterRecord& em = AsEmitter(emitter);
  em.burstCount = kParticles;
  em.particleMotion = 12;
  em.commandEvent = 0;
  em.emitX = 10;
  em.emitY = 20;
  UseTable({particleScript.Record(), counterScript.Record(), emitter, ScriptedSprite(1)});
  AllocEmitterBuffers();
  EmitParticleBurst(kEmitter);
  ParticleRing ring = EmitterRing(kEmitter);
  ASSERT_EQ(ring.size, kParticles);

  for (int32_t frame = 1; frame <= 2; ++frame) {
    UpdateEvents();
    EXPECT_FALSE(ScriptWorkUsedUp());
    ring = EmitterRing(kEmitter);
    int32_t moved = 0;
    for (int32_t k = 0; k < ring.size; ++k) {
      const ParticleSlot& p = ring.slots[k];
      moved += p.age == frame + 1 && p.x == static_cast<float>(10 + frame) && p.y == static_cast<float>(20 + frame);
    }
    EXPECT_EQ(moved, kParticles) << "frame " << frame;
    EXPECT_EQ(Ev(kCounter).b[0], frame) << "the sprite after the emitter ran";
  }
  FreeEmitterBuffers();
}

}  // namespace
