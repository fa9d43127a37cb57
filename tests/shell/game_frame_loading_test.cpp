// The game frame's loading phase: the scene's colour keys and clip rectangle
// from the event data file's trailer, the save-slot load after the scene load
// and the failure boxes; and two running-phase rules: joystick events into
// records 1 to 6, and the present after a frame whose drawing was skipped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw/clip_rect.h"
#include "draw/image_objects.h"
#include "draw/screen.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "gamedata/scene_table.h"
#include "platform/display.h"
#include "platform/input_devices.h"
#include "platform/message_box.h"
#include "platform/surface.h"
#include "script/vm/variable_table.h"
#include "system/frame_late.h"
#include "shell/game_frame.h"
#include "shell/game_frame_fixture.h"
#include "system/input_joystick.h"
#include "system/options.h"
#include "system/requests.h"
#include "system/system_state.h"
#include "support/current_dir.h"
#include "support/fake_clock.h"
#include "support/game_data_writer.h"
#include "support/image_writer.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

namespace {

constexpr char kCaption[] = "Korvel-Engine v2.5.1";

// Mode 0 keys everything with black, mode 1 keys images by their top-left pixel and the work
// object by the trailer's colour, mode 2 uses the trailer's colour for both, and mode 3 leaves the
// keys as they were.
TEST_F(SceneStartTest, ColourKeysByTheTrailersModeByte) {
  // Key colour red 0x11, green 0x22, blue 0x33 in bytes 1-3 of the word; as a
  // COLORREF 0x332211. Images and the work object start with another key.
  constexpr int32_t kTrailerColour = 0x332211;
  // Differs from black, the trailer's colour and the picture's pixels, so an untouched key can be
  // told from one that was set.
  constexpr int32_t kLoadedKey = 0x445566;
  struct Case {
    int32_t mode;
    int32_t imageKey;  // -1: each image's top-left pixel
    int32_t workKey;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, -1, kTrailerColour},
      {2, kTrailerColour, kTrailerColour},
      {3, kLoadedKey, kLoadedKey},
  };
  BmpSpec picture;
  picture.width = picture.height = 2;
  // Only the top-left pixel is green, so a key taken from another pixel would show.
  picture.pixels = {0x00FF00, 0x0000FF, 0x0000FF, 0x0000FF};  // top-left green
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    OpenScreen();
    dir_.Write("pic.bmp", WriteBmp(picture));
    dir_.Write("unused.bmp", WriteBmp(picture));
    EventFileWriter events;
    events.Add(SpriteRecord(2, 0));   // both copies of image 0
    events.Add(SpriteRecord(37, 1));  // image 1 is never loaded: its slots stay 0
    // The mode sits in the low byte: mode 1 makes the word 0x33221101.
    events.colorKeyWord = c.mode | 0x11 << 8 | 0x22 << 16 | 0x33 << 24;
    WriteEvents("stage.evt", events);
    UseScene(SceneFileWriter().Image(1, "pic.bmp").Image(1, "unused.bmp").EventFile(1, "stage.evt"));
    // Images loaded later take this default key, whereas the work object exists already and gets
    // the key directly. Mode 3 expects to find it on both.
    voDraw::SetDefaultColorKey(kLoadedKey);
    WorkObject = voDraw::CreateObject(8, 8, kMemorySystem);
    ASSERT_NE(WorkObject, 0);
    voDraw::SetObjectColorKey(WorkObject, kLoadedKey);

    LoadScene();
    ASSERT_EQ(SceneLoading, 0);
    ASSERT_EQ(ImageSlotTable.size(), 4u);
    ASSERT_EQ(ImageSlotTable[1], 0);
    ASSERT_EQ(ImageSlotTable[3], 0);
    // With two images the table holds the first copies in entries 0 and 1 and the second copies in
    // 2 and 3, so these two entries are both copies of image 0.
    for (int32_t half : {0, 2}) {
      const int32_t slot = ImageSlotTable[static_cast<size_t>(half)];
      ASSERT_GE(slot, kFirstImageSlot) << "copy " << half / 2;
      Surface* s = voDraw::ObjectSurface(slot);
      EXPECT_EQ(DrawObjectTable[slot].colorKey, c.imageKey) << "copy " << half / 2;
      EXPECT_TRUE(s->hasColorKey);
      // The object keeps the key as a COLORREF or -1, the surface keeps it as a pixel value in its
      // own format, so the expected colour is converted first.
      EXPECT_EQ(s->colorKey, voDraw::MatchColor(s, c.imageKey)) << "copy " << half / 2;
    }
    if (c.mode == 1) {
      Surface* s = voDraw::ObjectSurface(ImageSlotTable[0]);
      EXPECT_EQ(s->colorKey, GetSurfacePixel(s, 0, 0)) << "the top-left pixel is the key";
      EXPECT_NE(s->colorKey, voDraw::MatchColor(s, 0));
    }
    EXPECT_EQ(DrawObjectTable[WorkObject].colorKey, c.workKey);
    Surface* work = voDraw::ObjectSurface(WorkObject);
    EXPECT_EQ(work->colorKey, voDraw::MatchColor(work, c.workKey));
    // An unloaded image has slot 0, and keying it blindly would change object 0. Modes 1 and 2
    // carry this check, since in mode 0 the key would be 0 anyway.
    EXPECT_EQ(DrawObjectTable[0].colorKey, 0) << "slots of images not loaded are not keyed";
    EXPECT_TRUE(boxes_.shown().empty());
    // Each case starts from a fresh engine. The SetUp after the last case leaves a state that the
    // framework's own TearDown can take down again.
    TearDown();
    SetUp();
  }
}

