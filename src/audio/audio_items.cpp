/*
 * Routes each operation on a music entry to media objects, the pxtone library or an Ogg stream, by
 * the kind CreateAudioItem derives from the file name. Media and Ogg items get their player at
 * creation and give it back in ReleaseAudioItem; a tune is loaded only by PlayTune. The pxtone
 * calls for stop, volume and seek name no item, so they act on whatever tune the library holds,
 * and they are skipped while PxtoneBound is false.
 */
#include "audio/audio_items.h"

#include <cstdio>
#include <cstring>

#include "audio/media_objects.h"
#include "audio/pxtone.h"
#include "system/error_report.h"

namespace {

// Each kind of play (once, looping) warns of a failed tune load only once.
bool TuneWarnArmed[2] = {true, true};

bool Contains(const char* name, const char* part) { return std::strstr(name, part) != nullptr; }

// An Ogg item without a slot or a stream fails this test, and playing, stopping, volume, pan and
// pause then pass it over silently.
bool HasOggPlayer(const AudioItem& item) { return item.kind == kAudioOgg && item.soundSlot >= 0 && item.stream; }

void PlayTune(AudioItem& item, int32_t loop) {
  // A tune that is still streaming is left alone, even if another item asks to play; it has to be
  // stopped first.
  if (!PxtoneBound || Pxtone.pxtone_Tune_IsStreaming() != 0) return;
  Pxtone.pxtone_Tune_Release();
  if (Pxtone.pxtone_Tune_Load(nullptr, nullptr, item.name) != 0) {
    Pxtone.pxtone_Tune_SetLoop(loop != 0 ? 1 : 0);
    Pxtone.pxtone_Tune_Start(0, 0);
    return;
  }
  bool& armed = TuneWarnArmed[loop != 0 ? 1 : 0];
  if (!armed) return;
  armed = false;
  const char* error = Pxtone.pxtone_GetLastError();
  char text[640];
  // The 511-byte cap keeps the prefix and the library's text within the buffer, and a null error
  // prints as nothing.
  std::snprintf(text, sizeof text, "audio【再生】関数: pxtone: %.511s", error ? error : "");
  ShowEngineWarning(text);
}

}  // namespace

int32_t AudioItemKindOf(const char* name) {
  if (!name) return kAudioMedia;
  // The pxtone endings are tested first and match anywhere in the name, so "a.ogg.ptcop" is a
  // tune, while a mixed-case ".Ogg" falls through to a media object.
  if (Contains(name, ".ptcop") || Contains(name, ".pttune") || Contains(name, ".PTCOP") || Contains(name, ".PTTUNE"))
    return kAudioPxtone;
  if (Contains(name, ".ogg") || Contains(name, ".OGG")) return kAudioOgg;
  return kAudioMedia;
}

void CreateAudioItem(AudioItem* item, const char* name) {
  *item = AudioItem{};
  // The table size serves as the "no object" id: the media functions find no entry for it and do
  // nothing.
  item->mediaObject = static_cast<int16_t>(kMediaObjectCount);
  item->soundSlot = -1;
  std::snprintf(item->name, sizeof item->name, "%s", name ? name : "");
  // The kind comes from the stored copy, so an extension lost in the cut does not count.
  item->kind = AudioItemKindOf(item->name);
  if (item->kind == kAudioMedia) {
    item->mediaObject = static_cast<int16_t>(CreateMediaObject(item->name, 1));
    ResetMediaObjectVolume(item->mediaObject, kAllInstances);
  } else if (item->kind == kAudioOgg) {
    item->soundSlot = voSound::LoadObjectOgg(item->name, &item->stream, 1);
  }
}

void ReleaseAudioItem(AudioItem* item) {
  if (item->kind == kAudioMedia) {
    ReleaseMediaObject(item->mediaObject);
    // With this id a second release of a media item does nothing.
    item->mediaObject = static_cast<int16_t>(kMediaObjectCount);
  } else if (item->kind == kAudioOgg) {
    voSound::FreeOggStream(item->stream);
    item->stream = nullptr;
    voSound::FreeObject(item->soundSlot);
    item->soundSlot = -1;
  }
}

void PlayAudioItem(AudioItem& item, int32_t loop) {
  if (item.kind == kAudioMedia) {
    if (loop != 0) PlayMediaObjectLoop(item.mediaObject, kAllInstances);
    else PlayMediaObject(item.mediaObject, kAllInstances);
  } else if (item.kind == kAudioPxtone) {
    PlayTune(item, loop);
  } else if (HasOggPlayer(item)) {
    voSound::PlayStream(item.soundSlot, item.stream, loop != 0 ? 1 : 0, -1);
  }
}

void StopAudioItem(AudioItem& item) {
  if (item.kind == kAudioMedia) StopMediaObject(item.mediaObject, kAllInstances);
  else if (item.kind == kAudioPxtone) {
    if (PxtoneBound) Pxtone.pxtone_Tune_Stop();
  } else if (HasOggPlayer(item)) {
    voSound::StopStream(item.soundSlot, item.stream);
  }
}

void SetAudioItemVolume(AudioItem& item, int32_t volume) {
  if (item.kind == kAudioMedia) SetMediaObjectVolume(item.mediaObject, volume, kAllInstances);
  else if (item.kind == kAudioPxtone) {
    // The library takes a factor: 5000 becomes 0.5, and values above 10000 are held at 1.0.
    if (PxtoneBound) Pxtone.pxtone_Tune_SetVolume(volume > 10000 ? 1.0 : volume * 0.0001);
  } else if (HasOggPlayer(item)) {
    voSound::SetVolume(item.soundSlot, volume, -1);
  }
}

void SetAudioItemPan(AudioItem& item, int32_t pan) {
  if (item.kind == kAudioMedia) SetMediaObjectBalance(item.mediaObject, pan, kAllInstances);
  else if (HasOggPlayer(item)) voSound::SetPan(item.soundSlot, pan, -1);
}

// Only a bound tune is really stopped and reports where; passing that position to SeekAudioItem
// starts it again there. A media item toggles instead, so a second pause resumes it.
bool PauseAudioItem(AudioItem& item, int32_t* tunePosition) {
  if (item.kind == kAudioMedia) {
    PauseMediaObject(item.mediaObject, kAllInstances);
  } else if (item.kind == kAudioPxtone) {
    if (!PxtoneBound) return false;
    *tunePosition = Pxtone.pxtone_Tune_Stop();
    return true;
  } else if (HasOggPlayer(item)) {
    voSound::Stop(item.soundSlot, -1);
  }
  return false;
}

void SeekAudioItem(AudioItem& item, int32_t position) {
  // A media position is a share of the length from 0 to 10000, but a tune takes the library's own
  // position and starts playing from it.
  if (item.kind == kAudioMedia) SeekMediaObject(item.mediaObject, position, kAllInstances);
  else if (item.kind == kAudioPxtone && PxtoneBound) Pxtone.pxtone_Tune_Start(position, 0);
}

void SetAudioItemSpeed(AudioItem& item, int32_t speed) {
  if (item.kind == kAudioMedia) SetMediaObjectRate(item.mediaObject, speed, kAllInstances);
}

void ToggleAudioItemsPause(AudioItem* items, int32_t count) {
  if (!items) return;
  // PauseMediaObject flips the state, so the same call serves both changes; instances that are not
  // playing stay untouched.
  for (int32_t i = 0; i < count; ++i)
    if (items[i].kind == kAudioMedia) PauseMediaObject(items[i].mediaObject, kAllInstances);
}

void ResetAudioItems() { TuneWarnArmed[0] = TuneWarnArmed[1] = true; }
