// The scene loader: the number of calls a load takes, which image copies are
// loaded, audio item kinds, the loading display, and the scene's release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_state.h"
#include "audio/sound_objects.h"
#include "draw/screen.h"
#include "platform/display.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "scene/scene_loader.h"
#include "gamedata/scene_table.h"
#include "gamedata/text_file.h"
#include "shell/engine_state.h"
#include "system/frame_driver.h"
#include "system/frame_input.h"
#include "system/requests.h"
#include "system/system_state.h"
#include "support/current_dir.h"
#include "support/fake_display.h"
#include "support/game_data_writer.h"
#include "support/message_capture.h"
#include "support/sound_writer.h"
#include "support/temp_dir.h"

namespace {

// Each test puts scene records straight into SceneTable, writes the files they name to a temporary
// directory and drives the loader one call at a time.
class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  // The engine's state is global, so it is reset after a test as well as before it. The scene is
  // released first, while the tables still hold what the test loaded.
  void TearDown() override {
    UnloadGameData();
    FakeDisplay::Close();
    ResetEngineState();
  }
  // Copies the records, because callers pass a temporary writer that is gone after the statement.
  void UseScene(const SceneFileWriter& scene) { SceneTable = scene.records; }
  void WriteEvents(const std::string& name, const EventFileWriter& events) { dir_.Write(name, events.Bytes()); }
  // Calls the loader until it is done; the results in order.
  static std::vector<int32_t> LoadAll() {
    // A result of 0 means call again, 1 means done and -1 failed. The bound of 100 keeps a loader
    // that never finishes from hanging the run: the list then ends in 0 and the caller's check
    // fails.
    std::vector<int32_t> results;
    for (int i = 0; i < 100; ++i) {
      results.push_back(LoadSceneStep());
      if (results.back() != 0) break;
    }
    return results;
  }

  TempDir dir_;
  // Must stay below dir_: members are built in order and this one reads dir_.path(). They are
  // destroyed in reverse, so it also goes before the directory does. The scenes name their files
  // without a path, relative to this directory.
  ScopedCurrentDirectory cwd_{dir_.path()};
};

