// What the two load paths and the stream share: slot choice, buffer flags,
// file paths, filling a slot's record and finding its mixes.
#pragma once
#include <cstdint>
#include <string>

#include "audio/sound_objects.h"

namespace voSound {

// The free slot a load of `name` with `mixes` takes, or -1 after the message
// of the first check that fails (none while sound is not ready).
int32_t ChooseSlot(const char* name, int32_t mixes, const char* operation);
// The number of buffers of a load: |mixes|, at least 1.
int32_t MixesOf(int32_t mixes);
// Creation flags of every sound buffer: global focus with "-nostop".
uint32_t BufferFlags();
// The game folder + name, or empty for a name reaching outside it.
std::string SoundPath(const char* name);
// Marks the slot used with the buffers of a successful load.
void FinishLoad(int32_t slot, const char* name, int32_t mixes, const int32_t* buffers);
void ReleaseBuffers(int32_t* buffers, int32_t count);
// The used slot, or null (also while sound is not ready).
SoundSlot* FindSlot(int32_t slot);
// The mixes [first, last) a level operation's mix argument names; false for
// a mix outside the slot.
bool MixRange(const SoundSlot& s, int32_t mix, int32_t* first, int32_t* last);
// Plays the round-robin mix from the start (resetting the levels first for
// mix -2 on a slot of two or more mixes) and advances the index.
void StartRoundRobin(SoundSlot& s, int32_t slot, int32_t mix, bool loop);

}  // namespace voSound
