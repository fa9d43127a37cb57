#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gamedata/text_file.h"
#include "shell/engine_state.h"
#include "support/address_limit.h"
#include "system/memory_account.h"
#include "system/memory_reservation.h"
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

// The texts are counted while they live: a file's texts reserve their bytes
// and records, a new file replaces them and freeing gives them back. A file of
// nothing but separators (a million empty texts) is counted before it splits.
TEST_F(TextFileTest, TextsAreCountedInTheAccountWhileTheyLive) {
  dir.Write("a.txt", TextFileBytes({"one", "two", "three"}));
  LoadTextFile("a.txt");
  const int64_t three = MemoryInUse(MemoryKind::Texts);
  EXPECT_GE(three, 3 * static_cast<int64_t>(sizeof(std::string)));
  ParseTextFile(reinterpret_cast<const uint8_t*>("x%%"), 3);
  EXPECT_LT(MemoryInUse(MemoryKind::Texts), three);
  FreeTexts();
  EXPECT_EQ(MemoryInUse(MemoryKind::Texts), 0);

  const std::vector<uint8_t> separators(2 << 20, '%');
  ParseTextFile(separators.data(), separators.size());
  EXPECT_EQ(TextCount(), 1 << 20);
  EXPECT_GE(MemoryInUse(MemoryKind::Texts), (int64_t{1} << 20) * static_cast<int64_t>(sizeof(std::string)));
  EXPECT_TRUE(boxes.shown().empty());
}

// Past the bound or without memory, the scene has no texts: the text message
// and the quit, as for a missing file, and the account holds nothing for them.
TEST_F(TextFileTest, TextsThatCannotHaveTheirMemoryGiveTheMessageAndTheQuit) {
  dir.Write("a.txt", TextFileBytes({"one", "two"}));
  for (bool forced : {false, true}) {
    ResetEngineState();
    boxes.Clear();
    const int64_t bound = kMemoryBounds[static_cast<int32_t>(MemoryKind::Texts)];
    if (!forced) ASSERT_TRUE(ReserveMemory(MemoryKind::Texts, bound - 8));
    ForceAllocationFailure(MemoryKind::Texts, forced);
    const int64_t before = MemoryInUse(MemoryKind::Texts);
    LoadTextFile("a.txt");
    EXPECT_EQ(TextCount(), 0) << forced;
    EXPECT_EQ(QuitRequest, 1) << forced;
    EXPECT_EQ(boxes.texts(), Texts{"テキストファイルが開けませんでした。\nアプリケーションを終了します。"}) << forced;
    EXPECT_EQ(MemoryInUse(MemoryKind::Texts), before) << forced;
  }
}

// A text file far past the texts' bound (sparse here) is read only a byte past
// the bound, then refused as one past the bound.
TEST_F(TextFileTest, AFileFarPastTheBoundIsReadOnlyPastItAndGivesTheMessage) {
  dir.Write("huge.txt", TextFileBytes({"one"}));
  std::error_code error;
  std::filesystem::resize_file(dir / "huge.txt", uintmax_t{1} << 30, error);
  if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
  LoadTextFile("huge.txt");
  EXPECT_EQ(TextCount(), 0);
  EXPECT_EQ(QuitRequest, 1);
  EXPECT_EQ(boxes.texts(), Texts{"テキストファイルが開けませんでした。\nアプリケーションを終了します。"});
  EXPECT_EQ(MemoryInUse(MemoryKind::Texts), 0);
}

TEST_F(TextFileTest, UnderAnAddressLimitALargeTextFileGivesTheMessage) {
  if (!kAddressLimitWorks) GTEST_SKIP() << "the sanitizers reserve the address space";
  dir.Write("big.txt", std::vector<uint8_t>(size_t{48} << 20, 'a'));
  const int code = RunUnderAddressLimit(int64_t{16} << 20, [&] {
    LoadTextFile("big.txt");
    return TextCount() == 0 && QuitRequest == 1 && boxes.texts().size() == 1 ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
