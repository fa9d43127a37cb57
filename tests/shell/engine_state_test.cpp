// ResetEngineState: every room back at its start, whatever a test left. It is
// also the start of every test: the environment below runs it before any test
// of the binary, for the tests without a fixture.
#include <gtest/gtest.h>

#include "draw/draw_state.h"
#include "draw/image_objects.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "events/events_state.h"
#include "gamedata/gamedata_state.h"
#include "scene/scene_state.h"
#include "script/commands/commands_state.h"
#include "script/vm/vm_state.h"
#include "shell/engine_state.h"
#include "shell/shell_state.h"
#include "system/system_state.h"

namespace {

class EngineStateEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ResetEngineState(); }
  void TearDown() override { ResetEngineState(); }
};

const bool kEnvironmentAdded = [] {
  ::testing::AddGlobalTestEnvironment(new EngineStateEnvironment);
  return true;
}();

TEST(EngineState, ResetPutsEveryRoomBackAndFreesTheSceneBuffers) {
  ResetEngineState();
  RefreshMode = 0;
  QuitRequest = 1;
  JoystickTable[2].axes[0] = 5;
  WorkObject = voDraw::CreateObject(8, 8, kMemorySystem);
  ASSERT_NE(WorkObject, 0);
  SceneTable.resize(3);
  MapTable.resize(2);
  TextTable.assign(4, "text");
  AllocateEventTable(5);
  SetAngleUnits(4096);
  dHalfAB = 1;
  GlobalInts[7] = 9;
  LoaderState = 3;
  TempSaveWritten = 1;
  InputRecordPosition = 12;
  FrameCounter = 40;
  AppVisible = 0;

  ResetEngineState();
  EXPECT_EQ(RefreshMode, 1);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_EQ(JoystickTable[2].axes[0], 0);
  EXPECT_EQ(WorkObject, 0);
  EXPECT_EQ(voDraw::ObjectSurface(kFirstImageSlot), nullptr);
  EXPECT_TRUE(SceneTable.empty());
  EXPECT_EQ(SceneLastIndex, -1);
  EXPECT_TRUE(MapTable.empty());
  EXPECT_TRUE(TextTable.empty());
  EXPECT_TRUE(EventTable.empty());
  EXPECT_EQ(AngleUnits, 256);
  EXPECT_EQ(dHalfAB, 0);
  EXPECT_EQ(GlobalInts[7], 0);
  EXPECT_EQ(LoaderState, 0);
  EXPECT_EQ(TempSaveWritten, 0);
  EXPECT_EQ(InputRecordPosition, 0);
  EXPECT_EQ(FrameCounter, 0);
  EXPECT_EQ(AppVisible, 1);
  // The dispatch tables are filled again.
  EXPECT_NE(CommandTable[0], nullptr);
  EXPECT_NE(DrawTypeTable[0], nullptr);
  EXPECT_NE(EventKindTable[0], nullptr);
  EXPECT_NE(VariableGetters[0], nullptr);
}

}  // namespace
