// The game frame carrying out what scripts ask for: a scene change from the
// next frame on, the quit at the end of the frame, and a save, scene change
// and load round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/byte_io.h"
#include "events/event_table.h"
#include "gamedata/gamedata_state.h"
#include "particles/particle_slot.h"
#include "scene/save_file.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "shell/game_frame_fixture.h"
#include "support/scoped_emitter_ring.h"
#include "system/system_state.h"

namespace {

// Scene 1: a sprite running the script of event 2 and an emitter of two
// slots, over one map; scene 2: four sprites.
class FrameRequestTest : public SceneStartTest {
 protected:
  void SetUp() override {
    SceneStartTest::SetUp();
    OpenScreen();
  }

  void WriteGame(const ScriptWriter& script) {
    EventFileWriter one;
    EventRecord sprite = NewEvent(kKindSprite);
    sprite.moveType = 3;
    sprite.scriptEvent = 2;
    sprite.cScrCnt = 1;
    one.Add(sprite);
    EventRecord emitter = NewEvent(kKindEmitter);
    StoreI32(reinterpret_cast<uint8_t*>(&emitter) + kEmitterRingSizeOffset, 2);
    one.Add(emitter);
    one.Add(script.Record());
    WriteEvents("one.evt", one);
    EventFileWriter two;
    for (int32_t k = 0; k < 4; ++k) two.Add(NewEvent(kKindSprite));
    WriteEvents("two.evt", two);
    dir_.Write("one.map", MapFileWriter(3, 2).Cell(1, 1, 6).Bytes());
    UseScene(SceneFileWriter().EventFile(1, "one.evt").Map(1, "one.map").EventFile(2, "two.evt"));
    LoadScene();
    ASSERT_EQ(EventCount(), 3);
  }
  static void Command(int32_t slot, int32_t a1 = 0, int32_t a2 = 0) { CommandTable[slot](0, a1, a2, 0, 0); }
};

TEST_F(FrameRequestTest, ASceneRequestedByAScriptLoadsFromTheNextFrameOn) {
  WriteGame(ScriptWriter().Line(kOpRequestScene, 2));
  Frame();
  EXPECT_EQ(SceneNumber, 2);
  EXPECT_EQ(ScenePending, 1);
  EXPECT_EQ(SceneLoading, 0) << "the frame that asked ran to its end in scene 1";
  EXPECT_EQ(EventCount(), 3);
  Frame();
  EXPECT_EQ(SceneLoading, 1) << "the next frame starts the load";
  LoadScene();
  EXPECT_EQ(SceneLoading, 0);
  EXPECT_EQ(EventCount(), 4);
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(FrameRequestTest, AQuitRequestedByAScriptEndsTheProgramAtTheEndOfTheFrame) {
  // The line after the quit still runs, and its save is written before the
  // shut-down.
  WriteGame(ScriptWriter().Line(kOpRequestQuit).Line(kOpRequestSave, 5));
  Frame();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "save5.dat"));
  ExpectShutDown();
}

