// Placeholder until the sound objects are built: nothing loads, every slot stays free.
#include "audio/sound_objects.h"

// Returns 0, which is a slot number and not the failure value -1, so callers carry on as if the
// load had worked.
int32_t voSound::LoadObject(const char* name, int32_t mixes) { return 0; }
int32_t voSound::LoadObjectOgg(const char* name, OggStream** streamOut, int32_t mixes) {
  // Callers get a null stream, never an uninitialised pointer, and can hand it on to the stream
  // functions below, which ignore it.
  if (streamOut) *streamOut = nullptr;
  return 0;
}
void voSound::FreeObject(int32_t slot) {}
void voSound::FreeOggStream(OggStream* stream) {}
void voSound::Release() {}
void voSound::Play(int32_t slot, int32_t mix) {}
void voSound::PlayLoop(int32_t slot, int32_t mix) {}
void voSound::Stop(int32_t slot, int32_t mix) {}
void voSound::SetVolume(int32_t slot, int32_t value, int32_t mix) {}
void voSound::ResetVolume(int32_t slot, int32_t mix) {}
void voSound::SetPan(int32_t slot, int32_t pan, int32_t mix) {}
void voSound::SetFrequency(int32_t slot, int32_t step, int32_t mix) {}
void voSound::PlayStream(int32_t slot, OggStream* stream, int32_t loop, int32_t mix) {}
void voSound::StopStream(int32_t slot, OggStream* stream) {}
