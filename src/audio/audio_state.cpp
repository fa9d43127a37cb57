/*
 * Holds the single definitions of the audio globals that several headers declare, and brings them
 * back to rest in one ordered call.
 */
#include "audio/audio_state.h"

#include "audio/audio_items.h"
#include "audio/media_objects.h"
#include "audio/music.h"
#include "audio/pxtone.h"
#include "audio/sound_objects.h"
#include "platform/media_player.h"

PxtoneApi Pxtone;
bool PxtoneBound;
int32_t voSound::SoundReady;
voSound::SoundSlot voSound::SoundSlotTable[voSound::kSoundSlots];
voMusic::MusicState voMusic::Music;
MediaObject MediaObjectTable[kMediaObjectCount];

void ResetAudioState() {
  // Music and media first (they play through the mixer), the mixer last.
  voMusic::ResetMusic();
  ResetMediaObjects();
  MediaPlayerCloseAll();
  ResetAudioItems();
  voSound::ResetSoundObjects();
  UnloadPxtoneLibrary();
  // The pointers and the flag are cleared together, because callers test only PxtoneBound before
  // calling through the table.
  Pxtone = PxtoneApi{};
  PxtoneBound = false;
}
