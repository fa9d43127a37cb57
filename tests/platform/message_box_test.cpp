/*
 * Checks message boxes and yes/no questions in two settings: with a capture object that records
 * them and supplies the answers, and with an SDL video driver that has no display. In the second
 * setting the text goes to stderr and a question is answered no.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/message_box.h"
#include "support/message_capture.h"

namespace {

TEST(MessageBox, CaptureRecordsBoxesAndAnswersQuestions) {
  CapturedMessages boxes;
  ShowMessageBox(MessageBoxIcon::kWarning, "Caption", "テキスト");
  // Until AnswerYes is called, captured questions are answered no.
  EXPECT_FALSE(AskMessageBoxYesNo("Q", "フルスクリーンモードで起動しますか？"));
  boxes.AnswerYes(true);
  EXPECT_TRUE(AskMessageBoxYesNo("Q", "again"));
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[0].icon, MessageBoxIcon::kWarning);
  EXPECT_FALSE(boxes.shown()[0].yesNo);
  EXPECT_EQ(boxes.shown()[0].caption, "Caption");
  EXPECT_EQ(boxes.shown()[0].text, "テキスト");
  EXPECT_EQ(boxes.shown()[1].icon, MessageBoxIcon::kQuestion);
  EXPECT_TRUE(boxes.shown()[1].yesNo);
  EXPECT_EQ(boxes.shown()[1].text, "フルスクリーンモードで起動しますか？");
}

TEST(MessageBox, WithoutADisplayBoxesGoToStderrAndQuestionsAnswerNo) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_FALSE(MessageBoxDisplayAvailable());
  testing::internal::CaptureStderr();
  ShowMessageBox(MessageBoxIcon::kWarning, "Korvel-Engine v2.5.1", "マップファイルが開けませんでした。");
  bool yes = AskMessageBoxYesNo("Korvel-Engine v2.5.1", "フルスクリーンモードで起動しますか？");
  std::string err = testing::internal::GetCapturedStderr();
  // Video must be shut down again, because the next test requires that it is not running.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_FALSE(yes);
  EXPECT_NE(err.find("Korvel-Engine v2.5.1: マップファイルが開けませんでした。\n"), std::string::npos) << err;
  EXPECT_NE(err.find("フルスクリーンモードで起動しますか？"), std::string::npos) << err;
}

TEST(MessageBox, HeadlessDriverBeforeVideoStartsMeansNoDisplay) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // With video not started, the driver named in the environment decides the answer.
  EXPECT_FALSE(MessageBoxDisplayAvailable());
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_FALSE(MessageBoxDisplayAvailable());
}

}  // namespace
