// The music commands on the scene's audio items (a media item, an Ogg item and
// a pxtone item on the stand-in library), MIDI files and CD audio: ids from
// immediates and variables, out-of-range ids, and what each kind does.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio_items.h"
#include "audio/media_objects.h"
#include "audio/music.h"
#include "audio/pxtone.h"
#include "audio/sound_fixture.h"
#include "gamedata/gamedata_state.h"
#include "platform/library.h"
#include "platform/mci.h"
#include "platform/media_player.h"
#include "platform/midi_synth.h"
#include "script/commands/command_families.h"
#include "script/vm/command_args.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "events/event_table.h"
#include "support/mixer_steps.h"
#include "system/script_work.h"

namespace {

constexpr char kAudioWarning[] = "audio【再生】関数：範囲外のオーディオIDが指定されています。";
constexpr int32_t kMedia = 0, kOgg = 1, kTune = 2;  // audio ids
constexpr int32_t kE = 1;                           // the executing event

void IgnoreMediaNotice() {}
void IgnoreMciNotice(int32_t, int32_t) {}

class MusicCommandsTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    AllocateEventTable(8);
    InitVariableTable();
    InitCommandTable();
    MediaPlayerSetNoticeSink(IgnoreMediaNotice);
    MciSetNoticeSink(IgnoreMciNotice);
    // The media item's frames are decoded on the media worker: each read
    // waits for them, so that the played time is the item's own.
    MediaPlayerSetWaitForDecoder(true);
    // One second of a square wave at 8000 Hz mono: the media item.
    std::vector<int16_t> samples(8000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 4) % 2 ? 8000 : -8000;
    dir_.Write("tune.wav", WaveFileBytes(WaveSpec{1, 1, 8000, 16}, Pcm16Bytes(samples)));
    dir_.Write("m.ogg", OggFileBytes(1, 22050, RampSamples(22050, 1)));
    BindPxtoneLibraryAt(KORVEL_PXTONE_STUB);
    ASSERT_TRUE(PxtoneBound);
    AudioItemTable.resize(3);
    CreateAudioItem(&AudioItemTable[kMedia], "tune.wav");
    CreateAudioItem(&AudioItemTable[kOgg], "m.ogg");
    CreateAudioItem(&AudioItemTable[kTune], "a.ptcop");
    ASSERT_LT(AudioItemTable[kMedia].mediaObject, kMediaObjectCount);
    ASSERT_GE(AudioItemTable[kOgg].soundSlot, 0);
    Log()[0] = '\0';
    messages_.Clear();
  }
  void TearDown() override {
    for (AudioItem& item : AudioItemTable) ReleaseAudioItem(&item);
    AudioItemTable.clear();
    MciSetCdSource("");
    MediaPlayerSetNoticeSink(nullptr);
    MediaPlayerSetWaitForDecoder(false);
    MciSetNoticeSink(nullptr);
    FreeEventTable();
    SoundFixture::TearDown();
  }
  static void Run(int32_t slot, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) {
    CommandTable[slot](kE, a1, a2, a3, a4);
  }
  static char* Log() { return static_cast<char*>(FindLibrarySymbol(PxtoneLibrary(), "pxtone_stub_log")); }
  static const MediaObject& Media() { return MediaObjectTable[AudioItemTable[kMedia].mediaObject]; }
  static int32_t MediaBuffer() { return MediaPlayerMixerBuffer(Media().player[0]); }
  static int32_t OggBuffer() { return voSound::SoundSlotTable[AudioItemTable[kOgg].soundSlot].buffer[0]; }
  // Plays `ms` milliseconds as frames do: the mixer, the players, their events.
  static void Play(int32_t ms) {
    RenderInSteps(ms, [] {
      MciPump();
      MediaPlayerPump();
      PumpMediaEvents();
    });
  }
  static std::string Mci(const char* command) {
    char reply[32] = "";
    if (MciSendString(command, reply, sizeof reply) != kMciOk) return "error";
    return reply;
  }
};

// Slot 2: the id from an immediate or a variable; the loop flag decides
// whether the item starts again at its end.
TEST_F(MusicCommandsTest, PlayAudioItemLoopsOnlyWithItsLoopFlag) {
  SetVar(kE, 200, static_cast<float>(kMedia));
  for (int32_t loop : {1, 0}) {
    Run(kOpPlayAudioItem, 99, 200, loop);  // the variable wins over the immediate
    EXPECT_EQ(Media().playing[0], 1) << loop;
    EXPECT_EQ(Media().looping[0], loop);
    Play(1300);  // past the one-second end
    EXPECT_EQ(Media().playing[0], loop) << "loop " << loop;
    EXPECT_EQ(MediaPlayerIsRunning(Media().player[0]), loop != 0);
    Run(kOpStopAudioItem, kMedia);  // a play of a playing item changes nothing
  }
  Run(kOpPlayAudioItem, kOgg, 0, 1);
  EXPECT_TRUE(AudioIsPlaying(OggBuffer()));
  Run(kOpPlayAudioItem, kTune, 0, 1);
  EXPECT_STREQ(Log(), "Tune_IsStreaming;Tune_Release;Tune_Load;Tune_SetLoop(1);Tune_Start(0,0);");
  EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(MusicCommandsTest, PlayAudioItemWarnsOfIdsOutsideTheTable) {
  SetVar(kE, 201, -1.0f);
  for (int32_t a1 : {3, 0}) {  // the item count, then -1 from variable 201
    messages_.Clear();
    Run(kOpPlayAudioItem, a1, a1 == 0 ? 201 : 0, 1);
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{kAudioWarning}) << a1;
  }
  EXPECT_EQ(Media().playing[0], 0);
}

