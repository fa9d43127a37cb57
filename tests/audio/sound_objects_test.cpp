// Sound slots: loads from WAV, Ogg and resources, slot and name limits, round
// robin, levels from the master volume, and the failures' messages.
#include <gtest/gtest.h>

#include <string>

#include "audio/sound_fixture.h"
#include "platform/resources.h"

namespace {

using voSound::kMixAll;
using voSound::kMixRoundRobin;

// The fixture already gives each test a null sink, an empty game folder and message capture, so
// the cases below need no setup of their own.
class SoundObjectsTest : public SoundFixture {};

TEST_F(SoundObjectsTest, SeventyLoadsTakeSlotsInOrderAndTheNextOneFails) {
  WriteWave("a.wav");
  // Loading the same name again shares nothing: each load takes a slot of its own, the lowest free
  // one. None of these loads may show a message, since the list checked below holds just the one
  // from the load after the last slot.
  for (int32_t i = 0; i < voSound::kSoundSlots; ++i) ASSERT_EQ(voSound::LoadObject("a.wav", 1), i);
  EXPECT_EQ(voSound::LoadObject("a.wav", 1), -1);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"オブジェクト数が多過ぎます"});
  // A freed slot is the next one taken.
  voSound::FreeObject(12);
  EXPECT_EQ(voSound::LoadObject("a.wav", 1), 12);
}

TEST_F(SoundObjectsTest, ALoadFillsTheSlotFromTheFile) {
  WriteWave("a.wav", 11025, 50);
  const int32_t s = voSound::LoadObject("a.wav", 3);
  ASSERT_EQ(s, 0);
  EXPECT_EQ(Slot(s).used, 1);
  EXPECT_STREQ(Slot(s).name, "a.wav");
  EXPECT_EQ(Slot(s).mixCount, 3);
  EXPECT_EQ(Slot(s).playMode, 0);
  EXPECT_EQ(Slot(s).baseFrequency, 11025u);
  for (int32_t m = 0; m < 3; ++m) {
    // 50 mono frames of 2 bytes make 100 bytes, and each of the three mixes has a buffer with the
    // full samples.
    EXPECT_EQ(AudioGetSize(Slot(s).buffer[m]), 100u);
    EXPECT_EQ(Contents(Slot(s).buffer[m]), Pcm16Bytes(RampSamples(50, 1)));
  }
  voSound::FreeObject(s);
  EXPECT_EQ(Slot(s).used, 0);
  // A freed slot goes back to a mix count of 1, not 0.
  EXPECT_EQ(Slot(s).mixCount, 1);
  voSound::FreeObject(s);  // free: nothing
  // 70 is one past the last slot index, so the call must return without touching the table.
  voSound::FreeObject(70);
  voSound::FreeOggStream(nullptr);
}

