// MIDI on the sequencer and CD audio through the media control strings, the
// media objects on the media players, and the audio item kinds. Each test
// renders the mixer offline on the null sink and feeds the voices as frames do.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_items.h"
#include "audio/media_objects.h"
#include "audio/music.h"
#include "audio/sound_objects.h"
#include "platform/audio_mixer.h"
#include "platform/mci.h"
#include "platform/media_player.h"
#include "platform/midi_synth.h"
#include "shell/engine_state.h"
#include "support/current_dir.h"
#include "support/fake_clock.h"
#include "support/mixer_steps.h"
#include "support/sound_writer.h"
#include "support/temp_dir.h"
#include "system/memory_account.h"
#include "system/system_state.h"

namespace {

std::vector<int32_t> Notices;
void RecordMci(int32_t flag, int32_t device) { Notices.push_back(flag); }
int32_t MediaNotices = 0;
void RecordMedia() { ++MediaNotices; }

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    ASSERT_EQ(AudioMixerOpen(kAudioOutputNullSink, 44100), kAudioOk);
    Notices.clear();
    MediaNotices = 0;
    MciSetNoticeSink(RecordMci);
    MediaPlayerSetNoticeSink(RecordMedia);
  }
  void TearDown() override {
    MciSetCdSource("");
    MciSetNoticeSink(nullptr);
    MediaPlayerSetNoticeSink(nullptr);
    ResetEngineState();
  }
  // Renders `ms` milliseconds in frames of 10 ms, feeding the voices after each;
  // returns the largest sample magnitude heard.
  int32_t Run(int32_t ms) {
    return RenderInSteps(ms, [] {
      MciPump();
      MediaPlayerPump();
    });
  }
  std::string Status(const char* command) {
    char reply[32];
    EXPECT_EQ(MciSendString(command, reply, sizeof reply), kMciOk) << command;
    return reply;
  }
  TempDir dir_;
};

TEST(AudioItemKinds, TheNameDecidesThePlayer) {
  struct Case {
    const char* name;
    int32_t kind;
  } cases[] = {{"a.ptcop", kAudioPxtone}, {"b.pttune", kAudioPxtone}, {"C.PTTUNE", kAudioPxtone},
               {"m.OGG", kAudioOgg},      {"m.ogg", kAudioOgg},       {"m.Ogg", kAudioMedia},
               {"x.PTCOP.ogg", kAudioPxtone}, {"song.wav", kAudioMedia}, {"", kAudioMedia}};
  for (const Case& c : cases) EXPECT_EQ(AudioItemKindOf(c.name), c.kind) << c.name;
}

TEST_F(MusicTest, ALoopingSequencerTuneRestartsOnSuccessNotOnAbort) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  dir_.Write("music7.mid", MidiFileBytes(0, 500000, {{60, 480}}));  // half a second
  ScopedCurrentDirectory cd(dir_.path());
  voMusic::Music.midiMode = 0;
  voMusic::PlayMidi("music7.mid", true);
  EXPECT_EQ(Status("status midi mode"), "playing");
  EXPECT_GT(Run(400), 0) << "the note sounds";
  Run(1600);
  ASSERT_EQ(Notices, std::vector<int32_t>{kMciNotifySuccessful});
  EXPECT_EQ(Status("status midi mode"), "stopped");
  voMusic::OnMciNotice(Notices.back());
  EXPECT_EQ(Status("status midi mode"), "playing") << "looped";

  // A stop aborts the pending completion, and an aborted one restarts nothing.
  Notices.clear();
  char reply[32];
  MciSendString("stop midi", reply, sizeof reply);
  ASSERT_EQ(Notices, std::vector<int32_t>{kMciNotifyAborted});
  voMusic::OnMciNotice(Notices.back());
  EXPECT_EQ(Status("status midi mode"), "stopped");

  // Without loop the completion closes the device.
  Notices.clear();
  voMusic::PlayMidi("music7.mid", false);
  EXPECT_TRUE(Notices.empty()) << "nothing was owed";
  Run(2000);
  ASSERT_EQ(Notices, std::vector<int32_t>{kMciNotifySuccessful});
  voMusic::OnMciNotice(Notices.back());
  EXPECT_EQ(voMusic::Music.midiPlaying, 0);
  EXPECT_NE(MciSendString("status midi mode", reply, sizeof reply), kMciOk) << "closed";
}

