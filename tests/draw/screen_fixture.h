// Sets up and tears down a headless screen for one test: the dummy-driver
// window, the failure sink recording reports, and the screen's globals.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/screen.h"
#include "platform/display.h"
#include "platform/failure_sink.h"
#include "system/system_state.h"
#include "support/fake_display.h"

inline std::vector<std::string>& ScreenReports() {
  static std::vector<std::string> reports;
  return reports;
}

inline int32_t RecordScreenReport(const char* operation, const char* message) {
  ScreenReports().push_back(std::string(operation) + ": " + message);
  return 0;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScreenReports().clear();
    SetFailureSink(RecordScreenReport);
    OutputWidth = OutputHeight = 0;
    FullScreen = 0;
    ColorDepth = 16;
    AltColorDepth1 = AltColorDepth2 = 0;
    ScanLineBottom = 0;
    RefreshMode = 0;
    AppActive = 0;
  }
  void TearDown() override {
    FakeDisplay::Close();
    SetFailureSink(nullptr);
    RefreshMode = 1;
    FullScreen = 1;
    OutputWidth = OutputHeight = 0;
    ColorDepth = 16;
  }
  // A window of the client size, then the screen for the game size.
  int32_t Open(int32_t clientW, int32_t clientH, int32_t gameW, int32_t gameH) {
    EXPECT_TRUE(FakeDisplay::OpenWindow(clientW, clientH));
    return voDraw::Screen(gameW, gameH, 1);
  }
};