// Slots 3, 155, 156, 157, 199 and 200 ignore ids outside the table.
TEST_F(MusicCommandsTest, TheOtherItemCommandsIgnoreIdsOutsideTheTable) {
  Run(kOpPlayAudioItem, kMedia);
  for (int32_t op : {kOpStopAudioItem, kOpSetAudioItemVolume, kOpSetAudioItemPan, kOpPauseAudioItem,
                     kOpSeekAudioItem, kOpSetAudioItemSpeed}) {
    for (int32_t id : {3, -1}) Run(op, id, 0, 5000, 0);
  }
  EXPECT_TRUE(messages_.texts().empty());
  EXPECT_EQ(Media().playing[0], 1);
  EXPECT_EQ(Media().paused[0], 0);
  EXPECT_STREQ(Log(), "");
}

// Slot 3 on each kind.
TEST_F(MusicCommandsTest, StopAudioItemStopsEachKind) {
  Run(kOpPlayAudioItem, kMedia, 0, 1);
  Run(kOpPlayAudioItem, kOgg, 0, 1);
  SetVar(kE, 202, static_cast<float>(kMedia));
  Run(kOpStopAudioItem, 0, 202);
  EXPECT_EQ(Media().playing[0], 0);
  EXPECT_FALSE(MediaPlayerIsRunning(Media().player[0]));
  Run(kOpStopAudioItem, kOgg);
  EXPECT_FALSE(AudioIsPlaying(OggBuffer()));
  Log()[0] = '\0';
  Run(kOpStopAudioItem, kTune);
  EXPECT_STREQ(Log(), "Tune_Stop;");
}

// Slot 155: media items through the music master, Ogg items through the
// sound master, tunes as volume x 0.0001 (1.0 above 10000).
TEST_F(MusicCommandsTest, SetAudioItemVolumeScalesByEachKindsMaster) {
  MusicMasterVolume = 0.5f;
  SoundMasterVolume = 0.25f;
  int32_t v = 0;
  Run(kOpSetAudioItemVolume, kMedia, 0, 5000);
  AudioGetVolume(MediaBuffer(), &v);
  EXPECT_EQ(v, -7500);  // trunc(5000 x 0.5) - 10000
  SetVar(kE, 203, 8000.0f);
  Run(kOpSetAudioItemVolume, kOgg, 0, 1, 203);  // the volume from variable 203
  AudioGetVolume(OggBuffer(), &v);
  EXPECT_EQ(v, -8000);  // trunc(8000 x 0.25) - 10000
  Run(kOpSetAudioItemVolume, kTune, 0, 5000);
  Run(kOpSetAudioItemVolume, kTune, 0, 20000);
  EXPECT_STREQ(Log(), "Tune_SetVolume(0.50);Tune_SetVolume(1.00);");
}

// Slot 156: media balance limited to +-10000, the Ogg item's pan, nothing for tunes.
TEST_F(MusicCommandsTest, SetAudioItemPanSetsMediaAndOggPans) {
  int32_t pan = 0;
  Run(kOpSetAudioItemPan, kMedia, 0, -2500);
  AudioGetPan(MediaBuffer(), &pan);
  EXPECT_EQ(pan, -2500);
  SetVar(kE, 204, 30000.0f);
  Run(kOpSetAudioItemPan, kMedia, 0, 0, 204);
  AudioGetPan(MediaBuffer(), &pan);
  EXPECT_EQ(pan, 10000);
  Run(kOpSetAudioItemPan, kOgg, 0, 4000);
  AudioGetPan(OggBuffer(), &pan);
  EXPECT_EQ(pan, 4000);
  Run(kOpSetAudioItemPan, kTune, 0, 4000);
  EXPECT_STREQ(Log(), "");
}

// Slot 157: a media item toggles; a tune stops and its position lands in the
// executing event's cRetVal; an Ogg item stops. Only the tune writes cRetVal.
TEST_F(MusicCommandsTest, PauseAudioItemTogglesMediaAndReturnsTheTunePosition) {
  EventTable[kE].cRetVal = 77;
  Run(kOpPlayAudioItem, kMedia, 0, 1);
  Run(kOpPauseAudioItem, kMedia);
  EXPECT_EQ(Media().paused[0], 1);
  EXPECT_FALSE(MediaPlayerIsRunning(Media().player[0]));
  Run(kOpPauseAudioItem, kMedia);
  EXPECT_EQ(Media().paused[0], 0);
  EXPECT_TRUE(MediaPlayerIsRunning(Media().player[0]));
  Run(kOpPlayAudioItem, kOgg, 0, 1);
  Run(kOpPauseAudioItem, kOgg);
  EXPECT_FALSE(AudioIsPlaying(OggBuffer()));
  EXPECT_EQ(EventTable[kE].cRetVal, 77);

  *static_cast<int32_t*>(FindLibrarySymbol(PxtoneLibrary(), "pxtone_stub_stop_result")) = 123456;
  Log()[0] = '\0';
  Run(kOpPauseAudioItem, kTune);
  EXPECT_STREQ(Log(), "Tune_Stop;");
  EXPECT_EQ(EventTable[kE].cRetVal, 123456);
  *static_cast<int32_t*>(FindLibrarySymbol(PxtoneLibrary(), "pxtone_stub_stop_result")) = 0;
}

