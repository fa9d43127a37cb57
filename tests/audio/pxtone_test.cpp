// Binding the pxtone library: missing, incomplete and whole libraries, the
// Ready call and its failure text, and the release at shut-down.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "audio/pxtone.h"
#include "platform/library.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

namespace {

class PxtoneTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleasePxtone(); }
  // The library in a game folder under the name the binding looks for.
  std::string FolderWith(const char* library) {
    std::filesystem::copy_file(library, dir_ / kPxtoneLibraryName);
    return dir_.path().string() + "/";
  }
  static char* Log() { return static_cast<char*>(FindLibrarySymbol(PxtoneLibrary(), "pxtone_stub_log")); }
  TempDir dir_;
};

TEST_F(PxtoneTest, NoLibraryMeansNoMessageAndNoCalls) {
  CapturedMessages boxes;
  BindPxtoneLibrary(dir_.path().string() + "/");
  EXPECT_FALSE(PxtoneBound);
  EXPECT_EQ(PxtoneLibrary(), nullptr);
  ReadyPxtone(nullptr);
  StopPxtoneTune();
  ReleasePxtone();
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PxtoneTest, ALibraryMissingOneEntryPointGivesExactlyOneWarning) {
  CapturedMessages boxes;
  BindPxtoneLibrary(FolderWith(KORVEL_PXTONE_STUB_INCOMPLETE));
  EXPECT_FALSE(PxtoneBound);
  ASSERT_NE(PxtoneLibrary(), nullptr) << "the library stays loaded";
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0], kPxtoneBindMessage);
  ReadyPxtone(nullptr);
  StopPxtoneTune();
  EXPECT_STREQ(Log(), "") << "no call is made while tunes are off";
  EXPECT_EQ(boxes.texts().size(), 1u);
}

TEST_F(PxtoneTest, AWholeLibraryIsBoundReadiedAndReleased) {
  CapturedMessages boxes;
  BindPxtoneLibrary(FolderWith(KORVEL_PXTONE_STUB));
  ASSERT_TRUE(PxtoneBound);
  char* log = Log();
  ASSERT_NE(log, nullptr);
  log[0] = '\0';
  ReadyPxtone(nullptr);
  EXPECT_STREQ(log, "Ready(2,22050,16,0.10);");
  log[0] = '\0';
  StopPxtoneTune();
  EXPECT_STREQ(log, "Tune_Stop;Tune_Release;");
  log[0] = '\0';
  // A reference of our own keeps the library mapped for reading its log.
  std::string path = (dir_ / kPxtoneLibraryName).string();
  LibraryHandle keep = LoadSharedLibrary(path.c_str());
  ReleasePxtone();
  EXPECT_STREQ(log, "Tune_Stop;Tune_Release;Release;");
  FreeSharedLibrary(keep);
  EXPECT_FALSE(PxtoneBound);
  EXPECT_EQ(PxtoneLibrary(), nullptr);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PxtoneTest, AFailedReadyShowsTheLibraryTextAndTunesStayOn) {
  CapturedMessages boxes;
  BindPxtoneLibraryAt(KORVEL_PXTONE_STUB);
  ASSERT_TRUE(PxtoneBound);
  auto* result = static_cast<int32_t*>(FindLibrarySymbol(PxtoneLibrary(), "pxtone_stub_ready_result"));
  ASSERT_NE(result, nullptr);
  *result = 0;
  ReadyPxtone(nullptr);
  *result = 1;
  ASSERT_EQ(boxes.texts().size(), 1u);
  // The stub's error text is null: the message ends with an empty text.
  EXPECT_EQ(boxes.texts()[0], "KVE: pxtoneの初期化に失敗しました。: pxtone: ");
  EXPECT_TRUE(PxtoneBound);
}

TEST(PxtoneText, FailureTextIsBounded) {
  std::string longText(2000, 'e');
  std::string text = PxtoneReadyFailureText(longText.c_str());
  EXPECT_EQ(text.size(), 511u);
  EXPECT_EQ(text.rfind("KVE: ", 0), 0u);
  EXPECT_EQ(PxtoneReadyFailureText("no device"), "KVE: pxtoneの初期化に失敗しました。: pxtone: no device");
}

}  // namespace
