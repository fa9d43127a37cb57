// Sets up and tears down a headless screen for one test: the dummy-driver
// window, the failure sink recording reports, and the engine at its start.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/screen.h"
#include "platform/display.h"
#include "platform/failure_sink.h"
#include "shell/engine_state.h"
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
    ResetEngineState();
    ScreenReports().clear();
    SetFailureSink(RecordScreenReport);
    FullScreen = 0;
    RefreshMode = 0;
  }
  void TearDown() override {
    FakeDisplay::Close();
    SetFailureSink(nullptr);
    ResetEngineState();
  }
  // A window of the client size, then the screen for the game size.
  int32_t Open(int32_t clientW, int32_t clientH, int32_t gameW, int32_t gameH) {
    EXPECT_TRUE(FakeDisplay::OpenWindow(clientW, clientH));
    return voDraw::Screen(gameW, gameH, 1);
  }
};