TEST_F(SoundObjectsTest, KaveFormsAndTruncatedDataChunksLoad) {
  WaveSpec spec;
  spec.form = "KAVE";
  dir_.Write("k.wav", WaveFileBytes(spec, Pcm16Bytes(RampSamples(20, 1))));
  std::vector<uint8_t> cut = WaveFileBytes(WaveSpec{}, Pcm16Bytes(RampSamples(20, 1)));
  // 20 frames are 40 bytes of data. Cutting 10 leaves 30, and the buffer is sized by what is
  // there, not by the chunk's claim.
  cut.resize(cut.size() - 10);  // the data chunk claims more than the file holds
  dir_.Write("cut.wav", cut);
  EXPECT_EQ(voSound::LoadObject("k.wav", 1), 0);
  const int32_t s = voSound::LoadObject("cut.wav", 1);
  ASSERT_EQ(s, 1);
  EXPECT_EQ(AudioGetSize(Slot(s).buffer[0]), 30u);
  EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(SoundObjectsTest, FailuresGiveTheirMessagesAndKeepNoSlot) {
  WriteWave("a.wav");
  WaveSpec adpcm;
  // Format tag 2 is Microsoft ADPCM. The file is found and read as a WAV, so the load gets as far
  // as creating the buffer and fails there with a different message.
  adpcm.formatTag = 2;
  dir_.Write("adpcm.wav", WaveFileBytes(adpcm, std::vector<uint8_t>(64)));
  WaveSpec empty;
  dir_.Write("empty.wav", WaveFileBytes(empty, {}));
  dir_.Write("junk.wav", std::vector<uint8_t>{'R', 'I', 'F', 'F', 1, 2});
  struct Case {
    const char* name;
    int32_t mixes;
    const char* message;
  } cases[] = {
      {"a.wav", 11, "ミックス数が多過ぎます"},
      {"a.wav", -11, "ミックス数が多過ぎます"},
      {"abcdefghijabcdefghijabcdefg.wav", 1, "ファイル名またはリソース名が長すぎます"},
      {"missing.wav", 1, "WAVEリソースが見つかりません"},
      {"junk.wav", 1, "WAVEリソースが見つかりません"},
      {"../a.wav", 1, "WAVEリソースが見つかりません"},
      {"adpcm.wav", 2, "サウンドバッファが生成できません"},
      {"empty.wav", 1, "サウンドバッファが生成できません"},
  };
  // Clearing first means each case must give exactly one message. The 31-character name has no
  // file behind it, yet it reports the length, so that check comes before the search. Slot 0 must
  // stay unused even when the failure comes late, at buffer creation.
  for (const Case& c : cases) {
    messages_.Clear();
    EXPECT_EQ(voSound::LoadObject(c.name, c.mixes), -1) << c.name;
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(Slot(0).used, 0);
  }
  // Thirty characters still fit.
  WriteWave("abcdefghijabcdefghijabcdef.wav");
  EXPECT_EQ(voSound::LoadObject("abcdefghijabcdefghijabcdef.wav", 1), 0);
}

TEST_F(SoundObjectsTest, NothingHappensWhileSoundIsNotReady) {
  WriteWave("a.wav");
  voSound::SoundReady = 0;
  EXPECT_EQ(voSound::LoadObject("a.wav", 1), -1);
  // A non-null marker that is never dereferenced: finding null afterwards proves that the refused
  // load still clears the caller's pointer.
  voSound::OggStream* stream = reinterpret_cast<voSound::OggStream*>(1);
  EXPECT_EQ(voSound::LoadObjectOgg("a.ogg", &stream, 1), -1);
  EXPECT_EQ(stream, nullptr);
  voSound::Play(0, 0);
  EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(SoundObjectsTest, AnOggFileIsDecodedWholeWithItsLastPartialBlock) {
  const std::vector<int16_t> samples = RampSamples(5000, 2);  // 20000 bytes: not a multiple of 4096
  dir_.Write("m.ogg", OggFileBytes(2, 22050, samples));
  const int32_t s = voSound::LoadObject("m.ogg", 1);
  ASSERT_EQ(s, 0);
  AudioFormat f{};
  AudioGetFormat(Slot(s).buffer[0], &f);
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.samplesPerSec, 22050u);
  EXPECT_EQ(f.bitsPerSample, 16);
  // 5000 stereo frames of 4 bytes are 20000 bytes: four blocks of 4096 make 16384, and the last
  // 3616 must be kept without padding.
  EXPECT_EQ(AudioGetSize(Slot(s).buffer[0]), 20000u);
}

TEST_F(SoundObjectsTest, AResourceLoadsWhenNoFileHasTheName) {
  std::vector<uint8_t> res(44);
  voSound::BuildWaveHeader(res.data(), 1, 8000, 8);
  for (int i = 0; i < 8; ++i) res.push_back(static_cast<uint8_t>(i));
  // The table points into the vector, so it is built after the last push_back, which could move
  // the storage.
  const SoundResource table[] = {{"BEEP", res.data(), static_cast<uint32_t>(res.size())}};
  SetSoundResources(table, 1);
  // The lower-case name finds "BEEP", so resource names match without regard to case.
  const int32_t s = voSound::LoadObject("beep", 1);
  // Unregistered before the assertion, which may leave the test early while the table still points
  // at locals.
  SetSoundResources(nullptr, 0);
  ASSERT_EQ(s, 0);
  EXPECT_EQ(Slot(s).baseFrequency, 8000u);
  EXPECT_EQ(Contents(Slot(s).buffer[0]), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(SoundObjectsTest, RoundRobinPlaysEachMixInTurn) {
  WriteWave("a.wav", 22050, 4000);
  const int32_t s = voSound::LoadObject("a.wav", 3);
  std::vector<int32_t> order;
  for (int32_t i = 0; i < 4; ++i) {
    // Read before the play, because Play advances the index. Four plays over three mixes wrap back
    // to 0.
    const int32_t next = Slot(s).roundRobin;
    voSound::Play(s, kMixRoundRobin);
    order.push_back(next);
    EXPECT_TRUE(AudioIsPlaying(Slot(s).buffer[next]));
  }
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 0}));
  EXPECT_EQ(Slot(s).playMode, 1);
  voSound::Stop(s, kMixAll);
  EXPECT_EQ(Slot(s).playMode, 0);
  for (int32_t m = 0; m < 3; ++m) EXPECT_FALSE(AudioIsPlaying(Slot(s).buffer[m]));
}

TEST_F(SoundObjectsTest, APlayWithMinusTwoResetsLevelsOnlyOnSlotsOfSeveralMixes) {
  WriteWave("a.wav", 22050, 4000);
  const int32_t several = voSound::LoadObject("a.wav", 2);
  // A negative count gives as many mixes as its magnitude, and play mode -1 marks the slot as one
  // whose levels survive a round-robin play.
  const int32_t negative = voSound::LoadObject("a.wav", -3);
  EXPECT_EQ(Slot(negative).mixCount, 3);
  EXPECT_EQ(Slot(negative).playMode, -1);
  for (int32_t s : {several, negative}) {
    voSound::SetFrequency(s, 10, kMixAll);
    voSound::SetPan(s, 300, kMixAll);
    voSound::Play(s, kMixRoundRobin);
  }
  // The play started mix 0, yet mix 1 shows the reset too. The other slot keeps 22050 + 10 * 100 =
  // 23050 Hz.
  EXPECT_EQ(Slot(several).frequency[1], 22050u);
  EXPECT_EQ(Slot(several).pan[1], 0);
  EXPECT_EQ(Slot(several).volume[1], -1001);
  EXPECT_EQ(Slot(negative).frequency[0], 23050u);
  EXPECT_EQ(Slot(negative).pan[0], 300);
  EXPECT_EQ(Slot(negative).roundRobin, 1);
}

