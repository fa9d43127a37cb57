#include "audio/audio_state.h"

#include "audio/pxtone.h"

PxtoneApi Pxtone;
bool PxtoneBound;

void ResetAudioState() {
  UnloadPxtoneLibrary();
  Pxtone = PxtoneApi{};
  PxtoneBound = false;
}
