// Media objects over files FFmpeg's encoders write at test time: every
// container and codec plays, ends and loops; a video's frames reach the
// window's picture at its top-left at their own size, following the clock.
// The mixer renders offline on the null sink; the players wait for the
// decoder's worker so that each step sees what a quick machine would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/media_objects.h"
#include "platform/audio_mixer.h"
#include "platform/display.h"
#include "platform/media_player.h"
#include "platform/midi_synth.h"
#include "platform/surface.h"
#include "shell/engine_state.h"
#include "support/current_dir.h"
#include "support/fake_clock.h"
#include "support/fake_display.h"
#include "support/media_writer.h"
#include "support/mixer_steps.h"
#include "support/sound_writer.h"
#include "support/temp_dir.h"
#include "system/system_state.h"

namespace {

int32_t Notices = 0;
void CountNotice() { ++Notices; }

constexpr uint32_t kGamePixel = 0xFF204080u;

class MediaFormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    ASSERT_EQ(AudioMixerOpen(kAudioOutputNullSink, 44100), kAudioOk);
    Notices = 0;
    MediaPlayerSetNoticeSink(CountNotice);
    MediaPlayerSetWaitForDecoder(true);
    MusicMasterVolume = 1.0f;
  }
  void TearDown() override {
    ResetEngineState();
    if (game_) ReleaseSurface(game_);
    if (DisplayIsOpen()) {
      DisplayClose();
      FakeDisplay::Close();
    }
    MediaPlayerSetNoticeSink(nullptr);
    MediaPlayerSetWaitForDecoder(false);
  }
  std::string Write(const char* name, const MediaClipSpec& spec) {
    std::string path = (dir_ / name).string();
    EXPECT_TRUE(WriteMediaClip(path, spec)) << name;
    return path;
  }
  // Renders `ms` milliseconds in steps of 10 ms, feeding the voices and taking
  // the players' events after each; the loudest sample heard.
  int32_t Run(int32_t ms) {
    return RenderInSteps(ms, [] {
      MediaPlayerPump();
      PumpMediaEvents();
    });
  }
  void OpenWindow(int32_t w, int32_t h, int32_t gameW, int32_t gameH) {
    ASSERT_TRUE(FakeDisplay::OpenWindow(w, h));
    ASSERT_TRUE(DisplayOpen());
    ASSERT_TRUE(DisplayCreateFrontBuffer(gameW, gameH));
    SetDisplayCapture(true);
    game_ = CreateSurface(gameW, gameH, SurfaceFormat::Xrgb8888);
    ASSERT_NE(game_, nullptr);
    FillSurface(game_, nullptr, kGamePixel);
  }
  // Presents the game's picture stretched over the whole window.
  void Present() {
    int32_t w = 0, h = 0;
    DisplayAreaSize(&w, &h);
    ASSERT_EQ(DisplayPresent(game_, PixelRect{0, 0, game_->width, game_->height}, PixelRect{0, 0, w, h}), kSurfaceOk);
  }
  TempDir dir_;
  Surface* game_ = nullptr;
};

