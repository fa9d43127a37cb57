// Command family: the scene's audio items (music), MIDI files and CD audio.
#include <cstdio>

#include "audio/audio_items.h"
#include "audio/music.h"
#include "common/trunc.h"
#include "gamedata/scene_resources.h"
#include "script/commands/command_families.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "system/error_report.h"
#include "system/script_work.h"

namespace {

// v(k, s): variable s of the event truncated, when s is not 0; else k.
int32_t PairValue(int32_t e, int32_t k, int32_t s) { return s != 0 ? IntVar(e, s) : k; }

// The item of an audio id, or null for an id outside the scene's table.
AudioItem* ItemOf(int32_t id) {
  // The sign is tested before the conversion to size_t, which would turn a negative id into a huge
  // index.
  if (id < 0 || id >= static_cast<int32_t>(AudioItemTable.size())) return nullptr;
  return &AudioItemTable[static_cast<size_t>(id)];
}

// The one command here that warns about an unknown audio id; the others that take an item then do
// nothing.
void PlayAudioItemCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  AudioItem* item = ItemOf(PairValue(e, a1, a2));
  if (!item) {
    ShowEngineWarning(kAudioIdWarning);
    return;
  }
  PlayAudioItem(*item, a3);
}

void StopAudioItemCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (AudioItem* item = ItemOf(PairValue(e, a1, a2))) StopAudioItem(*item);
}

void StopMidiCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { voMusic::StopMidi(); }

// Both commands below open a file or a drive; a song that starts costs more.
void PlayCdCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ChargeFileWork(1, 0);
  int32_t track = PairValue(e, a1, a2);
  if (!voMusic::IsCdReady()) return;
  ChargeScriptWork(kWorkPerSongStart);
  voMusic::ReadCdToc();
  voMusic::PlayCdTrack(track);
}

void StopCdCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { voMusic::StopCd(); }

// The song's file is read and walked: charged by its bytes.
void PlayMidiFileCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ChargeScriptWork(kWorkPerSongStart);
  char name[32];
  std::snprintf(name, sizeof name, "music%d.mid", PairValue(e, a1, a2));
  ChargeFileWork(1, voMusic::PlayMidi(name, a3 != 0));
}

// The item and the volume are each a constant and variable pair; a constant counts only when its
// variable slot is 0.
void SetAudioItemVolumeCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (AudioItem* item = ItemOf(PairValue(e, a1, a2))) SetAudioItemVolume(*item, PairValue(e, a3, a4));
}

void SetAudioItemPanCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (AudioItem* item = ItemOf(PairValue(e, a1, a2))) SetAudioItemPan(*item, PairValue(e, a3, a4));
}

void PauseAudioItemCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  AudioItem* item = ItemOf(PairValue(e, a1, a2));
  int32_t position = 0;
  // The position is returned only when the pause succeeds; otherwise the command leaves the
  // event's return value alone.
  if (item && PauseAudioItem(*item, &position)) SetRetVal(e, position);
}

// A variable's value in hundredths, as the media items take positions and speeds.
int32_t HundredsOfVar(int32_t e, int32_t slot) { return TruncToInt32(static_cast<double>(Var(e, slot)) * 100.0); }

void SeekAudioItemCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  AudioItem* item = ItemOf(PairValue(e, a1, a2));
  if (!item) return;
  int32_t position = a3;
  // A variable is scaled only for media items: 1.5 becomes 150 there and 1 for other kinds. The
  // constant a3 is passed on unscaled, so for a media item it must already be in hundredths.
  if (a4 != 0) position = item->kind == kAudioMedia ? HundredsOfVar(e, a4) : IntVar(e, a4);
  SeekAudioItem(*item, position);
}

// Unlike seeking, the speed is scaled for every kind of item: a variable holding 1.25 and a
// constant of 125 request the same speed.
void SetAudioItemSpeedCommand(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  AudioItem* item = ItemOf(PairValue(e, a1, a2));
  if (item) SetAudioItemSpeed(*item, a4 != 0 ? HundredsOfVar(e, a4) : a3);
}

}  // namespace

void RegisterMusicCommands(CommandHandler* table) {
  table[kOpPlayAudioItem] = PlayAudioItemCommand;
  table[kOpStopAudioItem] = StopAudioItemCommand;
  table[kOpStopMidi] = StopMidiCommand;
  table[kOpPlayCd] = PlayCdCommand;
  table[kOpStopCd] = StopCdCommand;
  table[kOpPlayMidiFile] = PlayMidiFileCommand;
  table[kOpSetAudioItemVolume] = SetAudioItemVolumeCommand;
  table[kOpSetAudioItemPan] = SetAudioItemPanCommand;
  table[kOpPauseAudioItem] = PauseAudioItemCommand;
  table[kOpSeekAudioItem] = SeekAudioItemCommand;
  table[kOpSetAudioItemSpeed] = SetAudioItemSpeedCommand;
}
