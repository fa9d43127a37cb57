// What the two load paths and the stream share: slot choice, buffer flags,
// file paths, filling a slot's record and finding its mixes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound_objects.h"
#include "system/memory_account.h"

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

// Bytes of game data counted in the memory account while a load holds them:
// reserved before they are allocated, released when the holder goes unless
// handed on to an owner with Keep.
class HeldMemory {
 public:
  explicit HeldMemory(MemoryKind kind) : kind_(kind) {}
  HeldMemory(const HeldMemory&) = delete;
  HeldMemory& operator=(const HeldMemory&) = delete;
  ~HeldMemory() { ReleaseMemory(kind_, bytes_); }
  // False (counting nothing) when the account refuses.
  bool Add(int64_t bytes) {
    if (!ReserveMemory(kind_, bytes)) return false;
    if (bytes > 0) bytes_ += bytes;
    return true;
  }
  void Drop(int64_t bytes) {
    bytes = std::min(bytes, bytes_);
    ReleaseMemory(kind_, bytes);
    bytes_ -= bytes;
  }
  // The bytes held, now the caller's to release.
  int64_t Keep() {
    const int64_t kept = bytes_;
    bytes_ = 0;
    return kept;
  }
  // Takes over bytes already counted as this kind.
  void Adopt(int64_t bytes) { bytes_ += std::max<int64_t>(bytes, 0); }
  int64_t bytes() const { return bytes_; }
  MemoryKind kind() const { return kind_; }

 private:
  MemoryKind kind_;
  int64_t bytes_ = 0;
};

// What reading a sound file gave.
enum class SoundFileRead : int32_t { Ok, Missing, NoMemory };
// Reads the file at a host path whole into `bytes`, its size counted in
// `held` first; NoMemory when the account refuses or the bytes cannot be had.
SoundFileRead ReadSoundFile(const std::string& path, HeldMemory& held, std::vector<uint8_t>* bytes);

}  // namespace voSound
