// The mixer: the render core against a plain reference of its formula, and
// the buffer operations (sizes, formats, ranges, locks, play, cursor, focus,
// the null sink's clock).
#include "platform/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "support/fake_clock.h"

namespace {

constexpr int32_t kRate = 44100;

// The dependent fields are worked out from the arguments: 2 channels of 16 bits give a blockAlign
// of 4, and at 22050 Hz an avgBytesPerSec of 88200. Nothing is checked here, so the creation test
// can also build formats the mixer must refuse.
AudioFormat Format(uint16_t channels, uint16_t bits, uint32_t rate) {
  AudioFormat f{};
  f.formatTag = kAudioFormatPcm;
  f.channels = channels;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.samplesPerSec = rate;
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

// Deterministic bytes that make full-range samples of either width.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) {
    // A linear congruential step that wraps in 32 bits. The byte is taken from bits 16 to 23,
    // because the low bits of such a generator repeat after short periods.
    seed = seed * 214013u + 2531011u;
    b[i] = static_cast<uint8_t>(seed >> 16);
  }
  return b;
}

class AudioMixerTest : public ::testing::Test {
 protected:
  // With the null sink the tests call AudioMixerRender themselves, so the frames rendered are
  // exactly those a test asks for. A failed ASSERT here keeps the test body from running.
  void SetUp() override { ASSERT_EQ(AudioMixerOpen(kAudioOutputNullSink, kRate), kAudioOk); }
  void TearDown() override { AudioMixerClose(); }

  // Creates a buffer and fills it through a lock of the whole of it. Only the first region is
  // copied, which relies on an entire lock coming back in one piece from offset 0. The checks are
  // EXPECT because ASSERT needs a function that returns void.
  static int32_t Make(const AudioFormat& f, const std::vector<uint8_t>& bytes, uint32_t flags = 0) {
    int32_t b = kAudioNoBuffer;
    EXPECT_EQ(AudioCreateBuffer(f, static_cast<uint32_t>(bytes.size()), flags, &b), kAudioOk);
    void* p1;
    void* p2;
    uint32_t n1, n2;
    EXPECT_EQ(AudioLock(b, 0, 0, &p1, &n1, &p2, &n2, kAudioLockEntire), kAudioOk);
    std::memcpy(p1, bytes.data(), n1);
    EXPECT_EQ(AudioUnlock(b, p1, n1, p2, n2), kAudioOk);
    return b;
  }
  static std::vector<int16_t> Render(int32_t frames) {
    // Two samples per frame, left then right. The filling is not zero, so a sample the render
    // failed to write would not pass for silence.
    std::vector<int16_t> out(2 * static_cast<size_t>(frames), 0x5555);
    AudioMixerRender(out.data(), frames);
    return out;
  }
};

// The plain reference of one voice: every output frame computed on its own
// from the position i x step, the gains from the decibel formula.
struct Reference {
  AudioFormat format;
  std::vector<uint8_t> bytes;
  uint32_t frequency;
  int32_t volume;
  int32_t pan;
  bool loop;

