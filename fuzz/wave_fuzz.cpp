// A RIFF sound file.
#include "audio/sound_objects.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMemoryBegin();
  {
    const std::vector<uint8_t> file(data, data + size);
    AudioFormat format{};
    size_t at = 0, bytes = 0;
    // The data chunk, as a sound object takes it, lies within the file.
    if (voSound::FindWaveData(file, &format, &at, &bytes) == 0 && (at > file.size() || bytes > file.size() - at))
      __builtin_trap();
  }
  FuzzMemoryEnd();
  return 0;
}
