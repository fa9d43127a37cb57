// An Ogg Vorbis file decoded as a stream (up to 4 MiB of PCM), rewound and
// decoded again, then loaded as a sound object, which decodes it whole.
#include "audio/sound_objects.h"
#include "fuzz_support.h"
#include "platform/ogg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMemoryBegin();
  OggDecoder* decoder = OggDecoderOpen(std::vector<uint8_t>(data, data + size));
  if (!decoder) return 0;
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
  FuzzMemoryEnd();

  // The whole decode: its buffer must follow the data, not the stream's
  // promised length.
  if (!FuzzWriteFile("f.ogg", data, size)) return 0;
  FuzzBegin();
  voSound::Init();
  voSound::FreeObject(voSound::LoadObject("f.ogg", 1));
  voSound::Release();
  FuzzEnd();
  return 0;
}
