// The display for tests: a dummy-driver window, and display modes refused on
// demand with a record of every mode tried.
#pragma once
#include <cstdint>
#include <vector>

struct TriedMode {
  int32_t width;
  int32_t height;
  int32_t bits;
  int32_t refresh;
};

namespace FakeDisplay {
// Starts SDL video and creates the main window with that client size.
bool OpenWindow(int32_t clientWidth, int32_t clientHeight);
// Tears down the screen, the input devices, the window and SDL video.
void Close();
// Refuses every mode of these sizes (any depth), or of this depth (any size).
void RefuseSize(int32_t width, int32_t height);
void RefuseDepth(int32_t bits);
void RefuseAll();
const std::vector<TriedMode>& Tried();
}  // namespace FakeDisplay
