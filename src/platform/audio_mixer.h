// The sound output in the engine's terms: a fixed table of PCM buffers (8-bit
// unsigned or 16-bit signed, mono or stereo) that are locked and written,
// played once or looping, stopped, positioned and levelled, mixed by one
// software render core into 16-bit stereo at the output rate.
//
// The core is pure: AudioMixerRender mixes N output frames from the buffers'
// state and advances their cursors, so tests drive it offline sample by sample.
// It runs behind an SDL audio device when one opens, else behind a null sink
// that AudioMixerPump clocks once per game frame from the millisecond clock.
//
// Every call takes the mixer's lock; the SDL callback takes it too and does
// nothing else (no file, no allocation). No call allocates, frees or clears
// a buffer's memory while it holds the lock: that is done before or after. A lock of a playing buffer hands out
// a staging copy that Unlock copies in under the lock, so the callback never
// reads memory being written; a lock of a stopped buffer hands out the buffer
// itself.
//
// Streaming voices (Ogg music, a synthesizer's output) are ordinary looping
// buffers: the feeder reads the play cursor once per frame and locks and
// refills the part behind it.
#pragma once
#include <cstdint>

// Handles index a table of kAudioMaxBuffers; -1 names no buffer.
constexpr int32_t kAudioMaxBuffers = 1024;
constexpr int32_t kAudioNoBuffer = -1;

constexpr uint32_t kAudioMinFrequency = 100;
constexpr uint32_t kAudioMaxFrequency = 100000;
constexpr int32_t kAudioVolumeMin = -10000;  // hundredths of a decibel: silent
constexpr int32_t kAudioVolumeMax = 0;
constexpr int32_t kAudioPanLeft = -10000;  // right channel silent
constexpr int32_t kAudioPanRight = 10000;  // left channel silent
constexpr int32_t kAudioDefaultOutputRate = 44100;

enum AudioResult : int32_t {
  kAudioOk = 0,
  kAudioNotOpen = 1,        // the mixer is not open
  kAudioBadHandle = 2,      // no such buffer
  kAudioBadParameter = 3,   // value out of range, size 0, region outside the buffer
  kAudioBadFormat = 4,      // not 8- or 16-bit PCM with 1 or 2 channels
  kAudioTableFull = 5,      // every buffer handle is in use
  kAudioNoMemory = 6,
  kAudioAlreadyLocked = 7,  // one lock at a time per buffer
  kAudioNotLocked = 8,
};

// PCM format tag of the WAVE format block.
constexpr uint16_t kAudioFormatPcm = 1;

// A buffer's format, the fields of a WAVE format block.
struct AudioFormat {
  uint16_t formatTag;       // kAudioFormatPcm
  uint16_t channels;        // 1 or 2
  uint32_t samplesPerSec;   // kAudioMinFrequency..kAudioMaxFrequency
  uint32_t avgBytesPerSec;  // samplesPerSec x blockAlign
  uint16_t blockAlign;      // channels x bitsPerSample / 8
  uint16_t bitsPerSample;   // 8 (unsigned) or 16 (signed)
};

// Creation flags.
enum : uint32_t {
  kAudioGlobalFocus = 1u << 0,  // keeps sounding while the application is inactive
};

// Lock flags.
enum : uint32_t {
  kAudioLockEntire = 1u << 0,  // ignores offset and size: the whole buffer
};

// How the output opens.
enum AudioOutput : int32_t {
  kAudioOutputDevice = 0,    // an SDL audio device when one opens, else the null sink
  kAudioOutputNullSink = 1,  // the null sink only (tests, headless runs)
};

// Opens the mixer at `outputRate` Hz (frames of 16-bit stereo). Always
// succeeds once the arguments are sane: without a device the null sink runs.
// Opening an open mixer closes it first.
AudioResult AudioMixerOpen(AudioOutput output, int32_t outputRate);
// Stops the device and releases every buffer.
void AudioMixerClose();
bool AudioMixerIsOpen();
// True while an SDL device (not the null sink) consumes the output.
bool AudioMixerHasDevice();
int32_t AudioMixerOutputRate();

// Whether the application is active; while it is not, buffers created
// without kAudioGlobalFocus play on muted.
void AudioMixerSetActive(bool active);