  // Returns one sample on the 16-bit scale. A mono frame ignores the channel, so both outputs read
  // the same bytes; in 16-bit stereo, frame 3, channel 1 starts at byte 3 * 4 + 2 = 14.
  int32_t Sample(uint32_t frame, int32_t channel) const {
    const uint32_t at = frame * format.blockAlign + (format.channels == 2 ? channel : 0) * format.bitsPerSample / 8;
    // Eight-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    if (format.bitsPerSample == 8) return (bytes[at] - 128) * 256;
    return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
  }
  // Turns hundredths of a decibel into a factor where 65536 is unity: -2000 is a tenth, 6553.6,
  // rounded to 6554. The bottom of the range needs its own case, since the formula would still
  // round -10000 up to 1 instead of giving silence.
  static int32_t Gain(int32_t db) {
    if (db <= -10000) return 0;
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, db / 2000.0)));
  }
  // Output sample (left, right) of every frame, mixing into `out`.
  void MixInto(std::vector<int32_t>& out, int32_t frames) const {
    const uint32_t count = static_cast<uint32_t>(bytes.size() / format.blockAlign);
    // The step is source frames per output frame with 32 fraction bits: 22050 Hz into 44100 gives
    // 0x80000000, half a frame. The widening to 64 bits must come before the shift.
    const uint64_t step = (static_cast<uint64_t>(frequency) << 32) / kRate;
    // Pan only ever lowers the opposite side. Volume -600 with pan 1500 gives the left -2100 and
    // leaves the right at -600. A sum below -10000, as with volume -300 and pan -10000, ends in
    // Gain's zero.
    const int32_t gains[2] = {Gain(volume - std::max(pan, 0)), Gain(volume + std::min(pan, 0))};
    for (int32_t i = 0; i < frames; ++i) {
      uint64_t pos = step * static_cast<uint64_t>(i);
      // A voice played once adds nothing after its last frame, while a looping one wraps with its
      // fraction kept, so a loop whose length is no multiple of the step does not drift.
      if (pos >= (uint64_t{count} << 32)) {
        if (!loop) return;
        pos %= uint64_t{count} << 32;
      }
      const uint32_t index = static_cast<uint32_t>(pos >> 32);
      // The top 15 bits of the fraction, so halfway between two frames is 16384. With 15 bits the
      // product (b - a) * frac is at most 65535 * 32767, which still fits in int32_t.
      const int32_t frac = static_cast<int32_t>((pos >> 17) & 0x7FFF);
      // The last frame blends into the first one when looping, otherwise into itself, so nothing
      // is read past the end.
      const uint32_t next = index + 1 < count ? index + 1 : (loop ? 0 : index);
      for (int32_t c = 0; c < 2; ++c) {
        const int32_t a = Sample(index, c), b = Sample(next, c);
        // Rounding goes down, not toward zero: from 0 to -1 at half way is -0.5, which becomes -1.
        // Truncating would differ by one on negative values.
        const int32_t s = a + static_cast<int32_t>(std::floor((b - a) * frac / 32768.0));
        // Each voice is scaled and rounded down before it is added, and the sum stays unclamped in
        // 32 bits. Clamping is left to the caller, after the mixing.
        out[2 * static_cast<size_t>(i) + static_cast<size_t>(c)] +=
            static_cast<int32_t>(std::floor(static_cast<double>(s) * gains[c] / 65536.0));
      }
    }
  }
};

struct RenderCase {
  uint16_t channels;
  uint16_t bits;
  uint32_t frequency;
  int32_t volume;
  int32_t pan;
  bool loop;
};

class RenderCoreTest : public AudioMixerTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderCoreTest, MatchesTheReferenceSampleBySample) {
  const RenderCase c = GetParam();
  const AudioFormat f = Format(c.channels, c.bits, 22050);
  // The seed differs by frequency and pan; a negative pan wraps in the unsigned sum, which is well
  // defined. The buffer holds 700 whole frames in each format.
  const std::vector<uint8_t> bytes = Noise(f.blockAlign * 700u, c.frequency + static_cast<uint32_t>(c.pan));
  const int32_t b = Make(f, bytes);
  // This replaces the 22050 Hz the buffer was created with, so the case's frequency alone sets the
  // step.
  ASSERT_EQ(AudioSetFrequency(b, c.frequency), kAudioOk);
  ASSERT_EQ(AudioSetVolume(b, c.volume), kAudioOk);
  ASSERT_EQ(AudioSetPan(b, c.pan), kAudioOk);
  ASSERT_EQ(AudioPlay(b, c.loop), kAudioOk);
  constexpr int32_t kFrames = 3000;  // several chunks, past the buffer's end
  const std::vector<int16_t> got = Render(kFrames);