// Each entry of clips is the clip rectangle after one pass, so clips[3] belongs to the last busy
// pass and clips[4] to the one that ends the load.
TEST_F(SceneStartTest, LoadingFramesPresentUnpacedAndTheSceneStartsClippedToTheViewRectangle) {
  OpenScreen();
  EventFileWriter events;
  events.Add(NewEvent(kKindSprite));
  events.viewClip[0] = 10;
  events.viewClip[1] = 20;
  events.viewClip[2] = 300;
  events.viewClip[3] = 200;
  WriteEvents("stage.evt", events);
  UseScene(SceneFileWriter().EventFile(1, "stage.evt"));
  // A rectangle unlike the one in the event data file makes the moment of the change visible.
  voDraw::SetClipRect(0, 0, 320, 240);
  const int32_t presents = DisplayPresentCount();
  std::vector<PixelRect> clips;
  // The cap turns a load that never ends into a failed count below instead of a hang.
  while (ScenePending != 0 && clips.size() < 50) {
    Frame();
    clips.push_back(ClipRect);
  }
  // A scene of one record takes five loader calls; each busy one presents.
  ASSERT_EQ(clips.size(), 5u);
  // The fifth pass finishes the load and adds no present.
  EXPECT_EQ(DisplayPresentCount() - presents, 4);
  EXPECT_EQ(FakeClock::SleepCalls() + FakeClock::YieldCalls(), 0u) << "no pacing while loading";
  EXPECT_EQ(clips[3].right, 320) << "the rectangle is set when the scene is loaded";
  EXPECT_EQ(clips[4].left, 10);
  EXPECT_EQ(clips[4].top, 20);
  EXPECT_EQ(clips[4].right, 300);
  EXPECT_EQ(clips[4].bottom, 200);
  EXPECT_EQ(SceneLoading, 0);
}

// Three values of cXnpos tell the sources apart: 5 comes from the event data file, 1 is what was
// live before the reload, and 77 is in the save. Ending at 77 proves that the save was applied
// last.
TEST_F(SceneStartTest, ARequestedLoadReadsTheSaveSlotIntoTheFreshlyLoadedScene) {
  OpenScreen();
  EventFileWriter events;
  EventRecord hero = NewEvent(kKindSprite);
  hero.cXnpos = 5;
  events.Add(hero);
  WriteEvents("stage.evt", events);
  UseScene(SceneFileWriter().EventFile(1, "stage.evt"));
  LoadScene();
  ASSERT_EQ(SceneLoading, 0);
  Ev(0).cXnpos = 77;
  GlobalInts[3] = 33;
  SaveSlot = 2;
  ASSERT_EQ(SaveGame(nullptr), 1);
  // The live values are changed after saving, so that 77 and 33 can come back only from the file.
  Ev(0).cXnpos = 1;
  GlobalInts[3] = 0;

  ScenePending = 1;
  LoadRequest = 1;
  LoadSlot = 2;
  Frame();
  EXPECT_EQ(LoadRequest, 1) << "the load waits for the scene";
  LoadScene();
  EXPECT_EQ(LoadRequest, 0);
  EXPECT_EQ(SceneLoading, 0);
  EXPECT_EQ(Ev(0).cXnpos, 77.0f) << "the save's record, read after the event data file";
  EXPECT_EQ(GlobalInts[3], 33);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_TRUE(boxes_.shown().empty());
}