bool Near(uint32_t a, uint32_t b, int32_t tolerance) {
  for (int32_t shift = 0; shift < 24; shift += 8) {
    int32_t d = static_cast<int32_t>((a >> shift) & 255) - static_cast<int32_t>((b >> shift) & 255);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

struct Format {
  const char* name;
  const char* container;
  const char* audio;
  const char* video;
};

const Format kFormats[] = {
    {"tone.wma", "asf", "wmav2", ""},
    {"tone.m4a", "ipod", "aac", ""},
    {"tone.mp3", "mp3", "libmp3lame", ""},
    {"tone.wav", "wav", "pcm_s16le", ""},
    {"clip.mpg", "mpeg", "mp2", "mpeg1video"},
    {"clip.wmv", "asf", "wmav2", "wmv2"},
    {"clip.mp4", "mp4", "aac", "mpeg4"},
    {"clip.avi", "avi", "mp2", "mpeg4"},
};

TEST_F(MediaFormatsTest, EveryFormatPlaysEndsAndLoops) {
  ScopedCurrentDirectory cd(dir_.path());
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    MediaClipSpec spec;
    spec.container = f.container;
    spec.audioCodec = f.audio;
    spec.videoCodec = f.video;
    Write(f.name, spec);
    int32_t id = CreateMediaObject(f.name, 1);
    ASSERT_LT(id, kMediaObjectCount);
    const MediaObject& m = MediaObjectTable[id];
    EXPECT_NEAR(m.duration, 10000000, 800000) << "the encoders pad their last frame";

    // Without loop: it sounds, ends, is stopped and rewound.
    PlayMediaObject(id, kAllInstances);
    EXPECT_GT(Run(300), 8000);
    EXPECT_NEAR(MediaPlayerPosition(m.player[0]), 3000000, 300000);
    Run(1000);
    EXPECT_EQ(m.playing[0], 0);
    EXPECT_EQ(MediaPlayerPosition(m.player[0]), 0);
    EXPECT_EQ(Run(100), 0);

    // With loop: at its end it goes on from the start without a stop.
    PlayMediaObjectLoop(id, kAllInstances);
    SeekMediaObject(id, 8000, kAllInstances);
    Run(400);
    EXPECT_EQ(m.playing[0], 1);
    EXPECT_GT(Run(200), 8000) << "sounding again";
    EXPECT_LT(MediaPlayerPosition(m.player[0]), 5000000);
    ReleaseMediaObject(id);
  }
}

// MIDI files stay on the synthesizer, whatever their name.
TEST_F(MediaFormatsTest, MidiFilesPlayOnTheSynthesizer) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  ScopedCurrentDirectory cd(dir_.path());
  dir_.Write("tune.mid", MidiFileBytes(0, 500000, {{60, 480}}));  // half a second
  dir_.Write("tune.wma", MidiFileBytes(0, 500000, {{60, 480}}));
  for (const char* name : {"tune.mid", "tune.wma"}) {
    SCOPED_TRACE(name);
    int32_t id = CreateMediaObject(name, 1);
    ASSERT_LT(id, kMediaObjectCount);
    EXPECT_EQ(MediaObjectTable[id].duration, 5000000);
    PlayMediaObject(id, kAllInstances);
    EXPECT_GT(Run(300), 0);
    Run(700);
    EXPECT_EQ(MediaObjectTable[id].playing[0], 0) << "ended";
    ReleaseMediaObject(id);
  }
}

TEST_F(MediaFormatsTest, RateVolumeAndBalanceReachTheVoice) {
  ScopedCurrentDirectory cd(dir_.path());
  MediaClipSpec spec;
  spec.container = "asf";
  spec.audioCodec = "wmav2";
  spec.seconds = 2.0;
  Write("tone.wma", spec);
  int32_t id = CreateMediaObject("tone.wma", 2);
  ASSERT_LT(id, kMediaObjectCount);
  const MediaObject& m = MediaObjectTable[id];
  SetMediaObjectRate(id, 20000, 1);
  SetMediaObjectBalance(id, -20000, kAllInstances);
  SetMediaObjectVolume(id, 5000, 0);
  uint32_t hz = 0;
  AudioGetFrequency(MediaPlayerMixerBuffer(m.player[1]), &hz);
  EXPECT_EQ(hz, 88200u);
  AudioGetFrequency(MediaPlayerMixerBuffer(m.player[0]), &hz);
  EXPECT_EQ(hz, 44100u);
  int32_t pan = 0, volume = 0;
  AudioGetPan(MediaPlayerMixerBuffer(m.player[1]), &pan);
  AudioGetVolume(MediaPlayerMixerBuffer(m.player[0]), &volume);
  EXPECT_EQ(pan, -10000);
  EXPECT_EQ(volume, -5000);
  PlayMediaObject(id, kAllInstances);
  Run(500);
  EXPECT_NEAR(MediaPlayerPosition(m.player[0]), 5000000, 300000);
  EXPECT_NEAR(MediaPlayerPosition(m.player[1]), 10000000, 400000) << "twice as fast";
}