TEST_F(SceneLoaderTest, ASceneOfOnlyItsEventFileLoadsInFiveCalls) {
  EventFileWriter events;
  events.Add(NewEvent(kKindSprite));
  WriteEvents("stage.evt", events);
  // other.evt is never written, yet the load succeeds with one event, so the entry numbered 2
  // plays no part in it.
  UseScene(SceneFileWriter().Setting(kSettingGameWidth, 320).EventFile(1, "stage.evt").EventFile(2, "other.evt"));
  EXPECT_EQ(LoadAll(), (std::vector<int32_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(EventCount(), 1);
  EXPECT_EQ(LoaderState, 0);
  EXPECT_EQ(LoaderTotalSteps, 1);
}

TEST_F(SceneLoaderTest, NoEventFileOrABrokenOneFails) {
  CapturedMessages boxes;
  // The only event file is numbered 2, which does not count for this scene, so the very first call
  // fails and shows no message.
  UseScene(SceneFileWriter().Map(1, "a.map").EventFile(2, "stage.evt"));
  EXPECT_EQ(LoadAll(), (std::vector<int32_t>{-1}));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(LoaderState, 0);

  UseScene(SceneFileWriter().EventFile(1, "missing.evt"));
  // The scene has its event file entry, so the first call passes; the missing file ends the load
  // in the second, with one message and a quit request.
  EXPECT_EQ(LoadAll(), (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(QuitRequest, 1);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(LoaderState, 0) << "a later load starts afresh";
}

TEST_F(SceneLoaderTest, OnlyTheImageCopiesTheEventsNeedAreLoaded) {
  CapturedMessages boxes;  // every image file is missing: each load attempt shows a message
  EventFileWriter events;
  events.Add(SpriteRecord(37, 0));   // draws nothing from image 0
  events.Add(SpriteRecord(40, 0));
  events.Add(SpriteRecord(1, 1));    // first copy of image 1
  events.Add(SpriteRecord(2, 2));    // both copies of image 2
  events.Add(SpriteRecord(0, 99));   // no such image: ignored
  WriteEvents("stage.evt", events);
  UseScene(SceneFileWriter().Image(1, "unused").Image(1, "first").Image(1, "both").EventFile(1, "stage.evt"));
  std::vector<int32_t> results = LoadAll();
  // Three calls more than the five that an event file alone takes, for three images; the unused
  // one is not left out of the count.
  EXPECT_EQ(results.size(), 4u + 4u);
  EXPECT_EQ(results.back(), 1);
  EXPECT_EQ(ImageCount, 3) << "an unused image still counts";
  // Two slots for each of the three images, one per copy, whether or not the copy is loaded.
  EXPECT_EQ(ImageSlotTable.size(), 6u);
  // The record is the index in SceneTable. The images come first in this scene, so image 2 is also
  // record 2.
  EXPECT_EQ(ImageInfoTable[0].record, 0);
  EXPECT_EQ(ImageInfoTable[2].record, 2);
  // One attempt for "first", two for "both", none for "unused".
  EXPECT_EQ(boxes.shown().size(), 3u);
  for (const std::string& text : boxes.texts()) EXPECT_EQ(text.find("unused"), std::string::npos) << text;
  EXPECT_TRUE(ImageUsage.empty()) << "the usage bits live only while loading";
}

TEST_F(SceneLoaderTest, AudioItemKindsByName) {
  EventFileWriter events;
  WriteEvents("stage.evt", events);
  // Longer than a stored name can be: 127 of the 200 characters are kept, followed by the
  // terminating zero.
  std::string longName(200, 'x');
  UseScene(SceneFileWriter()
               .Audio(1, "theme.ogg.ptcop")
               .Audio(1, "field.OGG")
               .Audio(1, "intro.mpg")
               .Audio(1, "song.PTTUNE")
               .Audio(1, longName)
               .SaveName(1, "slot0.dat")
               .FontName(1, "face")
               .EventFile(1, "stage.evt"));
  ASSERT_EQ(LoadAll().back(), 1);
  ASSERT_EQ(AudioItemCount, 5);
  EXPECT_EQ(AudioItemTable[0].kind, kAudioPxtone) << "the pxtone names are tested first";
  // Upper case in the extension makes no difference.
  EXPECT_EQ(AudioItemTable[1].kind, kAudioOgg);
  EXPECT_EQ(AudioItemTable[2].kind, kAudioMedia);
  EXPECT_EQ(AudioItemTable[3].kind, kAudioPxtone);
  EXPECT_STREQ(AudioItemTable[0].name, "theme.ogg.ptcop");
  EXPECT_EQ(std::string(AudioItemTable[4].name), std::string(127, 'x'));
  // These lists hold indexes into SceneTable, not names: the five audio items are records 0 to 4,
  // the save name is 5 and the font name 6.
  EXPECT_EQ(SaveNameList, (std::vector<int32_t>{5}));
  EXPECT_EQ(FontNameList, (std::vector<int32_t>{6}));
}

// Kind-200 records load with one mix each; a sound that cannot be loaded
// shows its message, loading goes on to the end, and the quit is raised.
TEST_F(SceneLoaderTest, SoundsLoadAndAMissingOneEndsTheStart) {
  ASSERT_EQ(AudioMixerOpen(kAudioOutputNullSink, kAudioDefaultOutputRate), kAudioOk);
  // Set by hand, since the test opens only the mixer, on its null sink.
  voSound::SoundReady = 1;
  CapturedMessages boxes;
  WaveSpec spec;
  dir_.Write("a.wav", WaveFileBytes(spec, Pcm16Bytes(RampSamples(10, 1))));
  dir_.Write("b.wav", WaveFileBytes(spec, Pcm16Bytes(RampSamples(10, 1))));
  EventFileWriter events;
  WriteEvents("stage.evt", events);
  UseScene(SceneFileWriter().Sound(1, "a.wav").Sound(1, "gone.wav").Sound(1, "b.wav").EventFile(1, "stage.evt"));
  EXPECT_EQ(LoadAll().back(), 1);
  // Entries are sound slots in scene order. The missing sound leaves -1 and uses up no slot, so
  // b.wav, third in the scene, gets slot 1 and not 2.
  EXPECT_EQ(SceneSoundTable, (std::vector<int32_t>{0, -1, 1}));
  EXPECT_EQ(voSound::SoundSlotTable[1].mixCount, 1);
  EXPECT_EQ(QuitRequest, 1);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"WAVEリソースが見つかりません"});
  UnloadGameData();
  EXPECT_EQ(voSound::SoundSlotTable[0].used, 0) << "the scene's release frees its sounds";
  ResetAudioState();
}

TEST_F(SceneLoaderTest, TheLoadingDisplayPresentsOnlyWhenAsked) {
  ASSERT_TRUE(FakeDisplay::OpenWindow(320, 240));
  FullScreen = 0;
  ASSERT_EQ(voDraw::Screen(320, 240, 1), 1);
  EventFileWriter events;
  WriteEvents("stage.evt", events);
  UseScene(SceneFileWriter().EventFile(1, "stage.evt"));
  // Taken after the screen is set up, so that only presents made during the loads are compared.
  int32_t before = DisplayPresentCount();
  ASSERT_EQ(LoadAll().back(), 1);
  EXPECT_EQ(DisplayPresentCount(), before);
  LoadInfoOn = 1;
  ASSERT_EQ(LoadAll().back(), 1);
  // Exactly one present for the whole load, not one for each call of the loader.
  EXPECT_EQ(DisplayPresentCount(), before + 1);
  FullScreen = 1;
}

TEST_F(SceneLoaderTest, UnloadResetsTheFrameInputAndTheTables) {
  EventFileWriter events;
  events.Add(NewEvent(kKindSprite));
  WriteEvents("stage.evt", events);
  dir_.Write("texts.txt", TextFileBytes({"one", "two"}));
  UseScene(SceneFileWriter().Text(1, "texts.txt").EventFile(1, "stage.evt"));
  ASSERT_EQ(LoadAll().back(), 1);
  EXPECT_EQ(TextCount(), 2);
  // The next three values are the opposite of what the release must leave behind. dHalfAB rests at
  // 1, unlike the other two, so it is set to 0 here.
  PassGuard = 1;
  KeyFlags.up = 1;
  dHalfAB = 0;
  UnloadGameData();
  EXPECT_EQ(PassGuard, 0);
  EXPECT_EQ(KeyFlags.up, 0);
  EXPECT_EQ(dHalfAB, 1);
  EXPECT_FALSE(EventTableExists());
  EXPECT_EQ(TextCount(), 0);
}

TEST_F(SceneLoaderTest, TheSecondShutdownOnlySetsTheReleasedFlag) {
  UseScene(SceneFileWriter().EventFile(1, "stage.evt"));
  ShutdownGameData();
  EXPECT_EQ(GameDataReleased, 1);
  EXPECT_TRUE(SceneTable.empty());
  // The table is filled again and the flag cleared by hand. That the records survive the second
  // call shows that the release was skipped, and that clearing GameDataReleased is not enough to
  // make it run again.
  UseScene(SceneFileWriter().EventFile(1, "stage.evt"));
  GameDataReleased = 0;
  ShutdownGameData();
  EXPECT_EQ(GameDataReleased, 1);
  EXPECT_FALSE(SceneTable.empty());
}

}  // namespace