// Slot 199: a media item to position / 10000 of its length, a variable's
// value times 100; a tune from the position as it stands; an Ogg item not at all.
TEST_F(MusicCommandsTest, SeekAudioItemTakesMediaHundredthsAndTunePositionsAsTheyStand) {
  Run(kOpPlayAudioItem, kMedia);
  Run(kOpSeekAudioItem, kMedia, 0, 2500);
  EXPECT_EQ(MediaPlayerPosition(Media().player[0]), 2500000);
  SetVar(kE, 205, 50.0f);
  Run(kOpSeekAudioItem, kMedia, 0, 2500, 205);
  EXPECT_EQ(MediaPlayerPosition(Media().player[0]), 5000000) << "half the length";
  SetVar(kE, 206, 1234.0f);
  Run(kOpSeekAudioItem, kTune, 0, 0, 206);
  Run(kOpSeekAudioItem, kTune, 0, 77);
  EXPECT_STREQ(Log(), "Tune_Start(1234,0);Tune_Start(77,0);");
  Run(kOpPlayAudioItem, kOgg, 0, 1);
  uint32_t before = Cursor(OggBuffer());
  Run(kOpSeekAudioItem, kOgg, 0, 5000);
  EXPECT_EQ(Cursor(OggBuffer()), before);
}

// Slot 200: media rate speed / 10000 (at least 0.0001), a variable's value
// times 100; the 8000 Hz item plays at 8000 x rate Hz, no lower than 100 Hz.
TEST_F(MusicCommandsTest, SetAudioItemSpeedSetsTheMediaRate) {
  struct Case {
    int32_t a3;
    float var;  // variable 207, read when not 0
    uint32_t hz;
  } cases[] = {{5000, 0, 4000}, {20000, 0, 16000}, {0, 0, 100}, {5000, 25.0f, 2000}};
  for (const Case& c : cases) {
    SetVar(kE, 207, c.var);
    Run(kOpSetAudioItemSpeed, kMedia, 0, c.a3, c.var != 0 ? 207 : 0);
    EXPECT_EQ(Frequency(MediaBuffer()), c.hz) << c.a3 << " " << c.var;
  }
  uint32_t ogg = Frequency(OggBuffer());
  Run(kOpSetAudioItemSpeed, kOgg, 0, 5000);
  EXPECT_EQ(Frequency(OggBuffer()), ogg);
}

// Slot 95 stops the MIDI file on either road; slot 97 stops CD audio.
TEST_F(MusicCommandsTest, StopMidiAndStopCdEndWhatPlays) {
  ASSERT_FALSE(MidiSoundFontPath().empty()) << "no General MIDI soundfont (tools/setup installs one)";
  dir_.Write("music7.mid", MidiFileBytes(0, 500000, {{60, 4 * 480}}));
  for (int32_t mode : {0, 1}) {
    voMusic::Init();
    voMusic::Music.midiMode = mode;
    BeginScriptFrame();
    Run(kOpPlayMidiFile, 7, 0, 1);
    ASSERT_EQ(voMusic::Music.midiPlaying, 1);
    const int64_t fileBytes = static_cast<int64_t>(std::filesystem::file_size(dir_.path() / "music7.mid"));
    EXPECT_EQ(kScriptWorkPerFrame - ScriptWorkLeft,
              kWorkPerSongStart + kWorkPerFileOperation + fileBytes / kFileBytesPerWork)
        << "a song start, the file opened and its bytes";
    if (mode == 0) EXPECT_EQ(Mci("status midi mode"), "playing");
    else EXPECT_TRUE(MidiPerformanceIsPlaying());
    Run(kOpStopMidi);
    EXPECT_EQ(voMusic::Music.midiPlaying, 0) << mode;
    EXPECT_EQ(Mci("status midi mode"), "error") << "the sequencer is closed";
    EXPECT_FALSE(MidiPerformanceIsPlaying());
  }

  MciSetCdSource(WriteCdImage(dir_.path().string(), {75, 75}));
  Run(kOpPlayCd, 1);
  ASSERT_EQ(voMusic::Music.cdPlaying, 1);
  EXPECT_EQ(Mci("status cdaudio mode"), "playing");
  Run(kOpStopCd);
  EXPECT_EQ(voMusic::Music.cdPlaying, 0);
  EXPECT_NE(Mci("status cdaudio mode"), "playing");
}

}  // namespace
