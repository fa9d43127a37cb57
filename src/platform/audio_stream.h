// A looping mixer buffer fed from a decoder once per frame: the part of the
// ring the play cursor has passed since the last feed is refilled, so the
// audio callback only ever reads memory that is already written.
#pragma once
#include <cstdint>

// Writes up to `frames` frames of interleaved 16-bit PCM of the stream's
// channel count into `out`; returns the frames written (fewer at the end).
using AudioStreamSource = int32_t (*)(void* source, int16_t* out, int32_t frames);

struct AudioStream {
  int32_t buffer = -1;       // the mixer buffer (owned unless `borrowed`)
  bool borrowed = false;
  uint16_t channels = 2;
  uint32_t rate = 0;
  uint32_t ringFrames = 0;
  uint32_t writeFrame = 0;   // next ring frame to fill (the cursor at the last feed)
  uint64_t queued = 0;       // source frames written since the last prime
  uint64_t played = 0;       // ring frames the cursor has passed since the last prime
  uint64_t endAt = UINT64_MAX;  // `queued` when the source ended
};

// Creates a stopped looping ring of `ringFrames` frames of 16-bit PCM.
bool AudioStreamOpen(AudioStream* s, uint16_t channels, uint32_t rate, uint32_t ringFrames, uint32_t flags);
// Uses an existing mixer buffer of 16-bit PCM as the ring (not released by Close).
bool AudioStreamAttach(AudioStream* s, int32_t buffer);
void AudioStreamClose(AudioStream* s);
// Stops the ring, fills it whole from the source (a null source: silence) and
// sets the cursor to 0; the counts start again.
void AudioStreamPrime(AudioStream* s, AudioStreamSource source, void* user);
// Plays the ring looping from where it stands.
void AudioStreamRun(AudioStream* s);
void AudioStreamPause(AudioStream* s);
// Counts the frames played and refills them; a stopped ring is left alone.
// True once every frame the source gave before its end has been played.
bool AudioStreamFeed(AudioStream* s, AudioStreamSource source, void* user);
