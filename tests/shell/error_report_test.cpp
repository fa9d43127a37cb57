/*
 * Captures message boxes instead of showing them, and checks their caption, text, icon and buttons
 * for warnings and yes/no questions.
 */
#include <gtest/gtest.h>

#include "system/error_report.h"
#include "support/message_capture.h"

namespace {

int PrepareCalls = 0;
void CountPrepare() { ++PrepareCalls; }

TEST(ReportError, ShowsTheMessageWithTheEngineCaptionAndReturnsZero) {
  CapturedMessages boxes;
  PrepareCalls = 0;
  EXPECT_EQ(ReportError("voDraw::Screen", "スクリーンの初期化に失敗しました。", 17), 0);
  // The hook is a global pointer. It is set for the second report only, so a count of 1 also shows
  // that the first one worked without it.
  PrepareDisplayForMessage = CountPrepare;
  EXPECT_EQ(ReportError("voSound::LoadObject", "サウンド", 0), 0);
  PrepareDisplayForMessage = nullptr;
  EXPECT_EQ(PrepareCalls, 1);
  ASSERT_EQ(boxes.shown().size(), 2u);
  const MessageBoxRecord& box = boxes.shown()[0];
  EXPECT_EQ(box.caption, "Korvel-Engine v2.5.1");
  EXPECT_EQ(box.text, "スクリーンの初期化に失敗しました。");  // neither the operation nor the code
  EXPECT_EQ(box.icon, MessageBoxIcon::kWarning);
  EXPECT_FALSE(box.yesNo);
}

TEST(ReportError, GameDataTextIsConvertedFromCp932) {
  CapturedMessages boxes;
  ShowEngineWarningCp932("\x83\x65\x83\x4C\x83\x58\x83\x67.txt");
  // The answer has to be set before the question is asked.
  boxes.AnswerYes(true);
  EXPECT_TRUE(AskEngineQuestion("フルスクリーンモードで起動しますか？"));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "テキスト.txt");
  EXPECT_EQ(boxes.shown()[1].caption, "Korvel-Engine v2.5.1");
  EXPECT_TRUE(boxes.shown()[1].yesNo);
}

}  // namespace
