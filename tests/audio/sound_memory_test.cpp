// The memory sounds, Ogg files, streams and media ask for: counted in the
// account while held, sized by the data rather than by a header, and a load
// that cannot have it fails with its message and keeps nothing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <fstream>
#include <string>

#include "audio/media_objects.h"
#include "platform/media_player.h"
#include "platform/ogg_decoder.h"
#include "sound_fixture.h"
#include "support/address_limit.h"
#include "support/media_writer.h"
#include "system/memory_account.h"

namespace {

constexpr const char* kBufferMessage = "サウンドバッファが生成できません";
constexpr const char* kOggMemoryMessage = "メモリが確保できないため、Oggファイルの読み込みに失敗しました。";

int64_t Bound(MemoryKind kind) { return kMemoryBounds[static_cast<int32_t>(kind)]; }

// The PCM of the whole file read to its end, block by block.
std::vector<uint8_t> PlainDecode(const std::vector<uint8_t>& ogg) {
  std::vector<uint8_t> out;
  OggDecoder* d = OggDecoderOpen(ogg);
  if (!d) return out;
  uint8_t block[4096];
  for (int32_t n; (n = OggDecoderRead(d, block, sizeof block)) > 0;) out.insert(out.end(), block, block + n);
  OggDecoderClose(d);
  return out;
}

std::vector<int16_t> Silence(int32_t frames, int32_t channels) {
  return std::vector<int16_t>(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0);
}

class SoundMemoryTest : public SoundFixture {
 protected:
  // Reserves what leaves exactly `room` bytes of the kind's bound.
  void LeaveRoom(MemoryKind kind, int64_t room) {
    filled_ = kind;
    fill_ = Bound(kind) - MemoryInUse(kind) - room;
    ASSERT_TRUE(ReserveMemory(kind, fill_));
  }
  void Unfill() {
    ReleaseMemory(filled_, fill_);
    fill_ = 0;
  }
  bool Shown(const char* text) const {
    for (const std::string& t : messages_.texts())
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
  static int32_t UsedSlots() {
    int32_t n = 0;
    for (const voSound::SoundSlot& s : voSound::SoundSlotTable) n += s.used;
    return n;
  }

  MemoryKind filled_ = MemoryKind::Sounds;
  int64_t fill_ = 0;
};

TEST_F(SoundMemoryTest, AWholeOggBufferHoldsWhatIsDecodedWhateverItsLastPageStates) {
  struct Case {
    const char* label;
    int32_t channels;
    std::vector<int16_t> samples;
    int64_t granule;  // set on the last page; -1 keeps the encoder's
  };
  const Case cases[] = {
      {"stereo as encoded", 2, RampSamples(30000, 2), -1},
      {"last granule 2^30", 1, RampSamples(22050, 1), int64_t{1} << 30},
      {"last granule 2^62", 2, RampSamples(5000, 2), int64_t{1} << 62},
      // Silence packs far tighter than the first step allows for: the buffer grows.
      {"silence beyond the first step", 1, Silence(22050 * 8, 1), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetMemoryAccount();
    std::vector<uint8_t> ogg = OggFileBytes(c.channels, 22050, c.samples);
    if (c.granule >= 0) SetLastOggGranule(ogg, c.granule);
    dir_.Write("m.ogg", ogg);
    const std::vector<uint8_t> expected = PlainDecode(ogg);
    ASSERT_FALSE(expected.empty());
    const int32_t slot = voSound::LoadObject("m.ogg", 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Contents(Slot(slot).buffer[0]), expected);
    EXPECT_EQ(MemoryInUse(MemoryKind::Sounds), static_cast<int64_t>(expected.size()));
    // The file, the buffer and the decode while it grew: nothing of the size stated.
    EXPECT_LE(MemoryPeakTotal(), static_cast<int64_t>(ogg.size() + 4 * expected.size() + (256 << 10)));
    voSound::FreeObject(slot);
    EXPECT_EQ(MemoryInUse(MemoryKind::Sounds), 0);
  }
}

TEST_F(SoundMemoryTest, SlotsStreamsAndMediaCountWhatTheyHoldUntilFreed) {
  WriteWave("w.wav", 22050, 1000);  // 2000 bytes of data
  const std::vector<uint8_t> ogg = OggFileBytes(2, 22050, RampSamples(4000, 2));
  dir_.Write("s.ogg", ogg);
  const int32_t wave = voSound::LoadObject("w.wav", -3);
  ASSERT_GE(wave, 0);
  EXPECT_EQ(MemoryInUse(MemoryKind::Sounds), 3 * 2000);
  voSound::OggStream* stream = nullptr;
  const int32_t music = voSound::LoadObjectOgg("s.ogg", &stream, 2);
  ASSERT_GE(music, 0);
  EXPECT_EQ(MemoryInUse(MemoryKind::Streams), static_cast<int64_t>(ogg.size()) + 2 * 22050 * 4);
  voSound::FreeOggStream(stream);
  EXPECT_EQ(MemoryInUse(MemoryKind::Streams), 2 * 22050 * 4);
  voSound::FreeObject(music);
  EXPECT_EQ(MemoryInUse(MemoryKind::Streams), 0);
  voSound::Release();
  EXPECT_EQ(MemoryInUse(MemoryKind::Sounds), 0);
}

// Each road of a load that the account refuses: the message, -1, no slot,
// no stream, nothing left counted; with the room back the same load succeeds.
TEST_F(SoundMemoryTest, ALoadTheAccountRefusesGivesItsMessageAndKeepsNothing) {
  WriteWave("w.wav", 22050, 20000);  // 40000 bytes of data
  const std::vector<uint8_t> ogg = OggFileBytes(1, 22050, RampSamples(22050, 1));
  dir_.Write("m.ogg", ogg);
  const int64_t wavFile = 40000 + 44, oggFile = static_cast<int64_t>(ogg.size());
  struct Case {
    const char* label;
    const char* name;
    int32_t mixes;
    bool stream;
    MemoryKind kind;
    int64_t room;
    const char* message;
  } const cases[] = {
      {"WAV file", "w.wav", 1, false, MemoryKind::Sounds, wavFile - 1, kBufferMessage},
      {"WAV buffers of ten mixes", "w.wav", 10, false, MemoryKind::Sounds, wavFile + 9 * 40000, kBufferMessage},
      {"Ogg file", "m.ogg", 1, false, MemoryKind::Sounds, oggFile - 1, kBufferMessage},
      {"Ogg decoded whole", "m.ogg", 1, false, MemoryKind::Sounds, oggFile + 1000, kOggMemoryMessage},
      {"stream file", "m.ogg", 1, true, MemoryKind::Streams, oggFile - 1, kBufferMessage},
      {"stream buffers", "m.ogg", 2, true, MemoryKind::Streams, oggFile + 22050 * 2, kBufferMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    messages_.Clear();
    LeaveRoom(c.kind, c.room);
    voSound::OggStream* stream = reinterpret_cast<voSound::OggStream*>(1);
    auto load = [&] { return c.stream ? voSound::LoadObjectOgg(c.name, &stream, c.mixes) : voSound::LoadObject(c.name, c.mixes); };
    EXPECT_EQ(load(), -1);
    EXPECT_TRUE(Shown(c.message));
    EXPECT_EQ(UsedSlots(), 0);
    if (c.stream) EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(MemoryInUse(c.kind), fill_);
    Unfill();
    const int32_t slot = load();
    EXPECT_GE(slot, 0);
    voSound::FreeOggStream(c.stream ? stream : nullptr);
    voSound::FreeObject(slot);
    EXPECT_EQ(MemoryInUse(c.kind), 0);
  }
}

TEST_F(SoundMemoryTest, AMediaObjectPastTheBoundStaysUnloaded) {
  MediaClipSpec spec;
  spec.audioCodec = "mp2";
  spec.videoCodec = "mpeg1video";
  spec.seconds = 0.2;
  ASSERT_TRUE(WriteMediaClip((dir_.path() / "clip.mpg").string(), spec));
  const int32_t id = CreateMediaObject("clip.mpg", 2);
  ASSERT_LT(id, kMediaObjectCount);
  const int64_t two = MemoryInUse(MemoryKind::Streams);
  // Four frames of 160 x 120 and the audio ahead, per instance.
  EXPECT_GE(two, 2 * (4 * 160 * 120 * 4 + 44100 * 8));
  ReleaseMediaObject(id);
  EXPECT_EQ(MemoryInUse(MemoryKind::Streams), 0);

  LeaveRoom(MemoryKind::Streams, two * 3 / 4);
  EXPECT_EQ(CreateMediaObject("clip.mpg", 2), kMediaObjectCount);
  EXPECT_EQ(MediaObjectTable[0].loaded, 0);
  EXPECT_EQ(MemoryInUse(MemoryKind::Streams), fill_);
  EXPECT_LT(CreateMediaObject("clip.mpg", 1), kMediaObjectCount);
}

// The address space this process holds now, in bytes.
int64_t AddressSpace() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
  return -1;
}

// The loads of the address-space test: a WAV of 16 MB in ten mixes, an Ogg
// file of 7 MB decoded, a stream file of 16 MB; each with the address space
// that is left beyond what the process holds.
struct LimitCase {
  const char* label;
  const char* name;
  int32_t mixes;
  bool stream;
  int64_t margin;
  const char* message;
};
const LimitCase kLimitCases[] = {
    {"WAV buffers", "big.wav", 10, false, 48 << 20, kBufferMessage},
    {"Ogg decoded whole", "quiet.ogg", 1, false, 3 << 20, kOggMemoryMessage},
    {"stream file", "junk.ogg", 1, true, 8 << 20, kBufferMessage},
};
constexpr const char* kLimitChild = "KORVEL_SOUND_LIMIT_CHILD";  // "case folder"

// The child of the test below, started afresh (a forked heap would hold
// free blocks the limit does not cover): the load under the limit, exiting
// 0 when it failed with its message.
TEST_F(SoundMemoryTest, LoadUnderAnAddressSpaceLimit) {
  const char* spec = std::getenv(kLimitChild);
  if (!spec) GTEST_SKIP() << "runs as the child of RunningOutOfAddressSpaceGivesTheLoadsMessage";
  const LimitCase& c = kLimitCases[std::atoi(spec)];
  ScopedCurrentDirectory cd(std::strchr(spec, ' ') + 1);
  const int64_t limit = AddressSpace() + c.margin;
  const rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  if (setrlimit(RLIMIT_AS, &r) != 0) _exit(3);
  voSound::OggStream* stream = nullptr;
  const int32_t slot = c.stream ? voSound::LoadObjectOgg(c.name, &stream, c.mixes) : voSound::LoadObject(c.name, c.mixes);
  _exit(slot == -1 && Shown(c.message) ? 0 : slot == -1 ? 2 : 1);
}

// Memory that the machine cannot give (the account's bounds not reached):
// each load fails with its message and returns; an abort or a crash of the
// child fails the test.
TEST_F(SoundMemoryTest, RunningOutOfAddressSpaceGivesTheLoadsMessage) {
  if (!kAddressLimitWorks)
    GTEST_SKIP() << "the sanitizer reserves the address space; the account's bound covers these roads";
  WriteWave("big.wav", 22050, 8 << 20);
  dir_.Write("quiet.ogg", OggFileBytes(2, 44100, Silence(44100 * 40, 2)));
  dir_.Write("junk.ogg", std::vector<uint8_t>(16 << 20, 0x4F));
  for (size_t i = 0; i < std::size(kLimitCases); ++i) {
    SCOPED_TRACE(kLimitCases[i].label);
    const std::string spec = std::to_string(i) + " " + dir_.path().string();
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv(kLimitChild, spec.c_str(), 1);
      const char* args[] = {"korvel_tests", "--gtest_filter=SoundMemoryTest.LoadUnderAnAddressSpaceLimit",
                            "--gtest_catch_exceptions=0", nullptr};
      execv("/proc/self/exe", const_cast<char* const*>(args));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
