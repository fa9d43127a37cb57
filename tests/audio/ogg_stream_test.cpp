// The Ogg ring: one second of buffer, halves of whole blocks refilled as the
// cursor passes them, end of file silent or looped, and the stop's refill.
#include <gtest/gtest.h>

#include "audio/sound_fixture.h"

namespace {

using voSound::kMixRoundRobin;

class OggStreamTest : public SoundFixture {
 protected:
  void TearDown() override {
    voSound::FreeOggStream(stream_);
    SoundFixture::TearDown();
  }
  int32_t Open(int32_t channels, int32_t rate, int32_t frames) {
    dir_.Write("m.ogg", OggFileBytes(channels, rate, RampSamples(frames, channels)));
    return voSound::LoadObjectOgg("m.ogg", &stream_, 1);
  }
  voSound::OggStream* stream_ = nullptr;
};

TEST_F(OggStreamTest, HalvesAreWholeBlocks) {
  const struct {
    int32_t channels, rate, half;
  } cases[] = {{1, 8000, 8000}, {1, 11025, 11024}, {2, 22050, 44100}};
  for (const auto& c : cases) {
    const int32_t s = Open(c.channels, c.rate, c.rate / 4);
    ASSERT_GE(s, 0) << c.rate;
    EXPECT_EQ(stream_->halfBytes, c.half) << c.rate;
    EXPECT_EQ(AudioGetSize(Slot(s).buffer[0]), static_cast<uint32_t>(c.rate * c.channels * 2));
    voSound::FreeOggStream(stream_);
    stream_ = nullptr;
    voSound::FreeObject(s);
  }
}

TEST_F(OggStreamTest, TheFirstHalfIsRefilledOnceTheCursorPassesIt) {
  // Three seconds of 8000 Hz mono: the buffer holds the first second.
  const int32_t s = Open(1, 8000, 24000);
  ASSERT_EQ(s, 0);
  const int32_t b = Slot(s).buffer[0];
  const std::vector<uint8_t> first = Contents(b);
  voSound::PlayStream(s, stream_, 0, kMixRoundRobin);
  EXPECT_TRUE(AudioIsPlaying(b));
  EXPECT_EQ(stream_->nextHalf, 0);
  AudioStop(b);  // hold the cursor where the test puts it
  AudioSetCurrentPosition(b, 7998);
  AudioPlay(b, true);
  voSound::PlayStream(s, stream_, 0, kMixRoundRobin);
  EXPECT_EQ(stream_->nextHalf, 0);
  AudioSetCurrentPosition(b, 8000);
  voSound::PlayStream(s, stream_, 0, kMixRoundRobin);
  EXPECT_EQ(stream_->nextHalf, 1);
  std::vector<uint8_t> now = Contents(b);
  EXPECT_NE(std::vector<uint8_t>(now.begin(), now.begin() + 8000),
            std::vector<uint8_t>(first.begin(), first.begin() + 8000));
  EXPECT_EQ(std::vector<uint8_t>(now.begin() + 8000, now.end()),
            std::vector<uint8_t>(first.begin() + 8000, first.end()));
  // The second half waits for the cursor to come round.
  voSound::PlayStream(s, stream_, 0, kMixRoundRobin);
  EXPECT_EQ(stream_->nextHalf, 1);
  AudioSetCurrentPosition(b, 100);
  voSound::PlayStream(s, stream_, 0, kMixRoundRobin);
  EXPECT_EQ(stream_->nextHalf, 0);
}

TEST_F(OggStreamTest, TheEndIsSilentWithoutLoopAndStartsAgainWithIt) {
  const int32_t s = Open(1, 8000, 6000);  // three quarters of a second
  ASSERT_EQ(s, 0);
  std::vector<uint8_t> half(8000);
  bool ended = false;
  // The load decoded 6000 frames of the 8000-frame buffer: the file is used up.
  EXPECT_EQ(voSound::DecodeOgg(stream_, half.data(), 8000, 0, &ended), 0);
  EXPECT_TRUE(ended);
  EXPECT_EQ(half, std::vector<uint8_t>(8000, 0));
  EXPECT_EQ(voSound::DecodeOgg(stream_, half.data(), 8000, 1, &ended), 8000);
  EXPECT_FALSE(ended);
  EXPECT_NE(half, std::vector<uint8_t>(8000, 0));
  EXPECT_EQ(voSound::DecodeOgg(stream_, nullptr, 8000, 1, &ended), 0);
  EXPECT_TRUE(ended);
}

TEST_F(OggStreamTest, StopStreamRewindsAndRefillsFromTheStart) {
  const int32_t s = Open(1, 8000, 24000);
  ASSERT_EQ(s, 0);
  const int32_t b = Slot(s).buffer[0];
  const std::vector<uint8_t> first = Contents(b);
  voSound::PlayStream(s, stream_, 0, kMixRoundRobin);
  AudioSetCurrentPosition(b, 9000);
  voSound::PlayStream(s, stream_, 0, kMixRoundRobin);
  ASSERT_EQ(stream_->nextHalf, 1);
  voSound::StopStream(s, stream_);
  EXPECT_FALSE(AudioIsPlaying(b));
  EXPECT_EQ(Cursor(b), 0u);
  EXPECT_EQ(stream_->nextHalf, 0);
  EXPECT_EQ(Contents(b), first);
  voSound::StopStream(s, nullptr);
  voSound::PlayStream(s, nullptr, 0, 0);
}

TEST_F(OggStreamTest, AFileThatIsNotOggGivesNoStreamAndNoMessage) {
  WriteWave("a.wav");
  voSound::OggStream* stream = nullptr;
  EXPECT_EQ(voSound::LoadObjectOgg("a.wav", &stream, 1), -1);
  EXPECT_EQ(voSound::LoadObjectOgg("missing.ogg", &stream, 1), -1);
  dir_.Write("empty.ogg", {});  // found by fuzz_ogg: reading no bytes copied from nowhere
  EXPECT_EQ(voSound::LoadObjectOgg("empty.ogg", &stream, 1), -1);
  EXPECT_EQ(stream, nullptr);
  EXPECT_TRUE(messages_.texts().empty());
  EXPECT_EQ(Slot(0).used, 0);
}

}  // namespace