  std::vector<int32_t> want(2 * kFrames, 0);
  Reference{f, bytes, c.frequency, c.volume, c.pan, c.loop}.MixInto(want, kFrames);
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i], std::clamp(want[i], -32768, 32767)) << "sample " << i;
  }
  // The voice has ended if output frame 3000 lies at or beyond source frame 700. At 22050 Hz it
  // would be at 1500, so a single play is over; at 8000 Hz it is only at about 544, so that one is
  // still playing.
  const bool pastEnd = uint64_t{c.frequency} * kFrames >= uint64_t{700} * kRate;
  EXPECT_EQ(AudioIsPlaying(b), c.loop || !pastEnd);
}

// The cases cover both widths and channel counts, looping and single plays, and steps below and
// above one frame. The frequencies 100 and 100000 are the ends of the accepted range, and pans of
// 10000 and -10000 silence one side completely.
INSTANTIATE_TEST_SUITE_P(Formats, RenderCoreTest,
                         ::testing::Values(RenderCase{1, 16, 22050, 0, 0, false},
                                           RenderCase{2, 16, 22050, -600, 1500, true},
                                           RenderCase{1, 8, 30011, -1001, -2500, true},
                                           RenderCase{2, 8, 8000, 0, 10000, false},
                                           RenderCase{2, 16, 100000, -300, -10000, true},
                                           RenderCase{1, 16, 100, 0, 0, false}));

TEST_F(AudioMixerTest, VoicesSumAndClampToSixteenBits) {
  const AudioFormat f = Format(1, 16, kRate);
  const std::vector<uint8_t> loud = {0x00, 0x70, 0x00, 0x90};  // 28672, -28672
  const int32_t a = Make(f, loud);
  const int32_t b = Make(f, loud);
  AudioPlay(a, true);
  AudioPlay(b, true);
  const std::vector<int16_t> out = Render(2);
  // The mono sample goes to both sides, so out[0] and out[1] belong to frame 0. The sum of 57344
  // is cut to 32767, and -57344 in frame 1 to -32768; without the clamp both would wrap to the
  // other sign.
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], 32767);
  EXPECT_EQ(out[2], -32768);
  EXPECT_EQ(out[3], -32768);
}

TEST_F(AudioMixerTest, GainsFollowTheDecibelFormula) {
  EXPECT_EQ(AudioGainQ16(0), 65536);
  EXPECT_EQ(AudioGainQ16(-2000), 6554);  // a tenth
  EXPECT_EQ(AudioGainQ16(-600), static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, -0.3))));
  // The formula gives about 0.66 for -9999, which rounds to 1, the smallest gain that is not
  // silence.
  EXPECT_EQ(AudioGainQ16(-9999), 1);
  EXPECT_EQ(AudioGainQ16(-10000), 0);
}

TEST_F(AudioMixerTest, CreationRefusesEmptySizesAndFormatsItCannotTake) {
  // Starts as a number that is not kAudioNoBuffer, so the check below shows that a refused
  // creation overwrites the handle.
  int32_t b = 7;
  EXPECT_EQ(AudioCreateBuffer(Format(1, 16, 22050), 0, 0, &b), kAudioBadParameter);
  EXPECT_EQ(b, kAudioNoBuffer);
  const AudioFormat bad[] = {Format(3, 16, 22050), Format(1, 24, 22050), Format(1, 16, 99), Format(1, 16, 100001)};
  for (const AudioFormat& f : bad) EXPECT_EQ(AudioCreateBuffer(f, 1200, 0, &b), kAudioBadFormat);
  AudioFormat adpcm = Format(1, 16, 22050);
  // The other fields remain those of a valid PCM format, so the tag alone causes the refusal.
  adpcm.formatTag = 2;
  EXPECT_EQ(AudioCreateBuffer(adpcm, 1200, 0, &b), kAudioBadFormat);
  // The size is exactly the data.
  ASSERT_EQ(AudioCreateBuffer(Format(2, 16, 22050), 1202, 0, &b), kAudioOk);
  // 1202 bytes are 300 frames of 4 bytes and 2 left over. The size is not rounded to whole frames.
  EXPECT_EQ(AudioGetSize(b), 1202u);
}

