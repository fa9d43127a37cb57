#include "audio/audio_state.h"

#include "audio/pxtone.h"
#include "audio/sound_objects.h"

PxtoneApi Pxtone;
bool PxtoneBound;
int32_t voSound::SoundReady;
voSound::SoundSlot voSound::SoundSlotTable[voSound::kSoundSlots];

void ResetAudioState() {
  voSound::ResetSoundObjects();
  UnloadPxtoneLibrary();
  Pxtone = PxtoneApi{};
  PxtoneBound = false;
}
