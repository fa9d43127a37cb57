// Sound-effect commands: play, stop and play with levels of the scene's WAV
// sounds, addressed by their index in the scene's sound table.
#include <algorithm>

#include "audio/sound_objects.h"
#include "common/do_nothing.h"
#include "gamedata/scene_resources.h"
#include "script/commands/command_families.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "system/error_report.h"

namespace {

constexpr char kSoundRangeWarning[] = "sound【wav再生】関数：範囲外のサウンドIDが指定されています。";

int32_t PairValue(int32_t e, int32_t immediate, int32_t variable) {
  return variable != 0 ? IntVar(e, variable) : immediate;
}

// The voSound slot of a scene sound index, or -1 for an index outside the table.
int32_t SceneSoundSlot(int32_t index) {
  const int32_t count = std::min<int32_t>(SoundCount, static_cast<int32_t>(SceneSoundTable.size()));
  if (index < 0 || index >= count) return -1;
  return SceneSoundTable[static_cast<size_t>(index)];
}

void PlaySound(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  const int32_t index = PairValue(e, a1, a2);
  const int32_t slot = SceneSoundSlot(index);
  if (slot < 0) {
    ShowEngineWarning(kSoundRangeWarning);
    return;
  }
  voSound::ResetVolume(slot, voSound::kMixRoundRobin);
  if (a3 != 0) voSound::PlayLoop(slot, voSound::kMixAll);
  else voSound::Play(slot, voSound::kMixAll);
}

void StopSound(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  const int32_t slot = SceneSoundSlot(PairValue(e, a1, a2));
  if (slot >= 0) voSound::Stop(slot, voSound::kMixAll);
}

// The sound index is an immediate; a2, a3 and a4 are always variable slots.
void PlaySoundWithParams(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const int32_t slot = SceneSoundSlot(a1);
  if (slot < 0) {
    ShowEngineWarning(kSoundRangeWarning);
    return;
  }
  voSound::SetVolume(slot, IntVar(e, a2), voSound::kMixRoundRobin);
  voSound::SetFrequency(slot, IntVar(e, a3), voSound::kMixRoundRobin);
  voSound::SetPan(slot, IntVar(e, a4), voSound::kMixRoundRobin);
  voSound::Play(slot, voSound::kMixRoundRobin);
}

}  // namespace

void RegisterSoundCommands(CommandHandler* table) {
  // Without sound the play command is an empty line; the others reach
  // operations that do nothing.
  table[kOpPlaySound] = voSound::SoundReady != 0 ? CommandHandler{PlaySound} : CommandHandler{DoNothing};
  table[kOpStopSound] = StopSound;
  table[kOpPlaySoundWithParams] = PlaySoundWithParams;
}
