/*
 * Keeps a looping mixer buffer supplied with 16-bit PCM pulled from a caller's source callback.
 * Open or Attach sets up the ring, Prime fills it whole and restarts the counts, Run starts it
 * looping, and Feed then refills the part the play cursor has passed since the previous call.
 * `queued` counts source frames and `played` counts ring frames, both from the prime, so `played`
 * reaching `endAt` means the cursor has passed the last source frame.
 */
#include "platform/audio_stream.h"

#include <cstring>

#include "platform/audio_mixer.h"

namespace {

uint32_t FrameBytes(const AudioStream* s) { return 2u * s->channels; }

// Fills `frames` frames of a locked region; silence once the source has ended.
void FillRegion(AudioStream* s, int16_t* out, uint32_t frames, AudioStreamSource source, void* user) {
  uint32_t done = 0;
  // `endAt` stays at UINT64_MAX until the source runs out, so once that happens in the first
  // region of a wrapped lock, the second gets silence without another call. A null source leaves
  // `endAt` unset.
  if (source && s->endAt == UINT64_MAX) {
    while (done < frames) {
      int32_t got = source(user, out + static_cast<size_t>(done) * s->channels, static_cast<int32_t>(frames - done));
      if (got <= 0) break;
      done += static_cast<uint32_t>(got);
    }
    s->queued += done;
    if (done < frames) s->endAt = s->queued;
  }
  if (done < frames) std::memset(out + static_cast<size_t>(done) * s->channels, 0, (frames - done) * FrameBytes(s));
}

void Fill(AudioStream* s, uint32_t from, uint32_t frames, AudioStreamSource source, void* user) {
  if (frames == 0) return;
  void* r1 = nullptr;
  void* r2 = nullptr;
  uint32_t b1 = 0, b2 = 0;
  if (AudioLock(s->buffer, from * FrameBytes(s), frames * FrameBytes(s), &r1, &b1, &r2, &b2, 0) != kAudioOk) return;
  FillRegion(s, static_cast<int16_t*>(r1), b1 / FrameBytes(s), source, user);
  if (r2) FillRegion(s, static_cast<int16_t*>(r2), b2 / FrameBytes(s), source, user);
  AudioUnlock(s->buffer, r1, b1, r2, b2);
}

}  // namespace

bool AudioStreamOpen(AudioStream* s, uint16_t channels, uint32_t rate, uint32_t ringFrames, uint32_t flags) {
  *s = AudioStream{};
  if (channels < 1 || channels > 2 || ringFrames == 0) return false;
  AudioFormat f = AudioPcm16Format(channels, rate);
  int32_t buffer = kAudioNoBuffer;
  if (AudioCreateBuffer(f, ringFrames * f.blockAlign, flags, &buffer) != kAudioOk) return false;
  s->buffer = buffer;
  s->channels = channels;
  s->rate = rate;
  s->ringFrames = ringFrames;
  return true;
}

bool AudioStreamAttach(AudioStream* s, int32_t buffer) {
  *s = AudioStream{};
  AudioFormat f{};
  if (AudioGetFormat(buffer, &f) != kAudioOk || f.bitsPerSample != 16 || f.blockAlign == 0) return false;
  s->buffer = buffer;
  s->borrowed = true;
  s->channels = f.channels;
  s->rate = f.samplesPerSec;
  s->ringFrames = AudioGetSize(buffer) / f.blockAlign;
  return s->ringFrames > 0;
}

void AudioStreamClose(AudioStream* s) {
  if (s->buffer != kAudioNoBuffer) {
    if (s->borrowed) AudioStop(s->buffer);
    else AudioReleaseBuffer(s->buffer);
  }
  *s = AudioStream{};
}

void AudioStreamPrime(AudioStream* s, AudioStreamSource source, void* user) {
  if (s->buffer == kAudioNoBuffer) return;
  AudioStop(s->buffer);
  AudioSetCurrentPosition(s->buffer, 0);
  // Matches the cursor just rewound to 0, since the next feed measures its progress from
  // `writeFrame`.
  s->writeFrame = 0;
  s->queued = s->played = 0;
  s->endAt = UINT64_MAX;
  Fill(s, 0, s->ringFrames, source, user);
}

void AudioStreamRun(AudioStream* s) {
  if (s->buffer != kAudioNoBuffer) AudioPlay(s->buffer, true);
}

void AudioStreamPause(AudioStream* s) {
  if (s->buffer != kAudioNoBuffer) AudioStop(s->buffer);
}

bool AudioStreamFeed(AudioStream* s, AudioStreamSource source, void* user) {
  if (s->buffer == kAudioNoBuffer || !AudioIsPlaying(s->buffer)) return s->played >= s->endAt;
  uint32_t cursor = 0;
  if (AudioGetCurrentPosition(s->buffer, &cursor) != kAudioOk) return false;
  uint32_t at = (cursor / FrameBytes(s)) % s->ringFrames;
  // Adding `ringFrames` keeps the unsigned difference from going below zero once the cursor has
  // wrapped: with a ring of 1000, `writeFrame` 900 and `at` 100, 200 frames have passed. A full
  // lap reads as 0, so feeds must come more often than once per ring length.
  uint32_t passed = (at + s->ringFrames - s->writeFrame) % s->ringFrames;
  s->played += passed;
  Fill(s, s->writeFrame, passed, source, user);
  s->writeFrame = at;
  return s->played >= s->endAt;
}