// Files the synthesizer's player cannot parse are refused when opened (the
// player would retry them on every block it renders). The first is
// fuzz_midi's: a header, then track bytes without their "MTrk" chunk.
TEST_F(MusicTest, MidiFilesThePlayerCannotParseAreRefused) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  const std::vector<uint8_t> good = MidiFileBytes(0, 500000, {{60, 480}});
  std::vector<uint8_t> noTrack = {0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xFF, 0x51, 0x03, 0x07,
                                  0xA1, 0x20, 0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64, 0x8F, 0x00, 0x80, 0x3C,
                                  0x00, 0x00, 0xFF, 0x2F, 0x00};
  std::vector<uint8_t> longTrack = good;
  longTrack[18] = 0x7F;  // the first track's length runs past the file
  std::vector<uint8_t> noTracks = good;
  noTracks[11] = 0;  // a header of 0 tracks
  // The second is also fuzz_midi's: whole chunks, an event running past its track's end.
  std::vector<uint8_t> eventPastTheEnd = {
      0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 0x4D, 0x54, 0x72, 0x6B, 0, 0, 0, 0x17, 0x00,
      0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00, 0x00, 0x90, 0x4D, 0x54, 0x72, 0x6B, 0, 0, 0, 0, 0xFF,
      0x2F, 0x00};
  // And a third: running status with no channel message before it, on which
  // the player never returned from a block.
  std::vector<uint8_t> strayRunningStatus = {
      0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 0x4D, 0x54, 0x72, 0x6B, 0, 0, 0, 0x17, 0x00,
      0xFF, 0x07, 0x03, 0xC0, 0x20, 0xA1, 0x00, 0x07, 0xD5, 0x00, 0x90, 0x3C, 0x64, 0x8F, 0x00, 0x80, 0x3C, 0x00,
      0x00, 0xFF, 0x2F, 0x00};
  int32_t n = 0;
  for (const std::vector<uint8_t>* file : {&noTrack, &eventPastTheEnd, &strayRunningStatus, &longTrack, &noTracks}) {
    const std::string name = "bad" + std::to_string(n++) + ".mid";
    dir_.Write(name, *file);
    EXPECT_EQ(MidiSongOpen((dir_.path() / name).string()), nullptr) << name;
  }
  dir_.Write("good.mid", good);
  MidiSong* song = MidiSongOpen((dir_.path() / "good.mid").string());
  ASSERT_NE(song, nullptr);
  MidiSongClose(song);
}

// A song of no length asked to loop plays once: the player would restart it
// within one block for ever (fuzz_midi's file: the track ends at tick 0).
TEST_F(MusicTest, ASongOfNoLengthDoesNotLoop) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  dir_.Write("empty.mid", {0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x2F, 0xE0, 0x4D, 0x54, 0x72, 0x6B, 0,
                           0, 0, 0x17, 0x00, 0xFF, 0x2F, 0x00, 0x41, 0x6B, 0, 0, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64,
                           0x8F, 0x00, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
  MidiSong* song = MidiSongOpen((dir_.path() / "empty.mid").string());
  ASSERT_NE(song, nullptr);
  MidiSongSetLoop(song, true);
  int16_t frames[2 * 1024];
  for (int32_t i = 0; i < 4; ++i) MidiSongRender(song, frames, 1024);  // returns
  MidiSongClose(song);
}

// The player loads at most 127 tracks; a file of more failed to load, and a
// looping player loaded it again and again within one block for ever. The
// tracks after the first 127 are left out (here the longer ones).
TEST_F(MusicTest, TracksPastTheFirst127AreLeftOut) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  std::vector<std::vector<MidiNote>> melodies(127, std::vector<MidiNote>{{60, 480}});
  melodies.resize(500, std::vector<MidiNote>{{64, 960}});
  dir_.Write("many.mid", MidiTracksFileBytes(0, 500000, melodies));
  MidiSong* song = MidiSongOpen((dir_.path() / "many.mid").string());
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(MidiSongLengthFrames(song), 22050u) << "the first 127 tracks' quarter note";
  MidiSongSetLoop(song, true);
  int16_t frames[2 * 1024];
  int32_t loud = 0;
  for (int32_t i = 0; i < 43; ++i) {
    ASSERT_EQ(MidiSongRender(song, frames, 1024), 1024);  // returns
    for (int16_t v : frames) loud = std::max<int32_t>(loud, std::abs(v));
  }
  EXPECT_GT(loud, 100);
  MidiSongClose(song);
}

