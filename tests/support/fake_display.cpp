/*
 * Opens a test window and puts a filter in front of the display modes, which logs each mode it is
 * asked about and refuses the chosen ones. The lists are shared by the whole process and emptied
 * by OpenWindow, so refusals have to be set after it.
 */
#include "support/fake_display.h"

#include <algorithm>

#include "draw/screen.h"
#include "platform/display.h"
#include "platform/input_devices.h"
#include "platform/window.h"

namespace {

std::vector<TriedMode> TriedModes;
std::vector<std::pair<int32_t, int32_t>> RefusedSizes;
std::vector<int32_t> RefusedDepths;
bool RefuseEverything = false;

bool Filter(int32_t w, int32_t h, int32_t bits, int32_t refresh) {
  // Logged before any refusal, so that refused modes show up in Tried too.
  TriedModes.push_back({w, h, bits, refresh});
  if (RefuseEverything) return false;
  if (std::find(RefusedDepths.begin(), RefusedDepths.end(), bits) != RefusedDepths.end()) return false;
  return std::find(RefusedSizes.begin(), RefusedSizes.end(), std::make_pair(w, h)) == RefusedSizes.end();
}

}  // namespace

bool FakeDisplay::OpenWindow(int32_t clientWidth, int32_t clientHeight) {
  TriedModes.clear();
  RefusedSizes.clear();
  RefusedDepths.clear();
  RefuseEverything = false;
  SetDisplayModeFilter(Filter);
  return WindowSystemInit() && WindowCreate("test", clientWidth, clientHeight, false);
}

void FakeDisplay::Close() {
  // The screen goes first, while its window and SDL video still exist.
  voDraw::Uninit();
  InputDevicesClose();
  WindowSystemQuit();
  SetDisplayModeFilter(nullptr);
  SetDesktopBitsOverride(0);
  SetDisplayCapture(false);
}

void FakeDisplay::RefuseSize(int32_t width, int32_t height) { RefusedSizes.emplace_back(width, height); }
void FakeDisplay::RefuseDepth(int32_t bits) { RefusedDepths.push_back(bits); }
void FakeDisplay::RefuseAll() { RefuseEverything = true; }
const std::vector<TriedMode>& FakeDisplay::Tried() { return TriedModes; }