// The first case names an event data file for scene 1 only, while scene 3 is asked for. In the
// second the file is named but absent, so the box about the file comes before the one about the
// scene.
TEST_F(SceneStartTest, ASceneWithoutItsEventDataFileShowsTheSceneBoxAndShutsDown) {
  const std::string sceneBox = "シーン:#3 のイベントファイルの呼び出しに失敗しました。\nアプリケーションを終了します。";
  struct Case {
    const char* what;
    SceneFileWriter scene;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"no event data file named", SceneFileWriter().Map(3, "stage.map").EventFile(1, "stage.evt"), {sceneBox}},
      {"the named file is missing", SceneFileWriter().EventFile(3, "missing.evt"),
       {"イベントデータファイルが開けませんでした。\nアプリケーションを終了します。", sceneBox}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenScreen();
    UseScene(c.scene);
    // Must follow the SetUp of the previous round, which resets the engine.
    SceneNumber = 3;
    LoadScene();
    EXPECT_EQ(boxes_.texts(), c.texts);
    // Stops here if no box was shown, because back() on an empty vector is undefined.
    ASSERT_FALSE(boxes_.shown().empty());
    EXPECT_EQ(boxes_.shown().back().caption, kCaption);
    EXPECT_EQ(boxes_.shown().back().icon, MessageBoxIcon::kWarning);
    EXPECT_EQ(ScenePending, 0);
    ExpectShutDown();
    boxes_.Clear();
    TearDown();
    SetUp();
  }
}

