// An Ogg Vorbis file decoded as a stream (up to 4 MiB of PCM), rewound and
// decoded again; decoded whole as a sound load does, with 64 MiB left in the
// account for sounds so that a file that decodes to more takes the refusal
// road; then loaded as a sound object, whose whole decode must follow the
// data, not the stream's promised length.
#include "audio/sound_objects.h"
#include "fuzz_support.h"
#include "platform/ogg_decoder.h"
#include "system/memory_account.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBegin();
  OggDecoder* decoder = OggDecoderOpen(std::vector<uint8_t>(data, data + size));
  if (decoder) {
    int32_t channels = 0, rate = 0;
    OggDecoderInfo(decoder, &channels, &rate);
    OggDecoderPcmTotal(decoder);
    static uint8_t pcm[16384];
    for (int pass = 0; pass < 2; ++pass) {
      size_t total = 0;
      while (total < (size_t(4) << 20)) {
        const int32_t n = OggDecoderRead(decoder, pcm, sizeof pcm);
        if (n <= 0) break;
        total += size_t(n);
      }
      if (!OggDecoderSeekStart(decoder)) break;
    }
    OggDecoderClose(decoder);

    const int64_t room = int64_t{64} << 20;
    ReserveMemory(MemoryKind::Sounds, kMemoryBounds[static_cast<int32_t>(MemoryKind::Sounds)] - room);
    AudioFormat format{};
    std::vector<uint8_t> whole;
    int64_t held = 0;
    voSound::DecodeOggWhole(std::vector<uint8_t>(data, data + size), MemoryKind::Sounds, &format, &whole, &held);
  }
  FuzzEnd();

  if (!FuzzWriteFile("f.ogg", data, size)) return 0;
  FuzzBegin();
  voSound::Init();
  voSound::FreeObject(voSound::LoadObject("f.ogg", 1));
  voSound::Release();
  FuzzEnd();
  return 0;
}
