// Placeholder until the sound objects are built: nothing loads, every slot stays free.
#include "audio/sound_objects.h"

int32_t voSound::LoadObject(const char* name, int32_t mixes) { return 0; }
int32_t voSound::LoadObjectOgg(const char* name, OggStream** streamOut, int32_t mixes) {
  if (streamOut) *streamOut = nullptr;
  return 0;
}
void voSound::FreeObject(int32_t slot) {}
void voSound::FreeOggStream(OggStream* stream) {}
void voSound::Release() {}
