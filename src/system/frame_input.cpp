/*
 * Zeroes the input state shared by the window procedure, the playback and the scripts, either
 * completely or only the one-shot flags.
 */
#include "system/frame_input.h"

#include <algorithm>
#include <iterator>

#include "system/input_joystick.h"

void ResetInputChangeMask() { PreviousInputMask = 0; }

// Leaves MouseLatches alone, so a click latched meanwhile is kept.
void ClearOneShotInputs() {
  std::fill(std::begin(MouseFlags), std::end(MouseFlags), 0);
  std::fill(std::begin(ReplayDirections), std::end(ReplayDirections), 0);
  std::fill(std::begin(ReplayButtons), std::end(ReplayButtons), 0);
}

void ClearFrameInput() {
  KeyFlags = KeyFlagSet{};
  std::fill(std::begin(KeyHoldCounters), std::end(KeyHoldCounters), 0);
  std::fill(std::begin(MouseLatches), std::end(MouseLatches), 0);
  ClearOneShotInputs();
}
