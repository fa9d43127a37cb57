// The mixer's output rendered as the audio device takes it, ten milliseconds
// at a time, with the pumps a test runs between the steps.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/audio_mixer.h"

// Renders `ms` milliseconds in steps of 10 ms (441 frames at 44.1 kHz),
// calling `afterEach` after every step; the loudest sample heard.
template <typename Fn>
int32_t RenderInSteps(int32_t ms, Fn afterEach) {
  int16_t out[441 * 2];
  int32_t loudest = 0;
  for (int32_t t = 0; t < ms; t += 10) {
    AudioMixerRender(out, 441);
    for (int16_t s : out) loudest = std::max(loudest, std::abs(static_cast<int32_t>(s)));
    afterEach();
  }
  return loudest;
}
