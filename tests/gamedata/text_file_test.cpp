/*
 * Checks how the bytes of a text file are cut into texts and how the table of loaded texts
 * behaves. SplitTexts is tested on raw bytes first; then files written to a temporary directory go
 * through LoadTextFile, and the result is read back with TextCount and FindText. The table
 * outlives a single load, so the fixture calls ResetEngineState around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "gamedata/text_file.h"
#include "shell/engine_state.h"
#include "system/requests.h"
#include "support/current_dir.h"
#include "support/game_data_writer.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

std::vector<uint8_t> B(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(SplitTexts, CutsAtEveryPairOfPercentSigns) {
  struct Case {
    std::string file;
    Texts texts;
  };
  // A text counts only once its closing pair is found, so a tail such as "C" is dropped. The scan
  // resumes after the pair: "A%%%B%%" gives "A" and then "%B".
  for (const Case& c : std::vector<Case>{
           {"A%%B%%C", {"A", "B"}},
           {"A%%B%%", {"A", "B"}},
           {"%%%", {""}},
           {"%%%%", {"", ""}},
           {"A%%%B%%", {"A", "%B"}},
           {"50%", {}},
           {"no separator", {}},
           {"", {}},
           {"line\r\n%%\x82\xA0%%", {"line\r\n", "\x82\xA0"}},
       }) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(SplitTexts(B(c.file)), c.texts);
  }
}

TEST(SplitTexts, InvertedFiles) {
  // 0xFF 0xBE 0xDA holds "A%"; one more inverted '%' makes a text of "A".
  EXPECT_EQ(SplitTexts({0xFF, 0xBE, 0xDA}), Texts{});
  EXPECT_EQ(SplitTexts({0xFF, 0xBE, 0xDA, 0xDA}), Texts{"A"});
  EXPECT_EQ(SplitTexts({0xFF}), Texts{});
  EXPECT_EQ(SplitTexts(TextFileBytes({"first", "", "\x83\x65"}, true)), (Texts{"first", "", "\x83\x65"}));
  EXPECT_EQ(SplitTexts(TextFileBytes({"plain"})), Texts{"plain"});
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  void TearDown() override { ResetEngineState(); }
  // cwd is built from dir.path(), so dir must be declared before it; members are destroyed in
  // reverse, so cwd goes first.
  TempDir dir;
  ScopedCurrentDirectory cwd{dir.path()};
  CapturedMessages boxes;
};

TEST_F(TextFileTest, LoadsAndReplacesTheTable) {
  dir.Write("a.txt", TextFileBytes({"one", "two", "three"}));
  dir.Write("b.txt", TextFileBytes({"other"}, true));
  LoadTextFile("a.txt");
  ASSERT_EQ(TextCount(), 3);
  EXPECT_EQ(*FindText(2), "three");
  EXPECT_EQ(FindText(3), nullptr);
  EXPECT_EQ(FindText(-1), nullptr);
  LoadTextFile("b.txt");
  ASSERT_EQ(TextCount(), 1);
  EXPECT_EQ(*FindText(0), "other");
  dir.Write("empty.txt", {});
  LoadTextFile("empty.txt");
  EXPECT_EQ(TextCount(), 0);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TextFileTest, AMissingFileLeavesNoTexts) {
  dir.Write("a.txt", TextFileBytes({"one"}));
  LoadTextFile("a.txt");
  // The failed load must also drop the text left from a.txt.
  LoadTextFile("gone.txt");
  EXPECT_EQ(TextCount(), 0);
  EXPECT_EQ(QuitRequest, 1);
  EXPECT_EQ(boxes.texts(), Texts{"テキストファイルが開けませんでした。\nアプリケーションを終了します。"});
}

}  // namespace