// The render core: each playing buffer keeps its position in source frames
// as 32.32 fixed point and advances by (frequency << 32) / output rate per
// output frame; a sample is the linear blend of frames i and i+1 by the top
// 15 bits of the fraction (frame i+1 of the last frame is the first frame when
// looping, else the last itself), 8-bit samples first widened as (u - 128) << 8;
// each channel's sample times its Q16 gain, shifted right by 16, is summed
// over the buffers and clamped to 16 bits. Mono feeds both channels.
// AudioMixerRender mixes `frames` frames of interleaved 16-bit stereo into
// `out` (2 x frames samples) from every playing buffer and advances them.
// Allocates nothing. Called by the device callback, by the null sink and by
// tests.
void AudioMixerRender(int16_t* out, int32_t frames);
// The null sink's clock: renders (and drops) the frames the millisecond clock
// says have passed since the last pump (at most one second). Does nothing
// while a device runs or the mixer is closed. Called once per game frame.
void AudioMixerPump();

// A buffer of exactly `bytes` bytes (at least one block; a partial last block
// is kept but not played) in that
// format, silent, stopped at position 0, frequency the format's rate, volume 0
// and pan 0. Writes the handle, or kAudioNoBuffer on failure.
AudioResult AudioCreateBuffer(const AudioFormat& format, uint32_t bytes, uint32_t flags, int32_t* buffer);
// Stops and frees a buffer; a bad handle does nothing.
void AudioReleaseBuffer(int32_t buffer);

// Locks `bytes` bytes from `offset` (or the whole buffer with
// kAudioLockEntire). A region that runs past the end wraps to the start as a
// second region; `region2`/`bytes2` get null and 0 when there is none (they
// may be null when the caller takes one region only and the lock does not
// wrap). The contents are the buffer's current bytes.
AudioResult AudioLock(int32_t buffer, uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                      void** region2, uint32_t* bytes2, uint32_t flags);
// Ends the lock with the pointers Lock gave; the written bytes take effect.
AudioResult AudioUnlock(int32_t buffer, void* region1, uint32_t bytes1, void* region2, uint32_t bytes2);

// Plays from the current position, once (stopping at the end, back at
// position 0) or looping. Playing a playing buffer changes only the loop mode.
// A lock taken while the buffer was stopped writes the buffer itself: unlock
// it before playing.
AudioResult AudioPlay(int32_t buffer, bool loop);
// Stops; the position stays where it was.
AudioResult AudioStop(int32_t buffer);
// Sets the play position in bytes (rounded down to the block align, below the size).
AudioResult AudioSetCurrentPosition(int32_t buffer, uint32_t position);
// The play cursor in bytes, a multiple of the block align.
AudioResult AudioGetCurrentPosition(int32_t buffer, uint32_t* playCursor);
// True while the buffer plays (a bad handle: false).
bool AudioIsPlaying(int32_t buffer);

// Frequency in Hz, 100..100000; out of range is refused and the old value kept.
AudioResult AudioSetFrequency(int32_t buffer, uint32_t frequency);
AudioResult AudioGetFrequency(int32_t buffer, uint32_t* frequency);
// Volume -10000..0 in hundredths of a decibel (gain 10^(v/2000), -10000 silent).
AudioResult AudioSetVolume(int32_t buffer, int32_t volume);
AudioResult AudioGetVolume(int32_t buffer, int32_t* volume);
// Pan -10000..10000: a positive pan cuts the left channel by pan/100 dB, a
// negative one the right channel by -pan/100 dB.
AudioResult AudioSetPan(int32_t buffer, int32_t pan);
AudioResult AudioGetPan(int32_t buffer, int32_t* pan);

AudioResult AudioGetFormat(int32_t buffer, AudioFormat* format);
// The size in bytes (0 for a bad handle).
uint32_t AudioGetSize(int32_t buffer);

// The format check of AudioCreateBuffer: PCM, 1 or 2 channels, 8 or 16 bits,
// block align and rate consistent, rate 100..100000.
bool AudioFormatIsSupported(const AudioFormat& format);
// 16-bit PCM with `channels` channels at `rate` Hz, every field filled.
AudioFormat AudioPcm16Format(uint16_t channels, uint32_t rate);

// The gain factor of a level in hundredths of a decibel, in 1/65536 units:
// round(65536 x 10^(level/2000)); 0 at or below -10000. The render core
// multiplies each sample by the left and right gains of volume and pan and
// shifts right by 16.
int32_t AudioGainQ16(int32_t level);
