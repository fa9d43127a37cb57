// The scene's audio items: one music entry each, played as a media object, a
// pxtone tune or an Ogg stream by the kind its file name gives.
#pragma once
#include <cstdint>

#include "audio/sound_objects.h"

enum AudioItemKind : int32_t { kAudioNone = 0, kAudioMedia = 1, kAudioPxtone = 2, kAudioOgg = 3 };

constexpr int32_t kAudioItemNameSize = 128;

struct AudioItem {
  int16_t mediaObject;               // kind 1
  int32_t kind;                      // AudioItemKind
  char name[kAudioItemNameSize];     // the file name as the scene file gives it
  int32_t soundSlot;                 // kind 3
  voSound::OggStream* stream;        // kind 3
};

// On a change of the application's active state: pauses or resumes the
// scene's media items (pxtone tunes and Ogg streams go on).
void ToggleAudioItemsPause();