// As the game runs: nothing waits for the decoder. A seek or a rewind starts
// the voice once the worker has caught up, a frame or a few later, and the
// clip still ends once and on time.
TEST_F(MediaFormatsTest, WithoutWaitingThePlayerStartsOnceTheDecoderHasCaughtUp) {
  ScopedCurrentDirectory cd(dir_.path());
  MediaClipSpec spec;
  spec.audioCodec = "mp2";
  spec.videoCodec = "mpeg1video";
  Write("clip.mpg", spec);
  int32_t id = CreateMediaObject("clip.mpg", 1);
  ASSERT_LT(id, kMediaObjectCount);
  const MediaObject& m = MediaObjectTable[id];
  MediaPlayerSetWaitForDecoder(false);
  PlayMediaObject(id, kAllInstances);
  int32_t frames = 0, loudest = 0;
  for (; frames < 2000 && m.playing[0]; ++frames) {
    loudest = std::max(loudest, Run(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(loudest, 8000);
  EXPECT_EQ(m.playing[0], 0) << "ended";
  EXPECT_LT(frames, 200) << "about a second of frames, not more";
  EXPECT_EQ(Notices, 1);
}

TEST_F(MediaFormatsTest, FilesThatCannotBeRenderedLeaveTheObjectUnloaded) {
  ScopedCurrentDirectory cd(dir_.path());
  MediaClipSpec spec;
  spec.container = "asf";
  spec.audioCodec = "wmav2";
  std::string path = Write("tone.wma", spec);
  std::vector<uint8_t> bytes = dir_.Read("tone.wma");
  dir_.Write("noise.wmv", std::vector<uint8_t>(4000, 0x5A));
  dir_.Write("empty.mp3", std::vector<uint8_t>{});
  dir_.Write("cut.wma", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 64));
  for (const char* name : {"noise.wmv", "empty.mp3", "cut.wma", "missing.avi"}) {
    EXPECT_EQ(CreateMediaObject(name, 1), kMediaObjectCount) << name;
    EXPECT_EQ(MediaObjectTable[0].loaded, 0) << name;
  }
  // A file cut in its middle plays what it holds and ends.
  dir_.Write("half.wma", std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(bytes.size() / 2)));
  int32_t id = CreateMediaObject("half.wma", 1);
  ASSERT_LT(id, kMediaObjectCount);
  PlayMediaObject(id, kAllInstances);
  Run(1500);
  EXPECT_EQ(MediaObjectTable[id].playing[0], 0);
  EXPECT_GE(Notices, 1);
}

// The video at a position shows its frame there or the one before (a
// program stream's first frame may start a little after its sound).
bool ShowsFrame(uint32_t shown, int32_t frame) {
  return Near(shown, MediaClipColour(frame), 24) || (frame > 0 && Near(shown, MediaClipColour(frame - 1), 24));
}

// The colour the window shows at a point of the capture.
uint32_t Shown(int32_t x, int32_t y) { return DisplayCapturedPixel(x, y) | 0xFF000000u; }

// The frame a clip of 25 frames a second shows at a position.
int32_t FrameAt(int64_t position) { return static_cast<int32_t>(position * 25 / 10000000); }

TEST_F(MediaFormatsTest, AVideoShowsAtTheTopLeftAtItsOwnSizeAndFollowsItsClock) {
  ScopedCurrentDirectory cd(dir_.path());
  MediaClipSpec spec;
  spec.audioCodec = "mp2";
  spec.videoCodec = "mpeg1video";
  Write("clip.mpg", spec);
  struct Case {
    int32_t windowW, windowH;  // the game is 320 x 240: scale 1 and 2
  } const cases[] = {{320, 240}, {640, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowW);
    OpenWindow(c.windowW, c.windowH, 320, 240);
    int32_t id = CreateMediaObject("clip.mpg", 1);
    ASSERT_LT(id, kMediaObjectCount);
    const MediaObject& m = MediaObjectTable[id];
    int32_t w = 0, h = 0;
    ASSERT_TRUE(MediaPlayerHasVideo(m.player[0], &w, &h));
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    Present();
    EXPECT_EQ(Shown(10, 10), kGamePixel) << "nothing shows before the first play";

    PlayMediaObject(id, kAllInstances);
    Run(410);
    Present();
    int32_t frame = FrameAt(MediaPlayerPosition(m.player[0]));
    EXPECT_GE(frame, 9);
    EXPECT_TRUE(ShowsFrame(Shown(10, 10), frame)) << std::hex << Shown(10, 10);
    EXPECT_TRUE(ShowsFrame(Shown(158, 118), frame)) << "its own size";
    EXPECT_EQ(Shown(162, 10), kGamePixel) << "not scaled with the picture";
    EXPECT_EQ(Shown(10, 122), kGamePixel);
    int32_t outW = 0, outH = 0;
    DisplayCapturedSize(&outW, &outH);
    EXPECT_EQ(Shown(outW - 1, outH - 1), kGamePixel);

    // Pause keeps the frame; a seek while paused shows the frame there.
    PauseMediaObject(id, kAllInstances);
    uint32_t paused = Shown(10, 10);
    Run(300);
    Present();
    EXPECT_EQ(Shown(10, 10), paused);
    SeekMediaObject(id, 5000, kAllInstances);
    Present();
    EXPECT_NEAR(MediaPlayerPosition(m.player[0]), m.duration / 2, 300) << "to the audio frame";
    EXPECT_TRUE(ShowsFrame(Shown(10, 10), FrameAt(m.duration / 2))) << std::hex << Shown(10, 10);

    // Stop hides it.
    PauseMediaObject(id, kAllInstances);
    StopMediaObject(id, kAllInstances);
    Present();
    EXPECT_EQ(Shown(10, 10), kGamePixel);

    // A looping clip goes on from its first frame.
    PlayMediaObjectLoop(id, kAllInstances);
    SeekMediaObject(id, 9000, kAllInstances);
    Run(400);
    Present();
    EXPECT_EQ(m.playing[0], 1);
    int32_t again = FrameAt(MediaPlayerPosition(m.player[0]));
    EXPECT_LE(again, 7);
    EXPECT_TRUE(ShowsFrame(Shown(10, 10), again)) << std::hex << Shown(10, 10);
    ReleaseMediaObject(id);
    Present();
    EXPECT_EQ(Shown(10, 10), kGamePixel) << "released";
    ReleaseSurface(game_);
    game_ = nullptr;
    DisplayClose();
    FakeDisplay::Close();
  }
}

TEST_F(MediaFormatsTest, AVideoWithoutSoundRunsOnTheWallClock) {
  ScopedCurrentDirectory cd(dir_.path());
  ScopedFakeClock clock(1000);
  MediaClipSpec spec;
  spec.videoCodec = "mpeg1video";
  Write("silent.mpg", spec);
  OpenWindow(320, 240, 320, 240);
  int32_t id = CreateMediaObject("silent.mpg", 1);
  ASSERT_LT(id, kMediaObjectCount);
  const MediaObject& m = MediaObjectTable[id];
  EXPECT_EQ(MediaPlayerMixerBuffer(m.player[0]), kAudioNoBuffer);
  PlayMediaObject(id, kAllInstances);
  FakeClock::Advance(300);
  Present();
  EXPECT_TRUE(ShowsFrame(Shown(10, 10), FrameAt(MediaPlayerPosition(m.player[0]))));
  EXPECT_NEAR(MediaPlayerPosition(m.player[0]), 3000000, 200000);
  SetMediaObjectRate(id, 5000, kAllInstances);  // half speed from here
  FakeClock::Advance(400);
  EXPECT_NEAR(MediaPlayerPosition(m.player[0]), 5000000, 200000);
  FakeClock::Advance(1200);
  MediaPlayerPump();
  EXPECT_EQ(Notices, 1);
  PumpMediaEvents();
  EXPECT_EQ(m.playing[0], 0);
  EXPECT_EQ(MediaPlayerPosition(m.player[0]), 0);
}

}  // namespace
