// The scene's audio items: one music entry each, played as a media object, a
// pxtone tune or an Ogg stream by the kind its file name gives. The
// operations take one item; the commands look it up by audio id.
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

inline constexpr char kAudioIdWarning[] = "audio【再生】関数：範囲外のオーディオIDが指定されています。";

// The kind a file name gives, by case-sensitive substrings: ".ptcop",
// ".pttune", ".PTCOP", ".PTTUNE" a pxtone tune; ".ogg", ".OGG" an Ogg
// stream; anything else a media object.
int32_t AudioItemKindOf(const char* name);
// Fills an item for a scene record: the name (cut to 127 bytes), its kind and
// its player (a media object at the music master volume, or an Ogg stream on
// a sound slot; a tune loads when it plays).
void CreateAudioItem(AudioItem* item, const char* name);
// Frees what the item owns (scene unload).
void ReleaseAudioItem(AudioItem* item);

void PlayAudioItem(AudioItem& item, int32_t loop);
void StopAudioItem(AudioItem& item);
void SetAudioItemVolume(AudioItem& item, int32_t volume);
void SetAudioItemPan(AudioItem& item, int32_t pan);
// A tune's pause gives its position through `tunePosition` and returns true.
bool PauseAudioItem(AudioItem& item, int32_t* tunePosition);
void SeekAudioItem(AudioItem& item, int32_t position);
void SetAudioItemSpeed(AudioItem& item, int32_t speed);

// On a change of the application's active state: pauses or resumes the media
// items (pxtone tunes and Ogg streams go on).
void ToggleAudioItemsPause(AudioItem* items, int32_t count);

// The once-only warnings of failed tune loads armed again (start, tests).
void ResetAudioItems();
