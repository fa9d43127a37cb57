// Ogg Vorbis decoding from a file's bytes held in memory, so that reads never
// wait on a file while a stream plays.
#pragma once
#include <cstdint>
#include <vector>

struct OggDecoder;

// Opens a decoder over the bytes (taken over); null when they are not Ogg Vorbis.
OggDecoder* OggDecoderOpen(std::vector<uint8_t> bytes);
void OggDecoderClose(OggDecoder* decoder);
// The first stream's channel count and rate.
void OggDecoderInfo(const OggDecoder* decoder, int32_t* channels, int32_t* rate);
// The total length in sample frames, or -1 when unknown.
int64_t OggDecoderPcmTotal(OggDecoder* decoder);
// Decodes up to `bytes` bytes of 16-bit signed little-endian PCM: the bytes
// written, 0 at the end of the stream, negative on a decoding error.
int32_t OggDecoderRead(OggDecoder* decoder, void* out, int32_t bytes);
// Seeks to time 0; false on failure.
bool OggDecoderSeekStart(OggDecoder* decoder);