// A song without loop ends a quarter second after its last event, and its
// length is known from the moment it opens.
TEST_F(MusicTest, ASongWithoutLoopPlaysToItsEndAndAQuarterSecondMore) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  dir_.Write("two.mid", MidiFileBytes(0, 500000, {{60, 480}, {64, 480}}));
  MidiSong* song = MidiSongOpen((dir_.path() / "two.mid").string());
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(MidiSongLengthFrames(song), 44100u) << "two quarter notes at 120 beats a minute";
  int16_t frames[2 * 1024];
  int64_t played = 0;
  for (int32_t n; (n = MidiSongRender(song, frames, 1024)) > 0 && played < 10 * 44100;) played += n;
  EXPECT_TRUE(MidiSongEnded(song));
  EXPECT_NEAR(static_cast<double>(played), 44100 + 44100 / 4, 1024);
  MidiSongClose(song);
}

// The player loses the tracks after a chunk of another kind and saw a song
// of no length in fuzz_midi's file, which looped inside one block for ever:
// the player gets the header and the tracks alone, each cut at its end.
TEST_F(MusicTest, ChunksOfOtherKindsAndBytesAfterATracksEndAreLeftOut) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  std::vector<uint8_t> file = MidiFileBytes(0, 500000, {{60, 480}, {64, 480}});
  const std::vector<uint8_t> foreign = {'X', 'F', 'I', 'H', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0};
  file.insert(file.begin() + 14, foreign.begin(), foreign.end());
  file[14 + 14 + 7] += 3;  // the track's length: three bytes after its end
  file.insert(file.end(), {0x00, 0x90, 0x3C});
  dir_.Write("xf.mid", file);
  MidiSong* song = MidiSongOpen((dir_.path() / "xf.mid").string());
  ASSERT_NE(song, nullptr);
  ASSERT_EQ(MidiSongLengthFrames(song), 44100u) << "two quarter notes at 120 beats a minute";
  MidiSongSeekFrames(song, MidiSongLengthFrames(song) / 2);
  MidiSongSetLoop(song, true);
  int16_t frames[2 * 1024];
  int32_t loud = 0;
  for (int32_t i = 0; i < 8; ++i) {
    ASSERT_EQ(MidiSongRender(song, frames, 1024), 1024);
    for (int16_t v : frames) loud = std::max<int32_t>(loud, std::abs(v));
  }
  EXPECT_GT(loud, 100) << "the second note sounds";
  MidiSongClose(song);
}