TEST_F(AudioMixerTest, LevelsOutOfRangeAreRefusedAndTheOldValueKept) {
  const int32_t b = Make(Format(1, 16, 22050), std::vector<uint8_t>(100));
  uint32_t hz = 0;
  int32_t v = 0;
  EXPECT_EQ(AudioSetFrequency(b, 100), kAudioOk);
  EXPECT_EQ(AudioSetFrequency(b, 99), kAudioBadParameter);
  EXPECT_EQ(AudioSetFrequency(b, 100001), kAudioBadParameter);
  AudioGetFrequency(b, &hz);
  EXPECT_EQ(hz, 100u);
  EXPECT_EQ(AudioSetVolume(b, -500), kAudioOk);
  EXPECT_EQ(AudioSetVolume(b, 1), kAudioBadParameter);
  EXPECT_EQ(AudioSetVolume(b, -10001), kAudioBadParameter);
  AudioGetVolume(b, &v);
  EXPECT_EQ(v, -500);
  EXPECT_EQ(AudioSetPan(b, -10000), kAudioOk);
  EXPECT_EQ(AudioSetPan(b, 10001), kAudioBadParameter);
  AudioGetPan(b, &v);
  EXPECT_EQ(v, -10000);
  // Handles are checked at both ends: kAudioMaxBuffers itself is already out of range, as is a
  // negative number.
  EXPECT_EQ(AudioSetVolume(kAudioMaxBuffers, 0), kAudioBadHandle);
  EXPECT_EQ(AudioSetVolume(-1, 0), kAudioBadHandle);
}

TEST_F(AudioMixerTest, PlayOnceEndsAtTheStartAndStopKeepsThePosition) {
  const int32_t b = Make(Format(2, 16, kRate), Noise(400, 3));  // 100 frames
  // 1 is no possible cursor for 4-byte frames, so a call that left the variable alone would show.
  uint32_t cursor = 1;
  AudioPlay(b, false);
  Render(40);
  AudioGetCurrentPosition(b, &cursor);
  // The cursor counts bytes of the source: 40 frames at the mixer's own rate are 160.
  EXPECT_EQ(cursor, 160u);
  AudioStop(b);
  Render(40);
  AudioGetCurrentPosition(b, &cursor);
  EXPECT_EQ(cursor, 160u);
  EXPECT_FALSE(AudioIsPlaying(b));
  AudioPlay(b, false);
  // Play goes on from byte 160, so only 60 frames are left and the render of 100 runs past them.
  // The end puts the cursor back to 0, which is where the looping play below begins.
  Render(100);
  EXPECT_FALSE(AudioIsPlaying(b));
  AudioGetCurrentPosition(b, &cursor);
  EXPECT_EQ(cursor, 0u);
  // Looping wraps.
  AudioPlay(b, true);
  Render(130);
  EXPECT_TRUE(AudioIsPlaying(b));
  AudioGetCurrentPosition(b, &cursor);
  // 130 frames in a loop of 100 leave 30, or 120 bytes.
  EXPECT_EQ(cursor, 120u);
}

TEST_F(AudioMixerTest, TheCursorIsBlockAligned) {
  const int32_t b = Make(Format(2, 16, 22050), Noise(400, 3));
  uint32_t cursor = 0;
  EXPECT_EQ(AudioSetCurrentPosition(b, 7), kAudioOk);
  AudioGetCurrentPosition(b, &cursor);
  // Byte 7 lies inside frame 1, so the position is rounded down to that frame's start.
  EXPECT_EQ(cursor, 4u);
  AudioPlay(b, true);
  Render(3);  // half speed: 1.5 frames
  AudioGetCurrentPosition(b, &cursor);
  EXPECT_EQ(cursor % 4, 0u);
  // From frame 1, 1.5 frames lead to 2.5. The fraction is not reported, so the cursor is at frame
  // 2, byte 8.
  EXPECT_EQ(cursor, 8u);
  // The buffer's size is one past the last valid position.
  EXPECT_EQ(AudioSetCurrentPosition(b, 400), kAudioBadParameter);
}