// The scene itself loads well here; it is the load asked for on top of it that fails, from a save
// slot or from the temporary save.
TEST_F(SceneStartTest, AFailedLoadAfterTheSceneShowsItsBoxAndShutsDownInTheSameCall) {
  struct Case {
    const char* what;
    int32_t reload;
    const char* text;
  };
  const Case cases[] = {
      {"save slot", 0, "データの読込みに失敗しました。\nアプリケーションを終了します。"},
      {"temporary save", 1, "一時退避データの読込みに失敗しました。\nアプリケーションを終了します。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenScreen();
    EventFileWriter events;
    events.Add(NewEvent(kKindSprite));
    WriteEvents("stage.evt", events);
    UseScene(SceneFileWriter().EventFile(1, "stage.evt"));
    ReloadOption = c.reload;
    // Exactly one of the two requests is set: reload 0 gives LoadRequest 1, reload 1 gives
    // LoadRequest 0.
    LoadRequest = 1 - c.reload;
    LoadSlot = 5;  // no such file
    // Five passes are what a scene of one record takes without a save, so the failure adds no pass
    // of its own.
    EXPECT_EQ(LoadScene(), 5);
    ASSERT_EQ(boxes_.texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(boxes_.shown()[0].caption, kCaption);
    EXPECT_EQ(boxes_.shown()[0].icon, MessageBoxIcon::kWarning);
    EXPECT_EQ(QuitRequest, 1);
    EXPECT_EQ(ReloadOption, 0);
    EXPECT_EQ(LoadRequest, 0);
    ExpectShutDown();
    // The captured boxes belong to the fixture object and outlive the TearDown and SetUp below, so
    // they are emptied by hand.
    boxes_.Clear();
    TearDown();
    SetUp();
  }
}

class JoystickFrameTest : public GameFrameTest {
 protected:
  void TearDown() override {
    GameFrameTest::TearDown();
    // Takes the fake joysticks away, so that later tests do not find them connected.
    InputSetFakeJoysticks(0);
  }
};

// The arrays are compared as vectors so that a failure prints their whole contents, and the trace
// names the record.
void ExpectRecord(int32_t j, const JoystickRecord& expected) {
  SCOPED_TRACE(testing::Message() << "record " << j);
  const JoystickRecord& r = JoystickTable[j];
  EXPECT_EQ(std::vector<int32_t>(std::begin(r.axes), std::end(r.axes)),
            std::vector<int32_t>(std::begin(expected.axes), std::end(expected.axes)));
  EXPECT_EQ(std::vector<int32_t>(std::begin(r.logicalButtons), std::end(r.logicalButtons)),
            std::vector<int32_t>(std::begin(expected.logicalButtons), std::end(expected.logicalButtons)));
  EXPECT_EQ(std::vector<int32_t>(std::begin(r.physicalButtons), std::end(r.physicalButtons)),
            std::vector<int32_t>(std::begin(expected.physicalButtons), std::end(expected.physicalButtons)));
}

// Devices count from 0 and records from 1, so device j - 1 fills record j. The seventh device
// sends events too, but no record may change for it, and record 0 must stay as it was.
TEST_F(JoystickFrameTest, JoystickEventsFillRecordsOneToSixAndJoystickOneCountsForTheHolds) {
  InputSetFakeJoysticks(7);
  OpenScreen();
  ASSERT_EQ(InputJoystickCount(), 7);
  JoystickTable[3].masks[2] = 0b1001;  // physical button 2 of joystick 3 drives logical buttons 1 and 4
  JoystickRecord expected[kJoystickRecords];
  // Starting from the table as it stands means that whatever is not set below is expected to be
  // unchanged.
  std::memcpy(expected, JoystickTable, sizeof expected);
  for (int32_t j = 1; j <= 7; ++j) {
    InputFakeJoystickButton(j - 1, j - 1, true);     // physical button j - 1
    // Axis values are scaled to thousandths of the full deflection: 16384 / 32768 * 1000 = 500.
    InputFakeJoystickAxis(j - 1, 3, 16384);          // Rx: 500
    if (j <= 6) {
      expected[j].physicalButtons[j - 1] = 1;
      // By default a physical button drives the logical button of the same number. Joystick 3 is
      // left out because its mask was changed above.
      if (j != 3) expected[j].logicalButtons[j - 1] = 1;
      expected[j].axes[3] = 500;
    }
  }
  expected[3].logicalButtons[0] = expected[3].logicalButtons[3] = 1;
  InputFakeJoystickAxis(0, 0, -32768);            // joystick 1 X: -1000
  InputFakeJoystickHat(0, 0, SDL_HAT_RIGHT);      // point of view 0: 9000
  InputFakeJoystickButton(1, 12, true);           // button 12 has no place in the record
  expected[1].axes[0] = -1000;
  expected[1].axes[8] = 9000;
  Frame();
  for (int32_t j = 0; j < kJoystickRecords; ++j) ExpectRecord(j, expected[j]);
  EXPECT_EQ(KeyHoldCounters[kHoldLeft], 1);
  // The hat points right, but it only fills its place in the record and does not count as holding
  // right.
  EXPECT_EQ(KeyHoldCounters[kHoldRight], 0);
  EXPECT_EQ(KeyHoldCounters[kHoldButton1], 1);
  EXPECT_EQ(KeyHoldCounters[kHoldButton2], 0) << "joystick 2's button 1 is not joystick 1's";

  // Only the button is released. The axis sends no new event, yet its position stays in the
  // record, so the hold for left goes on to 2.
  InputFakeJoystickButton(0, 0, false);
  expected[1].physicalButtons[0] = expected[1].logicalButtons[0] = 0;
  Frame();
  ExpectRecord(1, expected[1]);
  EXPECT_EQ(KeyHoldCounters[kHoldButton1], 0);
  EXPECT_EQ(KeyHoldCounters[kHoldLeft], 2);
}

// An event table of one record and no pending scene put the frame straight into its running phase,
// with frame skipping turned on.
class SkippedDrawTest : public GameFrameTest {
 protected:
  void SetUp() override {
    GameFrameTest::SetUp();
    AllocateEventTable(1);
    FrameSkipOn = 1;
  }
};

// Waits and presents are counted separately over four frames: waited and presented, skipped,
// presented without a wait, then waited and presented again. The sleep total thus goes 17, 17, 17,
// 34 and the presents 1, 1, 2, 3.
TEST_F(SkippedDrawTest, AFrameWithoutDrawingNeitherWaitsNorPresentsAndTheNextPresentsAtOnce) {
  OpenScreen();
  const int32_t presents = DisplayPresentCount();
  Frame();  // 17 ms frame
  EXPECT_EQ(FakeClock::TotalSlept(), 17u);
  EXPECT_EQ(DisplayPresentCount() - presents, 1);

  FakeClock::Advance(40);  // a late frame: over 32 ms (sRfMode 0) since the last late test
  Frame();
  EXPECT_EQ(skipDraw, 1);
  EXPECT_EQ(FakeClock::TotalSlept(), 17u) << "no wait";
  EXPECT_EQ(DisplayPresentCount() - presents, 1) << "no present";

  Frame();  // no time has passed since the last present, yet no wait
  EXPECT_EQ(skipDraw, 0);
  EXPECT_EQ(FakeClock::TotalSlept(), 17u);
  EXPECT_EQ(DisplayPresentCount() - presents, 2);

  Frame();  // paced again from that present
  EXPECT_EQ(FakeClock::TotalSlept(), 17u + 17u);
  EXPECT_EQ(DisplayPresentCount() - presents, 3);
}

}  // namespace