// A song's length counts every tempo event; a tempo of 0 is taken as one
// microsecond a quarter note (the player's clock would stand still), and a
// song that is then shorter than 10 ms plays once even when asked to loop.
TEST_F(MusicTest, ASongsLengthCountsEveryTempoAndAZeroTempoIsFloored) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  struct Case {
    const char* what;
    std::vector<MidiNote> notes;
    uint64_t frames;
    bool loops;
  } cases[] = {
      {"two quarters at 120", {{60, 960}}, 44100, true},
      {"twice as fast after a quarter", {{60, 480}, {62, 480, 250000}}, 22050 + 11025, true},
      // 480 x 500000 + 480 x 1 microsecond-ticks over 480: 500001 us.
      {"tempo 0 after a quarter", {{60, 480}, {62, 480, 0}}, 22050, true},
      {"tempo 0 from the start", {{60, 960, 0}}, 0, false},
  };
  for (const Case& c : cases) {
    dir_.Write("t.mid", MidiFileBytes(0, 500000, c.notes));
    MidiSong* song = MidiSongOpen((dir_.path() / "t.mid").string());
    ASSERT_NE(song, nullptr) << c.what;
    EXPECT_EQ(MidiSongLengthFrames(song), c.frames) << c.what;
    MidiSongSetLoop(song, true);
    // The last half of two seconds sounds only when the song started again.
    int16_t frames[2 * 1024];
    int32_t late = 0;
    for (int64_t played = 0; played < 2 * 44100;) {
      const int32_t n = MidiSongRender(song, frames, 1024);
      ASSERT_EQ(n, 1024) << c.what << ": a song asked to loop renders on";
      if (played >= 3 * 44100 / 2)
        for (int16_t v : frames) late = std::max<int32_t>(late, std::abs(v));
      played += n;
    }
    EXPECT_EQ(late > 100, c.loops) << c.what << " " << late;
    MidiSongClose(song);
  }
  // A tempo of 0 between two of 120: the length counts both halves, and the
  // song played once ends (the player hurries through the notes after the 0).
  dir_.Write("z.mid", MidiFileBytes(0, 500000, {{60, 480}, {62, 480, 0}, {64, 480, 500000}}));
  MidiSong* song = MidiSongOpen((dir_.path() / "z.mid").string());
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(MidiSongLengthFrames(song), 44100u);
  int16_t frames[2 * 1024];
  int64_t played = 0;
  for (int32_t n; played < 10 * 44100 && (n = MidiSongRender(song, frames, 1024)) > 0;) played += n;
  EXPECT_TRUE(MidiSongEnded(song));
  EXPECT_LE(played, 44100 + 44100 / 4 + 1024);
  MidiSongClose(song);
}

// The worker's side: songs opened while it runs are set up, sought and
// rendered on its thread; the caller reads what it has made.
class MidiWorkerTest : public MusicTest {
 protected:
  void TearDown() override {
    MusicTest::TearDown();
    MidiSynthStopWorker();
  }
  // Runs frames of 10 ms as the message loop does, giving the worker 2 ms of
  // real time for each, until `done` or `ms` have passed; the loudest sample.
  template <class Done>
  int32_t RunLive(int32_t ms, Done done) {
    int16_t out[441 * 2];
    int32_t loudest = 0;
    for (int32_t t = 0; t < ms && !done(); t += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      AudioMixerRender(out, 441);
      for (int16_t v : out) loudest = std::max(loudest, std::abs(static_cast<int32_t>(v)));
      MidiSynthPump();
      MciPump();
      MediaPlayerPump();
    }
    return loudest;
  }
};

