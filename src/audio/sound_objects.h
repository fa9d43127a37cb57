// Sound objects: the 70 sound slots of effects and of Ogg streams.
#pragma once
#include <cstdint>

namespace voSound {
// One open Ogg Vorbis file of the streaming path, owned by its audio item.
struct OggStream;

// Loads a WAV file, an Ogg file whole or a resource into a free slot with
// `mixes` buffers; the slot number or -1.
int32_t LoadObject(const char* name, int32_t mixes);
// Opens an Ogg file for streaming into a free slot; stores the stream through
// `streamOut` (null on failure); the slot number or -1.
int32_t LoadObjectOgg(const char* name, OggStream** streamOut, int32_t mixes);
// Stops and releases the slot's buffers; a free or out-of-range slot does nothing.
void FreeObject(int32_t slot);
// Closes the decoder and frees the record; null is ignored.
void FreeOggStream(OggStream* stream);
// Per-slot operations; `mix` 0 or more names a mix, -2 the round-robin mix,
// any other negative value every mix.
void Play(int32_t slot, int32_t mix);
void PlayLoop(int32_t slot, int32_t mix);
void Stop(int32_t slot, int32_t mix);
void SetVolume(int32_t slot, int32_t value, int32_t mix);
void ResetVolume(int32_t slot, int32_t mix);
void SetPan(int32_t slot, int32_t pan, int32_t mix);
void SetFrequency(int32_t slot, int32_t step, int32_t mix);
// Keeps a streaming slot playing and refills the half just played; once a frame.
void PlayStream(int32_t slot, OggStream* stream, int32_t loop, int32_t mix);
// Stops a streaming slot and rewinds its file.
void StopStream(int32_t slot, OggStream* stream);
// Releases every buffer and the sound output (shut-down).
void Release();
}  // namespace voSound
