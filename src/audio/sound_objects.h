// Sound objects: the 70 sound slots of effects and of Ogg streams, each one
// sound in 1 to 10 identical mixer buffers (its mixes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio_mixer.h"
#include "system/memory_account.h"

struct OggDecoder;

namespace voSound {

constexpr int32_t kSoundSlots = 70;
constexpr int32_t kMaxMixes = 10;
constexpr int32_t kSoundNameSize = 31;
// The mix argument: 0 or more names a mix, -2 the round-robin mix, any other
// negative value every mix (the play operations take any negative value as
// the round-robin mix).
constexpr int32_t kMixRoundRobin = -2;
constexpr int32_t kMixAll = -1;

struct SoundSlot {
  int32_t used;
  char name[kSoundNameSize];
  int32_t mixCount;       // 1..10; 1 while free
  int32_t playMode;       // -1 loaded with fewer than 2 mixes, else 0 stopped, 1 after a round-robin play
  int32_t roundRobin;     // the mix the next round-robin play uses
  uint32_t baseFrequency;
  int32_t buffer[kMaxMixes];  // mixer handles, kAudioNoBuffer when none
  uint32_t frequency[kMaxMixes];
  int32_t volume[kMaxMixes];
  int32_t pan[kMaxMixes];
  MemoryKind memoryKind;  // the account's kind of the buffers' bytes
  int64_t memoryBytes;    // the buffers' bytes counted in the account
};

// One open Ogg Vorbis file of the streaming path, owned by its audio item.
struct OggStream {
  OggDecoder* decoder;
  int32_t halfBytes;  // half the one-second buffer, a whole number of blocks
  int32_t nextHalf;   // 0: the first half is the next to refill, 1: the second
  int64_t memoryBytes;  // the file's bytes held by the decoder, counted as Streams
};

// 1 once Init has opened the mixer; while 0 every operation does nothing and
// loads give -1.
extern int32_t SoundReady;
extern SoundSlot SoundSlotTable[kSoundSlots];

// Opens the mixer (an SDL device, else the null sink) and clears the slots.
void Init();
// Every slot free with an empty name, mix count 1, play mode -1, no buffers.
void ClearSlots();
// Releases every buffer and the mixer (shut-down).
void Release();

// Loads a WAV file, an Ogg file whole or a resource into a free slot with
// |mixes| buffers; the slot number or -1.
int32_t LoadObject(const char* name, int32_t mixes);
// Opens an Ogg file for streaming into a free slot; stores the stream through
// `streamOut` (null on failure); the slot number or -1.
int32_t LoadObjectOgg(const char* name, OggStream** streamOut, int32_t mixes);
// Stops and releases the slot's buffers; a free or out-of-range slot does nothing.
void FreeObject(int32_t slot);
// Closes the decoder and frees the record; null is ignored.
void FreeOggStream(OggStream* stream);

void Play(int32_t slot, int32_t mix);
void PlayLoop(int32_t slot, int32_t mix);
// Stops and rewinds; every mix for a negative mix.
void Stop(int32_t slot, int32_t mix);
// Base frequency + 100 x step Hz, limited to 100..100000.
void SetFrequency(int32_t slot, int32_t step, int32_t mix);
void ResetFrequency(int32_t slot, int32_t mix);
void SetPan(int32_t slot, int32_t pan, int32_t mix);
void ResetPan(int32_t slot, int32_t mix);
// Volume from a value 0..10000 and the sound master volume.
void SetVolume(int32_t slot, int32_t value, int32_t mix);
void ResetVolume(int32_t slot, int32_t mix);

// Keeps a streaming slot playing and its halves refilled; once per frame.
void PlayStream(int32_t slot, OggStream* stream, int32_t loop, int32_t mix);
// Stops a streaming slot and refills it from the start of its file.
void StopStream(int32_t slot, OggStream* stream);
// Fills `dest` with `length` bytes of PCM (silence past the end unless
// looping); the bytes decoded. A null destination gives 0 with the end flag set.
int32_t DecodeOgg(OggStream* stream, void* dest, int32_t length, int32_t loop, bool* endOut);

// The format and the place of the data chunk (cut at the file's end) of a
// RIFF sound file ("WAVE" or "KAVE" form): 0 on success, 1 on failure.
int32_t FindWaveData(const std::vector<uint8_t>& file, AudioFormat* format, size_t* offset, size_t* size);
// What decoding an Ogg file whole gave.
enum class OggWholeResult : int32_t { Ok, NotOgg, NoMemory };
// Decodes an Ogg Vorbis file whole into 16-bit PCM. The buffer grows with
// what is decoded, each step counted in the account as `kind` while `data`
// holds it (the caller releases `*dataHeld` bytes when it frees `data`): the
// length the file states sizes only the first step, and no more than its
// bytes could plausibly carry.
OggWholeResult DecodeOggWhole(std::vector<uint8_t> bytes, MemoryKind kind, AudioFormat* format,
                              std::vector<uint8_t>* data, int64_t* dataHeld);
// The canonical 44-byte RIFF header of 16-bit PCM.
void BuildWaveHeader(uint8_t header[44], int32_t channels, int32_t sampleRate, uint32_t dataBytes);

// Closes the mixer and forgets every slot (the audio room's reset).
void ResetSoundObjects();

}  // namespace voSound
