// The message loop's end poll of MIDI tunes on the performance: a tune played
// once is found ended 3 s after its start, then every second; a looping one
// is never stopped by it.
#include <gtest/gtest.h>

#include "audio/music.h"
#include "platform/audio_mixer.h"
#include "platform/clock.h"
#include "platform/midi_synth.h"
#include "shell/game_frame_fixture.h"
#include "shell/message_loop.h"
#include "support/sound_writer.h"

namespace {

class MusicPollTest : public GameFrameTest {
 protected:
  void SetUp() override {
    GameFrameTest::SetUp();
    dir_.Write("music1.mid", MidiFileBytes(0, 500000, {{60, 480}}));  // half a second
    OpenScreen();
    // The null sink plays by the manual clock (a device would play by the wall's).
    ASSERT_EQ(AudioMixerOpen(kAudioOutputNullSink, kAudioDefaultOutputRate), kAudioOk);
    voMusic::Init();
  }
  // Frame passes until the tune stops or `ms` have passed; the clock after
  // the pass that stopped it (0 when none did).
  static uint32_t PassUntilStopped(uint32_t ms) {
    const uint32_t end = TimeGetTime() + ms;
    while (TimeGetTime() < end) {
      FramePass();
      if (voMusic::Music.midiPlaying == 0) return TimeGetTime();
    }
    return 0;
  }
  TempDir dir_;
  ScopedCurrentDirectory cd_{dir_.path()};
};

TEST_F(MusicPollTest, ATunePlayedOnceIsFoundEndedThreeSecondsAfterItsStart) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  ASSERT_EQ(voMusic::Music.midiMode, 1) << "the performance is set up with the screen";
  // The loop has run for a while before the tune starts: the poll keeps the
  // tune's own time, not the loop's.
  for (int32_t frame = 0; frame < 40; ++frame) FramePass();
  voMusic::PlayMidi("music1.mid", false);
  const uint32_t start = TimeGetTime();
  const uint32_t stopped = PassUntilStopped(5000);
  ASSERT_NE(stopped, 0u) << "the ended tune is stopped";
  EXPECT_GE(stopped - start, 3000u);
  EXPECT_LT(stopped - start, 3000u + 40u) << "at the first pass after 3 s";

  // A tune still playing at the first poll is found ended by a later one, a
  // whole number of seconds after the first.
  dir_.Write("music2.mid", MidiFileBytes(0, 500000, {{60, 4 * 480}, {62, 4 * 480}}));  // four seconds
  voMusic::PlayMidi("music2.mid", false);
  const uint32_t start2 = TimeGetTime();
  const uint32_t stopped2 = PassUntilStopped(8000);
  ASSERT_NE(stopped2, 0u);
  EXPECT_GE(stopped2 - start2, 5000u) << "four seconds and the quarter second after the end";
  EXPECT_LT(stopped2 - start2, 5000u + 40u);

  voMusic::PlayMidi("music1.mid", true);
  EXPECT_EQ(PassUntilStopped(6000), 0u) << "a looping tune plays on";
  EXPECT_TRUE(MidiPerformanceIsPlaying());
}

}  // namespace