TEST_F(SoundObjectsTest, VolumesComeFromTheFloatMasterInDouble) {
  WriteWave("a.wav");
  const int32_t s = voSound::LoadObject("a.wav", 1);
  int32_t v = 0;
  voSound::SetVolume(s, 10000, 0);
  AudioGetVolume(Slot(s).buffer[0], &v);
  // As a double, 0.9f is slightly under 0.9: 10000 times it is 8999.9998, which truncates to 8999,
  // and less 10000 gives -1001. A float product would round to 9000 and give -1000.
  EXPECT_EQ(v, -1001);
  voSound::SetVolume(s, 0, 0);
  EXPECT_EQ(Slot(s).volume[0], -10000);
  voSound::SetVolume(s, 20000, 0);
  // The limit applies to the result, not the argument: 20000 cut to 10000 beforehand would give
  // -1001 here.
  EXPECT_EQ(Slot(s).volume[0], 0);
  voSound::SetVolume(s, INT32_MIN, 0);
  EXPECT_EQ(Slot(s).volume[0], -10000);
  voSound::ResetVolume(s, 0);
  EXPECT_EQ(Slot(s).volume[0], -1001);
  SoundMasterVolume = 1.0f;
  voSound::ResetVolume(s, 0);
  AudioGetVolume(Slot(s).buffer[0], &v);
  EXPECT_EQ(v, 0);
}

TEST_F(SoundObjectsTest, FrequencyStepsAreHundredHertzFromTheBaseWithinLimits) {
  WriteWave("a.wav", 22050);
  const int32_t s = voSound::LoadObject("a.wav", 1);
  // Steps count from the base of 22050: -50 gives 22050 - 5000 = 17050, -220 gives 50 and is
  // raised to 100, and 780 gives 100050 and is lowered to 100000. The extreme steps would overflow
  // 32 bits when multiplied by 100.
  const struct {
    int32_t step;
    uint32_t hz;
  } cases[] = {{-50, 17050}, {-300, 100}, {-220, 100}, {INT32_MIN, 100}, {779, 99950}, {780, 100000}, {INT32_MAX, 100000}, {0, 22050}};
  for (const auto& c : cases) {
    voSound::SetFrequency(s, c.step, 0);
    EXPECT_EQ(Frequency(Slot(s).buffer[0]), c.hz) << c.step;
  }
  voSound::SetFrequency(s, 5, 0);
  voSound::ResetFrequency(s, 0);
  EXPECT_EQ(Frequency(Slot(s).buffer[0]), 22050u);
  voSound::SetPan(s, 20000, 0);
  EXPECT_EQ(Slot(s).pan[0], 10000);
}

TEST_F(SoundObjectsTest, MixAndSlotIndexesAreCheckedInEveryOperation) {
  WriteWave("a.wav");
  const int32_t s = voSound::LoadObject("a.wav", 2);
  // 69 is a valid index whose slot is empty; the others lie outside the table.
  for (int32_t slot : {-1, 69, 70, INT32_MAX}) {
    voSound::Play(slot, 0);
    voSound::PlayLoop(slot, -2);
    voSound::Stop(slot, -1);
    voSound::SetVolume(slot, 1, 0);
    voSound::SetFrequency(slot, 1, 0);
    voSound::SetPan(slot, 1, 0);
    voSound::ResetVolume(slot, 0);
    voSound::FreeObject(slot);
  }
  // The slot has two mixes, so index 2 is the first one out of range.
  voSound::Play(s, 2);
  voSound::SetVolume(s, 5000, 10);
  voSound::Stop(s, 2);
  EXPECT_FALSE(AudioIsPlaying(Slot(s).buffer[0]));
  EXPECT_EQ(Slot(s).volume[1], 0);
}

TEST_F(SoundObjectsTest, PlayAndStopRewindTheMix) {
  WriteWave("a.wav", 44100, 1000);
  const int32_t s = voSound::LoadObject("a.wav", 1);
  const int32_t b = Slot(s).buffer[0];
  voSound::PlayLoop(s, 0);
  std::vector<int16_t> out(2 * 300);
  AudioMixerRender(out.data(), 300);
  // The cursor counts bytes: 300 mono frames of 2 bytes.
  EXPECT_EQ(Cursor(b), 600u);
  voSound::Play(s, 0);
  EXPECT_EQ(Cursor(b), 0u);
  // Moves the cursor off 0 again, so that the rewind by Stop can be seen.
  AudioMixerRender(out.data(), 300);
  voSound::Stop(s, 0);
  EXPECT_EQ(Cursor(b), 0u);
  EXPECT_FALSE(AudioIsPlaying(b));
}

}  // namespace