TEST_F(AudioMixerTest, LocksWrapIntoASecondRegion) {
  const int32_t b = Make(Format(1, 16, 22050), std::vector<uint8_t>(100, 0));
  void* p1;
  void* p2;
  uint32_t n1, n2;
  ASSERT_EQ(AudioLock(b, 80, 40, &p1, &n1, &p2, &n2, 0), kAudioOk);
  // From 80 there are 20 bytes to the end; the other 20 start again at offset 0.
  EXPECT_EQ(n1, 20u);
  EXPECT_EQ(n2, 20u);
  EXPECT_EQ(AudioLock(b, 0, 10, &p1, &n1, &p2, &n2, 0), kAudioAlreadyLocked);
  ASSERT_EQ(AudioUnlock(b, p1, 20, p2, 20), kAudioOk);
  EXPECT_EQ(AudioUnlock(b, p1, 20, p2, 20), kAudioNotLocked);
  EXPECT_EQ(AudioLock(b, 100, 4, &p1, &n1, &p2, &n2, 0), kAudioBadParameter);
  EXPECT_EQ(AudioLock(b, 0, 101, &p1, &n1, &p2, &n2, 0), kAudioBadParameter);
  // A wrapping lock needs the second region's pointers.
  EXPECT_EQ(AudioLock(b, 90, 20, &p1, &n1, nullptr, nullptr, 0), kAudioBadParameter);
}

TEST_F(AudioMixerTest, ALockOfAPlayingBufferTakesEffectAtUnlock) {
  const int32_t b = Make(Format(1, 16, kRate), std::vector<uint8_t>(200, 0));
  AudioPlay(b, true);
  void* p1;
  void* p2;
  uint32_t n1, n2;
  ASSERT_EQ(AudioLock(b, 0, 200, &p1, &n1, &p2, &n2, 0), kAudioOk);
  std::vector<uint8_t> ones(200);
  // Only the high byte of each little-endian sample is set, which makes 0x1000.
  for (size_t i = 0; i < ones.size(); i += 2) ones[i + 1] = 0x10;  // 4096
  std::memcpy(p1, ones.data(), n1);
  // Rendering goes on while the lock is held and still hears the old zeros; the memory behind p1
  // is not heard before the unlock.
  EXPECT_EQ(Render(4)[0], 0);  // not yet written
  AudioUnlock(b, p1, n1, p2, n2);
  EXPECT_EQ(Render(4)[0], 4096);
}

// The buffers' memory is allocated and freed outside the mixer's lock: the
// lock of a playing buffer that needs a larger copy gives the lock up to
// allocate it and checks the buffer again. Here the output renders on its
// own thread meanwhile, as the device's callback does.
TEST_F(AudioMixerTest, BuffersAreMadeLockedAndFreedWhileTheOutputRenders) {
  std::atomic<bool> stop{false};
  std::thread output([&stop] {
    std::vector<int16_t> out(2 * 256);
    while (!stop.load()) AudioMixerRender(out.data(), 256);
  });
  const int32_t b = Make(Format(2, 16, kRate), std::vector<uint8_t>(4 * 4096, 0));
  AudioPlay(b, true);
  for (uint32_t bytes = 4; bytes <= 4 * 4096; bytes *= 2) {
    // A lock from the middle that wraps, larger than every one before.
    void* p1;
    void* p2;
    uint32_t n1, n2;
    // Half of the range lies before the end and half after the start. The sizes double from 4 to
    // 16384, so the last lock starts at 8192 and covers every byte.
    const uint32_t offset = 4 * 4096 - bytes / 2;
    ASSERT_EQ(AudioLock(b, offset, bytes, &p1, &n1, &p2, &n2, 0), kAudioOk) << bytes;
    ASSERT_EQ(n1 + n2, bytes);
    // The fill value changes with the size, so an earlier pass cannot be mistaken for the last
    // one, which writes 16384 % 251 = 69.
    std::memset(p1, static_cast<int>(bytes % 251), n1);
    if (p2) std::memset(p2, static_cast<int>(bytes % 251), n2);
    ASSERT_EQ(AudioUnlock(b, p1, n1, p2, n2), kAudioOk);
    // Buffers made and freed beside it.
    int32_t other = kAudioNoBuffer;
    ASSERT_EQ(AudioCreateBuffer(Format(1, 8, kRate), 1 << 20, 0, &other), kAudioOk);
    AudioPlay(other, true);
    // The buffer is released while it plays, so the render thread may be mixing it at that moment.
    AudioReleaseBuffer(other);
  }
  // The thread is joined before the contents are compared, so nothing renders during the final
  // check.
  stop = true;
  output.join();
  AudioStop(b);
  void* p1;
  void* p2;
  uint32_t n1, n2;
  ASSERT_EQ(AudioLock(b, 0, 0, &p1, &n1, &p2, &n2, kAudioLockEntire), kAudioOk);
  const uint8_t* bytes = static_cast<const uint8_t*>(p1);
  // The last lock covered the whole buffer: its value everywhere.
  EXPECT_EQ(std::count(bytes, bytes + n1, static_cast<uint8_t>((4 * 4096) % 251)), 4 * 4096);
  AudioUnlock(b, p1, n1, p2, n2);
}

