// Sound tests run on the null sink from a temporary game folder, with the
// master volume of "-vs 90" and message boxes captured.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound_objects.h"
#include "platform/audio_mixer.h"
#include "system/system_state.h"
#include "support/current_dir.h"
#include "support/message_capture.h"
#include "support/sound_writer.h"
#include "support/temp_dir.h"

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAudioState();
    ASSERT_EQ(AudioMixerOpen(kAudioOutputNullSink, kAudioDefaultOutputRate), kAudioOk);
    voSound::SoundReady = 1;
    SoundMasterVolume = 0.9f;
  }
  void TearDown() override {
    ResetAudioState();
    SoundMasterVolume = 0.9f;
  }

  // A 16-bit mono WAV file of `frames` ramp frames in the game folder.
  void WriteWave(const std::string& name, uint32_t rate = 22050, int32_t frames = 64) {
    WaveSpec spec;
    spec.rate = rate;
    dir_.Write(name, WaveFileBytes(spec, Pcm16Bytes(RampSamples(frames, 1))));
  }
  const voSound::SoundSlot& Slot(int32_t s) const { return voSound::SoundSlotTable[s]; }
  static uint32_t Frequency(int32_t buffer) {
    uint32_t hz = 0;
    AudioGetFrequency(buffer, &hz);
    return hz;
  }
  static uint32_t Cursor(int32_t buffer) {
    uint32_t c = 0;
    AudioGetCurrentPosition(buffer, &c);
    return c;
  }
  static std::vector<uint8_t> Contents(int32_t buffer) {
    std::vector<uint8_t> out(AudioGetSize(buffer));
    void* p1;
    void* p2;
    uint32_t n1, n2;
    if (AudioLock(buffer, 0, 0, &p1, &n1, &p2, &n2, kAudioLockEntire) == kAudioOk) {
      std::copy_n(static_cast<uint8_t*>(p1), n1, out.begin());
      AudioUnlock(buffer, p1, n1, p2, n2);
    }
    return out;
  }

  TempDir dir_;
  ScopedCurrentDirectory cwd_{dir_.path()};
  CapturedMessages messages_;
};
