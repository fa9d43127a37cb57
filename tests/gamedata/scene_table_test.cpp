/*
 * Checks the path from the bytes of a scene file to the settings the engine runs with.
 * LoadSceneFile fills the global SceneTable or, on a broken file, empties it, shows a message and
 * requests quitting. ReadSceneSettings then derives settings from the records of scene 0, starting
 * from defaults, and ApplySceneSettings stores them and updates the game size and angle globals.
 * Since all of this is global, the fixture resets engine state around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "events/angles.h"
#include "scene/scene_settings.h"
#include "gamedata/scene_table.h"
#include "shell/engine_state.h"
#include "system/requests.h"
#include "system/system_state.h"
#include "support/current_dir.h"
#include "support/game_data_writer.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

namespace {

const char kSceneMessage[] = "シーンファイルが開けませんでした。\nアプリケーションを終了します。";

class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  void TearDown() override { ResetEngineState(); }
  // Passes the full path, so these loads do not depend on the current directory.
  void Load(const std::vector<uint8_t>& bytes) {
    dir.Write("scene.scn", bytes);
    LoadSceneFile((dir / "scene.scn").string());
  }
  TempDir dir;
  CapturedMessages boxes;
};

TEST_F(SceneFileTest, ReadsEveryRecordAndNumbersResourcesPerSceneAndKind) {
  SceneFileWriter scene;
  // Scenes and kinds are interleaved on purpose. Resource numbers count only records of the same
  // scene and kind: image 2 of scene 1 is "d.bmp", though it is record 8 of the table.
  scene.Setting(kSettingGameWidth, 320)
      .Image(1, "a.bmp")
      .Image(2, "x.bmp")
      .Sound(1, "s.wav")
      .Image(1, "b.bmp")
      .Image3D(1, "c.bmp")
      .Image(2, "y.bmp")
      .SaveName(1, "slot0")
      .Image(1, "d.bmp");
  Load(scene.Bytes());

  EXPECT_EQ(QuitRequest, 0);
  EXPECT_TRUE(boxes.shown().empty());
  ASSERT_EQ(SceneTable.size(), 9u);
  EXPECT_EQ(SceneLastIndex, 8);
  EXPECT_EQ(CountSceneRecords(1, kSceneImage), 3);
  EXPECT_EQ(CountSceneRecords(2, kSceneImage), 2);
  EXPECT_EQ(SceneRecordValue(FindSceneResource(1, kSceneImage, 0)), "a.bmp");
  EXPECT_EQ(SceneRecordValue(FindSceneResource(1, kSceneImage, 1)), "b.bmp");
  EXPECT_EQ(SceneRecordValue(FindSceneResource(1, kSceneImage, 2)), "d.bmp");
  EXPECT_EQ(SceneRecordValue(FindSceneResource(2, kSceneImage, 1)), "y.bmp");
  EXPECT_EQ(SceneRecordValue(FindSceneResource(1, kSceneImage3D, 0)), "c.bmp");
  // Scene 1 has images 0 to 2, so 3 is the first number past the end.
  EXPECT_EQ(FindSceneResource(1, kSceneImage, 3), -1);
  EXPECT_EQ(FindSceneResource(1, kSceneImage, -1), -1);
  EXPECT_EQ(SceneRecordValue(FindSceneResource(1, kSceneSaveName, 0)), "slot0");  // used as it stands
  EXPECT_EQ(SceneRecordValue(99), "");
}

TEST_F(SceneFileTest, TheSceneFileOfTheGameFolderLoads) {
  std::string path = SceneFilePath();
  ASSERT_GE(path.size(), 10u);
  EXPECT_EQ(path.substr(path.size() - 10), "/scene.scn");
  SceneFileWriter scene;
  scene.EventFile(1, "e.evt");
  dir.Write("scene.scn", scene.Bytes());
  ScopedCurrentDirectory cwd(dir.path());
  // The path is asked for again after the directory change, because the earlier result was taken
  // in another folder.
  LoadSceneFile(SceneFilePath());
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_EQ(SceneTable.size(), 1u);
}

TEST_F(SceneFileTest, AValueOf128BytesEndsAtTheRecord) {
  // Fills the value field completely and leaves no room for a terminating zero. A reader that
  // looked for one would run on into the next record.
  std::string longName(128, 'n');
  SceneFileWriter scene;
  scene.Image(1, longName).Image(1, "next.bmp");
  Load(scene.Bytes());
  ASSERT_EQ(SceneTable.size(), 2u);
  EXPECT_EQ(SceneValue(SceneTable[0]), longName);
  EXPECT_EQ(SceneValue(SceneTable[1]), "next.bmp");
}

TEST_F(SceneFileTest, ExtraBytesAfterTheRecordsAreIgnored) {
  SceneFileWriter scene;
  scene.EventFile(1, "e.evt");
  std::vector<uint8_t> bytes = scene.Bytes();
  bytes.insert(bytes.end(), 50, 0xAA);
  Load(bytes);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_EQ(SceneTable.size(), 1u);
}

TEST_F(SceneFileTest, AMissingFileShowsItsMessageAndQuits) {
  LoadSceneFile((dir / "scene.scn").string());
  EXPECT_EQ(QuitRequest, 1);
  EXPECT_TRUE(SceneTable.empty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, kSceneMessage);
  EXPECT_EQ(boxes.shown()[0].caption, "Korvel-Engine v2.5.1");
  EXPECT_EQ(boxes.shown()[0].icon, MessageBoxIcon::kWarning);
}

TEST_F(SceneFileTest, BrokenFilesAreRefusedWithTheSameMessage) {
  SceneFileWriter three;
  // Three records give a stored last index of 2. Below, Bytes(3) therefore promises four records
  // and Bytes(-1) none, and both are refused.
  three.Image(1, "a").Image(1, "b").Image(1, "c");
  std::vector<uint8_t> full = three.Bytes();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty file", {}},
      {"short count", {1, 0}},
      {"negative index", three.Bytes(-1)},
      {"very negative index", three.Bytes(INT32_MIN)},
      {"huge index", three.Bytes(INT32_MAX)},
      {"one record more than present", three.Bytes(3)},
      {"last record cut", std::vector<uint8_t>(full.begin(), full.end() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A table from an earlier load does not survive a failed one.
    Load(full);
    ASSERT_EQ(SceneTable.size(), 3u);
    // Cleared after the good load, so that only the failing load can supply the message and the
    // quit request checked below.
    boxes.Clear();
    ClearRequests();
    Load(c.bytes);
    EXPECT_EQ(QuitRequest, 1);
    EXPECT_TRUE(SceneTable.empty());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kSceneMessage});
  }
}

using SceneSettingsTest = SceneFileTest;

TEST_F(SceneSettingsTest, DefaultsWithoutSettings) {
  SceneFileWriter scene;
  // Setting writes to scene 0, while Add puts a later width record in scene 1. Later records win,
  // so reading every scene would give 111 instead of 999.
  scene.EventFile(1, "e.evt").Setting(kSettingGameWidth, 999).Add(1, kSettingGameWidth, "111");
  Load(scene.Bytes());
  SceneSettings s = ReadSceneSettings();
  EXPECT_EQ(s.gameWidth, 999);  // only scene 0 holds settings
  FreeSceneTable();
  s = ReadSceneSettings();
  EXPECT_EQ(s.windowTitle, "Korvel-Engine v2.5.1");
  EXPECT_EQ(s.gameWidth, 640);
  EXPECT_EQ(s.gameHeight, 480);
  EXPECT_EQ(s.startMode, 1);
  EXPECT_EQ(s.color32, 0);
  EXPECT_EQ(s.reserved, 0);
  EXPECT_EQ(s.angleUnits, 256);
  ApplySceneSettings();
  EXPECT_EQ(AngleUnits, 256);
  EXPECT_EQ(AngleMask, 255);
  EXPECT_EQ(AngleHalf, 128);
  // The shift is the power of two between the unit count and 256: 0 here, and 4 for 4096 because
  // 4096 / 256 = 16.
  EXPECT_EQ(AngleShift, 0);
  EXPECT_DOUBLE_EQ(RadiansPerStep, 0.02454369260617026);
  // The float step is pi rounded to float, divided by the half turn. Dividing by a power of two is
  // exact here, so strict equality holds.
  EXPECT_EQ(RadiansPerStepF, 3.1415927410125732f / 128.0f);
}

TEST_F(SceneSettingsTest, RecordsApplyInFileOrder) {
  SceneFileWriter scene;
  scene.Setting(kSettingGameWidth, 320)
      .Setting(kSettingWindowTitle, "\x83\x51\x81\x5B\x83\x80")  // CP932, kept as bytes
      .Setting(kSettingGameHeight, 240)
      .Setting(kSettingGameWidth, 400)
      .Setting(kSettingStartMode, 2)
      .Setting(kSettingColor32, "abc")
      .Setting(kSettingReserved, " -12x");
  Load(scene.Bytes());
  ApplySceneSettings();
  // The width is set to 320 and later to 400; the last record stands.
  EXPECT_EQ(Scene0Settings.gameWidth, 400);
  EXPECT_EQ(Scene0Settings.gameHeight, 240);
  EXPECT_EQ(GameWidth, 400);
  EXPECT_EQ(GameHeight, 240);
  EXPECT_EQ(Scene0Settings.startMode, 2);
  EXPECT_EQ(Scene0Settings.color32, 0);  // "abc" reads as 0: 16-bit colour
  EXPECT_EQ(Scene0Settings.reserved, -12);
  EXPECT_EQ(Scene0Settings.windowTitle, "\x83\x51\x81\x5B\x83\x80");
}

TEST_F(SceneSettingsTest, AngleUnitsAcceptOnly256And4096) {
  SceneFileWriter scene;
  scene.Setting(kSettingAngleUnits, 4096);
  Load(scene.Bytes());
  SceneSettings s = ReadSceneSettings();
  EXPECT_EQ(s.angleUnits, 4096);
  ApplySceneSettings();
  EXPECT_EQ(AngleUnits, 4096);
  // A mask of units - 1 wraps angles only when the unit count is a power of two.
  EXPECT_EQ(AngleMask, 4095);
  EXPECT_EQ(AngleHalf, 2048);
  EXPECT_EQ(AngleShift, 4);
  EXPECT_DOUBLE_EQ(RadiansPerStep, 2 * 3.141592653589793 / 4096);
  EXPECT_EQ(RadiansPerStepF, 3.1415927410125732f / 2048.0f);
  // Puts the angle globals back to 256 units; the loop below reads settings without applying them.
  SetAngleUnits(256);

  for (const char* bad : {"0", "-1", "1000", "255", "abc"}) {
    SCOPED_TRACE(bad);
    SceneFileWriter other;
    // The valid 4096 comes first, so a bad value that fell back to the default would show as 256.
    other.Setting(kSettingAngleUnits, 4096).Setting(kSettingAngleUnits, bad);
    Load(other.Bytes());
    EXPECT_EQ(ReadSceneSettings().angleUnits, 4096);  // the bad record changes nothing
  }
}

// Leading white space and one sign are skipped, then digits are read up to the first other
// character. No digits gives 0, as in "- 5", where the space follows the sign. Values too large
// for 32 bits stop at the nearest limit, so "99999999999" gives INT32_MAX.
TEST(ReadSettingInt, ReadsLikeAtoi) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // The first element names its type so that the list type can be deduced; the plain braces after
  // it convert to Case.
  for (Case c : {Case{"640", 640}, {"  -1", -1}, {"+7", 7}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"- 5", 0},
                 {"\t\n42", 42}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"-2147483648", INT32_MIN}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadSettingInt(c.text), c.value);
  }
}

}  // namespace
