// The sound-effect commands: scene sound indexes, their warning, the levels
// of the play with parameters and the loop flag.
#include <gtest/gtest.h>

#include "audio/sound_fixture.h"
#include "gamedata/scene_resources.h"
#include "script/commands/command_fixture.h"
#include "script/vm/command_args.h"
#include "script/vm/script_runner.h"
#include "system/script_work.h"

namespace {

constexpr char kWarning[] = "sound【wav再生】関数：範囲外のサウンドIDが指定されています。";

class SoundCommandsTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    AllocateEventTable(8);
    InitVariableTable();
    InitCommandTable();  // sound is ready: the play command is live
    WriteWave("a.wav", 22050, 4000);
    for (int32_t i = 0; i < 3; ++i) SceneSoundTable.push_back(voSound::LoadObject("a.wav", 1));
    SoundCount = 3;
  }
  void TearDown() override {
    SceneSoundTable.clear();
    SoundCount = 0;
    FreeEventTable();
    SoundFixture::TearDown();
  }
  static void Run(int32_t slot, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) {
    CommandTable[slot](1, a1, a2, a3, a4);
  }
  int32_t Buffer(int32_t sound) const { return Slot(SceneSoundTable[static_cast<size_t>(sound)]).buffer[0]; }
};

TEST_F(SoundCommandsTest, PlaySoundLoopsUntilStopSound) {
  Run(kOpPlaySound, 2, 0, 1);
  EXPECT_TRUE(AudioIsPlaying(Buffer(2)));
  std::vector<int16_t> out(2 * 44100);
  AudioMixerRender(out.data(), 44100);  // longer than the sound
  EXPECT_TRUE(AudioIsPlaying(Buffer(2)));
  SetVar(1, 200, 2.0f);
  Run(kOpStopSound, 0, 200);  // the index from variable 200
  EXPECT_FALSE(AudioIsPlaying(Buffer(2)));
  EXPECT_EQ(Cursor(Buffer(2)), 0u);
}

TEST_F(SoundCommandsTest, PlaySoundStartsAtTheMasterVolumeOnce) {
  voSound::SetVolume(SceneSoundTable[0], 100, 0);
  Run(kOpPlaySound, 0);
  int32_t v = 0;
  AudioGetVolume(Buffer(0), &v);
  EXPECT_EQ(v, -1001);
  std::vector<int16_t> out(2 * 44100);
  AudioMixerRender(out.data(), 44100);
  EXPECT_FALSE(AudioIsPlaying(Buffer(0)));
}

TEST_F(SoundCommandsTest, OutOfRangeIndexesWarnOnPlayAndAreIgnoredOnStop) {
  for (int32_t index : {3, -1}) {
    messages_.Clear();
    Run(kOpPlaySound, index);
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{kWarning});
    messages_.Clear();
    Run(kOpPlaySoundWithParams, index, 0, 0, 0);
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{kWarning});
    messages_.Clear();
    Run(kOpStopSound, index);
    EXPECT_TRUE(messages_.texts().empty());
  }
}

TEST_F(SoundCommandsTest, PlaySoundWithParamsSetsTheRoundRobinMixFromVariables) {
  SetVar(1, 201, 10000.0f);
  SetVar(1, 202, -50.0f);
  SetVar(1, 203, -2500.0f);
  Run(kOpPlaySoundWithParams, 1, 201, 202, 203);
  uint32_t hz = 0;
  int32_t v = 0, pan = 0;
  AudioGetFrequency(Buffer(1), &hz);
  AudioGetVolume(Buffer(1), &v);
  AudioGetPan(Buffer(1), &pan);
  EXPECT_EQ(hz, 17050u);
  EXPECT_EQ(v, -1001);
  EXPECT_EQ(pan, -2500);
  EXPECT_TRUE(AudioIsPlaying(Buffer(1)));
}

TEST_F(SoundCommandsTest, WithoutSoundThePlayCommandIsAnEmptyLine) {
  voSound::SoundReady = 0;
  InitCommandTable();
  Run(kOpPlaySound, 7);
  EXPECT_TRUE(messages_.texts().empty());
}

// b0 += 1; the command; back to line 0. Each MIDI or CD command opens a file
// or a drive and charges a file operation at least, and a song started its
// start, so the loop ends at the run's bound after a few rounds, not millions
// (found by the soak: a loop of either ran the line bound, seconds of file
// searches in one frame).
TEST_F(SoundCommandsTest, EndlessLoopsOfMidiAndCdCommandsEndByTheirWork) {
  constexpr int32_t kSelf = 1, kScript = 5;
  EventTable[kSelf].kind = kKindSprite;
  EventTable[kSelf].cNowSt = kStateRunning;
  EventTable[kScript].kind = kKindScript;
  struct Case {
    int32_t op;
    int64_t minWork;  // the least a round's command charges
  } cases[] = {
      {kOpPlayMidiFile, kWorkPerFileOperation + kWorkPerSongStart},
      {kOpPlayCd, kWorkPerFileOperation},  // no drive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    BeginScriptFrame();
    ScriptEvent& script = AsScript(EventTable[kScript]);
    script.lines[0] = {kOpAddVariable, kVarFirstB, 0, 100, 0};
    script.lines[1] = {c.op, 3, 0, 0, 0};
    script.lines[2] = {kOpGoto, 0, 0, 0, 0};
    EventTable[kSelf].b[0] = 0;
    RunScriptLines(kSelf, kScript);
    EXPECT_GE(EventTable[kSelf].b[0], 1);
    EXPECT_LE(EventTable[kSelf].b[0], kMaxScriptWorkPerRun / (3 * kWorkPerLine + c.minWork) + 1);
    EXPECT_LE(ScriptWorkLeft, kScriptWorkPerFrame - kMaxScriptWorkPerRun) << "the run used its whole bound";
  }
}

}  // namespace