TEST_F(MidiWorkerTest, TheWorkerRendersWhatTheCallersThreadRenders) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  dir_.Write("two.mid", MidiFileBytes(0, 500000, {{60, 480}, {64, 480}}));
  const std::string path = (dir_.path() / "two.mid").string();
  std::vector<int16_t> here;
  MidiSong* song = MidiSongOpen(path);
  ASSERT_NE(song, nullptr);
  int16_t block[2 * 1024];
  for (int32_t n; (n = MidiSongRender(song, block, 1024)) > 0;) here.insert(here.end(), block, block + 2 * n);
  MidiSongClose(song);
  ASSERT_GT(here.size(), 2u * 44100);

  MidiSynthStartWorker();
  ASSERT_TRUE(MidiSynthWorkerRunning());
  song = MidiSongOpen(path);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(MidiSongLengthFrames(song), 44100u) << "known at opening";
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (MidiSongFramesAhead(song) < here.size() / 2 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<int16_t> there;
  for (int32_t n; (n = MidiSongRender(song, block, 1024)) > 0;) there.insert(there.end(), block, block + 2 * n);
  EXPECT_TRUE(MidiSongEnded(song));
  EXPECT_TRUE(there == here) << "the same " << here.size() / 2 << " frames (got " << there.size() / 2 << ")";

  // A seek drops what was rendered ahead: the song, read to its end, plays
  // again from its start (the worker may already have rendered the new start
  // ahead, so the count ahead is not a measure).
  MidiSongRewind(song);
  EXPECT_FALSE(MidiSongEnded(song));
  while (MidiSongFramesAhead(song) < 4096 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  int32_t loud = 0;
  for (int32_t i = 0; i < 4; ++i) {
    ASSERT_EQ(MidiSongRender(song, block, 1024), 1024);
    for (int16_t v : block) loud = std::max<int32_t>(loud, std::abs(v));
  }
  EXPECT_GT(loud, 100) << "the first note again";
  MidiSongClose(song);
}

TEST_F(MidiWorkerTest, TheSequencerLoopsAndTheMediaPlayerCompletesOnTheWorker) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  MidiSynthStartWorker();
  dir_.Write("music7.mid", MidiFileBytes(0, 500000, {{60, 480}}));  // half a second
  ScopedCurrentDirectory cd(dir_.path());
  voMusic::Music.midiMode = 0;
  voMusic::PlayMidi("music7.mid", true);
  EXPECT_GT(RunLive(3000, [] { return !Notices.empty(); }), 0) << "the note sounds";
  ASSERT_EQ(Notices, std::vector<int32_t>{kMciNotifySuccessful});
  voMusic::OnMciNotice(Notices.back());
  Notices.clear();
  EXPECT_EQ(Status("status midi mode"), "playing") << "looped";
  EXPECT_GT(RunLive(3000, [] { return !Notices.empty(); }), 0) << "the note sounds again";
  ASSERT_EQ(Notices, std::vector<int32_t>{kMciNotifySuccessful});
  voMusic::StopMidi();

  const int32_t p = MediaPlayerOpen((dir_ / "music7.mid").string());
  ASSERT_GE(p, 0);
  EXPECT_EQ(MediaPlayerDuration(p), 5000000);
  MediaPlayerRun(p);
  EXPECT_GT(RunLive(3000, [] { return MediaNotices > 0; }), 0);
  EXPECT_EQ(MediaPlayerTakeEvent(p), kMediaEventComplete);
  MediaPlayerClose(p);
}

TEST_F(MidiWorkerTest, ThePerformancePlaysOnTheWorkerUntilThePortHasPlayedItsEnd) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  MidiSynthStartWorker();
  dir_.Write("music1.mid", MidiFileBytes(0, 500000, {{60, 480}}));
  ScopedCurrentDirectory cd(dir_.path());
  voSound::SoundReady = 1;
  voMusic::Init();
  ASSERT_EQ(voMusic::Music.midiMode, 1);
  voMusic::PlayMidi("music1.mid", false);
  ASSERT_TRUE(MidiPerformanceIsPlaying());
  int32_t heard = 0;
  int32_t ms = 0;
  heard = RunLive(5000, [&ms] {
    ms += 10;
    return !MidiPerformanceIsPlaying();
  });
  EXPECT_GT(heard, 0);
  EXPECT_FALSE(MidiPerformanceIsPlaying());
  EXPECT_GE(ms, 750) << "half a second and the quarter after its end, at least";
  voMusic::StopMidi();
}

TEST_F(MusicTest, MidiNamesOutsideTheGameFolderPlayNothing) {
  voMusic::Music.midiMode = 0;
  voMusic::PlayMidi("../music1.mid", false);
  char reply[32];
  EXPECT_NE(MciSendString("status midi mode", reply, sizeof reply), kMciOk);
  EXPECT_EQ(voMusic::Music.midiPlaying, 1) << "the playing flag is set all the same";
}