TEST_F(AudioMixerTest, BuffersWithoutGlobalFocusAreMutedWhileInactive) {
  const std::vector<uint8_t> level = {0x00, 0x10, 0x00, 0x10};
  const int32_t plain = Make(Format(1, 16, kRate), level);
  AudioPlay(plain, true);
  AudioMixerSetActive(false);
  EXPECT_EQ(Render(2)[0], 0);
  const int32_t global = Make(Format(1, 16, kRate), level, kAudioGlobalFocus);
  AudioPlay(global, true);
  EXPECT_EQ(Render(2)[0], 4096);
  AudioMixerSetActive(true);
  // Both voices are heard again, 4096 each. The muted one had not been stopped and needs no new
  // play.
  EXPECT_EQ(Render(2)[0], 8192);
}

TEST_F(AudioMixerTest, TheNullSinkIsClockedByTheFrame) {
  // The fake clock is in place before the mixer is opened again, so the time the sink counts from
  // is also the fake one. This open replaces the one made in SetUp.
  ScopedFakeClock clock(1000);
  ASSERT_EQ(AudioMixerOpen(kAudioOutputNullSink, 8000), kAudioOk);
  EXPECT_FALSE(AudioMixerHasDevice());
  const int32_t b = Make(Format(1, 16, 8000), std::vector<uint8_t>(32000));  // two seconds
  AudioPlay(b, true);
  FakeClock::Advance(250);
  AudioMixerPump();
  uint32_t cursor = 0;
  AudioGetCurrentPosition(b, &cursor);
  // 250 ms at 8000 Hz are 2000 frames of 2 bytes.
  EXPECT_EQ(cursor, 4000u);
  FakeClock::Advance(5000);  // at most a second per pump
  AudioMixerPump();
  AudioGetCurrentPosition(b, &cursor);
  EXPECT_EQ(cursor, 20000u);
}

// This test stands outside the fixture so that no null sink is open beforehand. Whether a device
// was found is not checked, since both outcomes are allowed.
TEST(AudioMixerDevice, OpensOnTheDummyDriverOrFallsBackToTheNullSink) {
  ASSERT_EQ(AudioMixerOpen(kAudioOutputDevice, kRate), kAudioOk);
  EXPECT_TRUE(AudioMixerIsOpen());
  int32_t b = kAudioNoBuffer;
  EXPECT_EQ(AudioCreateBuffer(Format(1, 16, 22050), 4410, 0, &b), kAudioOk);
  EXPECT_EQ(AudioPlay(b, true), kAudioOk);
  AudioMixerClose();
  EXPECT_FALSE(AudioMixerIsOpen());
  // After the close an old handle reports that the mixer is not open, not that the handle is bad.
  EXPECT_EQ(AudioPlay(b, true), kAudioNotOpen);
}

}  // namespace
