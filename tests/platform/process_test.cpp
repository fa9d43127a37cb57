/*
 * Checks that a command line is split at runs of spaces while quoted parts stay whole, and that
 * the running program can name its own file.
 */
#include <gtest/gtest.h>

#include "platform/process.h"

TEST(Process, SplitsACommandLineKeepingQuotedParts) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitCommandLine("/opt/game/korvel -reload -wm full -color 32"),
            (V{"/opt/game/korvel", "-reload", "-wm", "full", "-color", "32"}));
  EXPECT_EQ(SplitCommandLine("\"/home/a b/korvel\"  -reload  -vs 50 "), (V{"/home/a b/korvel", "-reload", "-vs", "50"}));
  EXPECT_EQ(SplitCommandLine(""), V{});
  // An empty pair of quotes still yields an argument.
  EXPECT_EQ(SplitCommandLine("x \"\" y"), (V{"x", "", "y"}));
}

TEST(Process, KnowsItsProgramFile) {
  std::string path = ProgramFilePath();
  EXPECT_FALSE(path.empty());
  EXPECT_NE(path.find("korvel_tests"), std::string::npos);
  EXPECT_FALSE(ExecProgramAgain({}));
}