// A song is counted as a stream while it plays; past the bound it plays
// nothing, as a file that cannot be loaded, in either mode.
TEST_F(MusicTest, ASongPastTheStreamsBoundPlaysNothing) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  const std::vector<uint8_t> file = MidiFileBytes(0, 500000, {{60, 480}});
  dir_.Write("music1.mid", file);
  ScopedCurrentDirectory cd(dir_.path());
  const int64_t song = 2 * static_cast<int64_t>(file.size()) + 44100 * 3 / 2 * 4;
  const int64_t bound = kMemoryBounds[static_cast<int32_t>(MemoryKind::Streams)];
  for (int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    voMusic::Music.midiMode = mode;
    auto playing = [mode, this] { return mode == 0 ? Status("status midi mode") == "playing" : MidiPerformanceIsPlaying(); };
    ASSERT_TRUE(ReserveMemory(MemoryKind::Streams, bound - song + 1));
    voMusic::PlayMidi("music1.mid", false);
    char reply[32];
    EXPECT_FALSE(mode == 0 ? MciSendString("status midi mode", reply, sizeof reply) == kMciOk : MidiPerformanceIsPlaying());
    EXPECT_EQ(voMusic::Music.midiPlaying, 1) << "the playing flag is set all the same";
    EXPECT_EQ(MemoryInUse(MemoryKind::Streams), bound - song + 1);
    voMusic::StopMidi();
    ReleaseMemory(MemoryKind::Streams, bound - song + 1);

    voMusic::PlayMidi("music1.mid", false);
    EXPECT_TRUE(playing());
    EXPECT_EQ(MemoryInUse(MemoryKind::Streams), song);
    voMusic::StopMidi();
    EXPECT_EQ(MemoryInUse(MemoryKind::Streams), 0);
  }
}

TEST_F(MusicTest, CdAudioRepliesInMsfAndRepeatsItsTrack) {
  // Tracks of 2 s, 1 s and 1.5 s.
  MciSetCdSource(WriteCdImage(dir_.path().string(), {150, 75, 113}));
  EXPECT_EQ(Status("status cdaudio media present"), "true");
  ASSERT_TRUE(voMusic::IsCdReady());
  voMusic::ReadCdToc();
  EXPECT_EQ(voMusic::Music.cdTrackCount, 3);
  EXPECT_EQ(Status("open cdaudio"), "");
  EXPECT_EQ(Status("status cdaudio number of tracks"), "3");
  EXPECT_EQ(Status("status cdaudio position track 1"), "00:02:00");
  EXPECT_EQ(Status("status cdaudio position track 2"), "00:04:00");
  EXPECT_EQ(Status("status cdaudio length track 3"), "00:01:38");
  EXPECT_EQ(Status("status cdaudio length"), "00:04:38");
  char reply[32];
  EXPECT_EQ(MciSendString("status cdaudio position track 4", reply, sizeof reply), kMciErrOutOfRange);
  EXPECT_EQ(Status("close cdaudio"), "");
  const voMusic::CdTrackRecord& t2 = voMusic::Music.cdTracks[2];
  EXPECT_EQ(t2.positionMinutes * 10000 + t2.positionSeconds * 100 + t2.positionFrames, 400);
  EXPECT_EQ(t2.lengthSeconds, 1);

  // Track 2 plays from its start to track 3's, then completes and starts again.
  voMusic::PlayCdTrack(2);
  EXPECT_EQ(Status("status cdaudio mode"), "playing");
  int32_t loudest = Run(900);
  EXPECT_NEAR(loudest, 2000, 2) << "track 2's samples";
  EXPECT_TRUE(Notices.empty());
  Run(400);
  ASSERT_EQ(Notices, std::vector<int32_t>{kMciNotifySuccessful});
  voMusic::OnMciNotice(Notices.back());
  EXPECT_EQ(Status("status cdaudio mode"), "playing");
  EXPECT_EQ(voMusic::Music.cdFrom, 2);
  voMusic::StopCd();
  EXPECT_EQ(voMusic::Music.cdPlaying, 0);
  // Out-of-range tracks do nothing.
  voMusic::PlayCdTrack(100);
  voMusic::PlayCdTrack(-1);
  EXPECT_EQ(voMusic::Music.cdPlaying, 0);
}