TEST_F(FrameRequestTest, ASaveSceneChangeAndLoadRestoreGlobalsEventsParticlesMapsAndJoysticks) {
  WriteGame(ScriptWriter());
  ScopedEmitterRing ring(1, 2);
  ring.slots[0] = ParticleSlot{5, 7.5f, -2.0f, 1, 1, 0.25f, 0, 32, 1, 0};
  GlobalInts[9] = 900;
  Ev(0).b[4] = 44;
  Ev(1).cNowSt = kStateStopped;
  MapTable[0].cells[0] = 3;
  JoystickTable[2].axes[1] = 640;
  Command(kOpRequestSave, 1);
  Frame();
  EXPECT_EQ(SaveRequest, 0);
  ASSERT_TRUE(std::filesystem::exists(dir_ / "save1.dat")) << "written after the event pass";

  Command(kOpRequestScene, 2);
  LoadScene();
  ASSERT_EQ(EventCount(), 4);
  GlobalInts[9] = 0;
  JoystickTable[2].axes[1] = 0;
  ring.slots[0] = ParticleSlot{};

  Command(kOpRequestLoad, 1);
  EXPECT_EQ(SceneNumber, 1);
  Frame();
  EXPECT_EQ(LoadRequest, 1) << "the load waits for its scene";
  LoadScene();
  EXPECT_EQ(LoadRequest, 0);
  ASSERT_EQ(EventCount(), 3);
  EXPECT_EQ(GlobalInts[9], 900);
  EXPECT_EQ(Ev(0).b[4], 44);
  EXPECT_EQ(Ev(1).cNowSt, kStateStopped);
  EXPECT_EQ(ring.slots[0].age, 5);
  EXPECT_EQ(ring.slots[0].x, 7.5f);
  EXPECT_EQ(ring.slots[0].vx, 0.25f);
  EXPECT_EQ(MapTable[0].cells[0], 3);
  EXPECT_EQ(MapTable[0].cells[4], 6);
  EXPECT_EQ(JoystickTable[2].axes[1], 640);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(FrameRequestTest, ASaveAndALoadAskedForInOneFrameEachKeepTheirSlot) {
  // A script asks for a save of slot 1 and a load of slot 2 in one frame, in
  // either order: the save is written after the event pass, the load reads
  // slot 2 as it was.
  for (const bool saveFirst : {true, false}) {
    SCOPED_TRACE(saveFirst ? "save, then load" : "load, then save");
    WriteGame(saveFirst ? ScriptWriter().Line(kOpRequestSave, 1).Line(kOpRequestLoad, 2)
                        : ScriptWriter().Line(kOpRequestLoad, 2).Line(kOpRequestSave, 1));
    Ev(0).b[4] = 22;
    ASSERT_EQ(SaveGame("save2.dat"), 1);
    const std::vector<uint8_t> slot2 = dir_.Read("save2.dat");
    Ev(0).b[4] = 11;
    Frame();
    EXPECT_EQ(dir_.Read("save2.dat"), slot2) << "the slot to be loaded is not written";
    LoadScene();
    EXPECT_EQ(Ev(0).b[4], 22) << "the load reads its own slot";
    EXPECT_TRUE(boxes_.shown().empty());
    ASSERT_EQ(LoadGame("save1.dat"), 1);
    EXPECT_EQ(Ev(0).b[4], 11) << "the save went to its own slot";
    TearDown();
    SetUp();
  }
}

TEST_F(FrameRequestTest, ASaveAskedForWithASceneChangeStoresTheSceneItsTablesBelongTo) {
  // Saved after the event pass, when the next scene is already named but its
  // tables are not loaded: the save is of scene 1 and loads back into it.
  struct Case {
    const char* order;
    ScriptWriter script;
  } cases[] = {
      {"scene, then save", ScriptWriter().Line(kOpRequestScene, 2).Line(kOpRequestSave, 1)},
      {"save, then scene", ScriptWriter().Line(kOpRequestSave, 1).Line(kOpRequestScene, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    std::filesystem::remove(dir_ / "save1.dat");
    WriteGame(c.script);
    Ev(0).b[4] = 44;
    GlobalInts[3] = 55;
    Frame();
    int32_t stored = 0;
    ASSERT_TRUE(ReadSaveSceneNumber("save1.dat", &stored));
    EXPECT_EQ(stored, 1);
    LoadScene();
    ASSERT_EQ(EventCount(), 4);
    EXPECT_EQ(SceneNumber, 2);

    Command(kOpRequestLoad, 1);
    LoadScene();
    EXPECT_EQ(QuitRequest, 0);
    EXPECT_TRUE(boxes_.shown().empty());
    EXPECT_EQ(SceneNumber, 1);
    ASSERT_EQ(EventCount(), 3);
    EXPECT_EQ(Ev(0).b[4], 44);
    EXPECT_EQ(GlobalInts[3], 55);
    TearDown();
    SetUp();
  }
}

}  // namespace
