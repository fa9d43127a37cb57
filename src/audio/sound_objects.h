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
// Releases every buffer and the sound output (shut-down).
void Release();
}  // namespace voSound