TEST_F(MusicTest, WithoutADiscTheCdIsNotReady) {
  MciSetCdSource((dir_.path() / "none.cue").string());
  EXPECT_FALSE(voMusic::IsCdReady());
  EXPECT_EQ(Status("status cdaudio mode"), "not ready");
}

// A game may ask for the CD every frame; without a drive the search for one
// is not repeated on each question (found by the soak, whose frames of CD
// commands took seconds each). The clock stands still, so every question
// after the first falls within the wait.
TEST_F(MusicTest, AskingForAMissingDriveEveryFrameStaysCheap) {
  ScopedFakeClock clock(1000);
  MciSetCdSource("");
  const auto start = std::chrono::steady_clock::now();
  for (int32_t question = 0; question < 20000; ++question) voMusic::IsCdReady();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

TEST_F(MusicTest, MciRefusesWhatItDoesNotKnow) {
  char reply[8] = "x";
  EXPECT_EQ(MciSendString("", reply, sizeof reply), kMciErrUnrecognizedCommand);
  EXPECT_STREQ(reply, "");
  EXPECT_EQ(MciSendString("play nothing notify", reply, sizeof reply), kMciErrUnknownDevice);
  EXPECT_EQ(MciSendString("open \"missing.mid\" type sequencer alias midi", reply, sizeof reply),
            kMciErrFileNotFound);
  EXPECT_EQ(MciSendString("open x.mid type waveaudio", reply, sizeof reply), kMciErrUnknownDevice);
}

class MediaTest : public MusicTest {
 protected:
  void SetUp() override {
    MusicTest::SetUp();
    MediaPlayerSetWaitForDecoder(true);
  }
  void TearDown() override {
    MusicTest::TearDown();
    MediaPlayerSetWaitForDecoder(false);
  }
  // One second of a 1000 Hz-ish square wave at 8000 Hz mono.
  void WriteWav() {
    std::vector<int16_t> samples(8000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 4) % 2 ? 8000 : -8000;
    dir_.Write("tune.wav", WaveFileBytes(WaveSpec{1, 1, 8000, 16}, Pcm16Bytes(samples)));
  }
};

TEST_F(MediaTest, APlayerRunsPausesSeeksAndCompletes) {
  WriteWav();
  int32_t p = MediaPlayerOpen((dir_ / "tune.wav").string());
  ASSERT_GE(p, 0);
  EXPECT_EQ(MediaPlayerDuration(p), 10000000);
  MediaPlayerRun(p);
  EXPECT_GT(Run(300), 4000);
  EXPECT_NEAR(MediaPlayerPosition(p), 3000000, 200000);
  MediaPlayerPause(p);
  int64_t paused = MediaPlayerPosition(p);
  EXPECT_EQ(Run(200), 0) << "silent while paused";
  EXPECT_EQ(MediaPlayerPosition(p), paused);
  MediaPlayerSetPosition(p, 5000000);
  EXPECT_EQ(MediaPlayerPosition(p), 5000000);
  MediaPlayerSetRate(p, 2.0);
  uint32_t hz = 0;
  AudioGetFrequency(MediaPlayerMixerBuffer(p), &hz);
  EXPECT_EQ(hz, 16000u);
  MediaPlayerRun(p);
  Run(200);
  EXPECT_NEAR(MediaPlayerPosition(p), 9000000, 300000) << "twice as fast";
  EXPECT_EQ(MediaPlayerTakeEvent(p), kMediaEventNone);
  Run(200);
  EXPECT_EQ(MediaNotices, 1);
  EXPECT_EQ(MediaPlayerTakeEvent(p), kMediaEventComplete);
  EXPECT_EQ(MediaPlayerTakeEvent(p), kMediaEventNone);
  EXPECT_EQ(Run(100), 0) << "silent at the end";
  EXPECT_FALSE(MediaPlayerSetVolume(p, 1));
  EXPECT_EQ(MediaPlayerOpen((dir_ / "missing.wav").string()), -1);
}

TEST_F(MediaTest, MediaObjectsLoopStopAndLevel) {
  WriteWav();
  ScopedCurrentDirectory cd(dir_.path());
  MusicMasterVolume = 0.9f;
  EXPECT_EQ(CreateMediaObject("missing.wav", 1), kMediaObjectCount) << "a failed load hands out no id";
  EXPECT_EQ(CreateMediaObject("tune.wav", 0), kMediaObjectCount);
  int32_t id = CreateMediaObject("tune.wav", 64);
  ASSERT_EQ(id, 0);
  EXPECT_EQ(MediaObjectTable[id].count, 63);
  ReleaseMediaObject(id);
  id = CreateMediaObject("TUNE.WAV", 1);
  ASSERT_EQ(id, 0);
  const MediaObject& m = MediaObjectTable[id];
  int32_t buffer = MediaPlayerMixerBuffer(m.player[0]);
  int32_t volume = 0;
  SetMediaObjectVolume(id, 10000, kAllInstances);
  AudioGetVolume(buffer, &volume);
  EXPECT_EQ(volume, -1001);
  SetMediaObjectVolume(id, 0, kAllInstances);
  AudioGetVolume(buffer, &volume);
  EXPECT_EQ(volume, -10000);
  ResetMediaObjectVolume(id, kAllInstances);
  AudioGetVolume(buffer, &volume);
  EXPECT_EQ(volume, -1001);

  // A looping instance goes on from the start at its end.
  PlayMediaObjectLoop(id, kAllInstances);
  SeekMediaObject(id, 9000, kAllInstances);
  Run(200);
  PumpMediaEvents();
  EXPECT_EQ(m.playing[0], 1);
  EXPECT_GT(Run(200), 0);
  EXPECT_LT(MediaPlayerPosition(m.player[0]), 3000000);

  // A toggled pause, then a play that ends without loop: stopped and rewound.
  PauseMediaObject(id, kAllInstances);
  EXPECT_EQ(m.paused[0], 1);
  EXPECT_FALSE(MediaPlayerIsRunning(m.player[0]));
  PauseMediaObject(id, kAllInstances);
  EXPECT_TRUE(MediaPlayerIsRunning(m.player[0]));
  StopMediaObject(id, kAllInstances);
  PlayMediaObject(id, kAllInstances);
  SeekMediaObject(id, 20000, kAllInstances);  // limited to the end
  Run(100);
  PumpMediaEvents();
  EXPECT_EQ(m.playing[0], 0);
  EXPECT_EQ(MediaPlayerPosition(m.player[0]), 0);
  // Operations on ids outside the table do nothing.
  PlayMediaObject(kMediaObjectCount, kAllInstances);
  SetMediaObjectVolume(-1, 10000, kAllInstances);
}

TEST_F(MediaTest, MediaItemsPauseOnEveryActivationChange) {
  WriteWav();
  ScopedCurrentDirectory cd(dir_.path());
  AudioItem items[2];
  CreateAudioItem(&items[0], "tune.wav");
  CreateAudioItem(&items[1], "gone.wav");
  ASSERT_EQ(items[0].mediaObject, 0);
  EXPECT_EQ(items[1].mediaObject, kMediaObjectCount);
  PlayAudioItem(items[0], 1);
  PlayAudioItem(items[1], 1);
  ToggleAudioItemsPause(items, 2);
  EXPECT_EQ(MediaObjectTable[0].paused[0], 1);
  ToggleAudioItemsPause(items, 2);
  EXPECT_EQ(MediaObjectTable[0].paused[0], 0);
  int32_t position = -1;
  EXPECT_FALSE(PauseAudioItem(items[0], &position));
  EXPECT_EQ(position, -1);
  for (AudioItem& item : items) ReleaseAudioItem(&item);
  EXPECT_EQ(MediaObjectTable[0].loaded, 0);
}

}  // namespace
