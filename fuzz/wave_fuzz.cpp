// A RIFF sound file.
#include "audio/sound_objects.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMemoryBegin();
  {
    const std::vector<uint8_t> file(data, data + size);
    AudioFormat format{};
    std::vector<uint8_t> pcm;
    voSound::ParseWaveFile(file, &format, &pcm);
  }
  FuzzMemoryEnd();
  return 0;
}
