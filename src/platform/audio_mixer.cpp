// The buffer table, the render core and its two outputs (SDL device, null sink).
#include "platform/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/clock.h"

namespace {

// One slot of the buffer table; a handle is its index. The mixer reads and writes these fields
// under MixerLock. A used voice has at least one frame, and its position stays below frames << 32
// between calls, which is what lets the mixing loop read without a bounds test on the first
// sample.
struct Voice {
  bool used = false;
  bool playing = false;
  bool loop = false;
  bool locked = false;
  bool staged = false;  // the lock handed out `staging`, copied in at Unlock
  AudioFormat format{};
  // Of these flags the mixer tests kAudioGlobalFocus, which keeps a voice audible while the mixer
  // is not active.
  uint32_t flags = 0;
  std::vector<uint8_t> data;
  uint32_t frames = 0;
  uint64_t position = 0;  // source frames, 32.32 fixed point
  // Derived from frequency and OutputRate by UpdateStep, so a change of either needs that call.
  uint64_t step = 0;      // per output frame, 32.32
  uint32_t frequency = 0;
  int32_t volume = 0;
  int32_t pan = 0;
  // Gains in 16.16 fixed point, 65536 being unity. They are derived from volume and pan by
  // UpdateGains.
  int32_t gainLeft = 65536;
  int32_t gainRight = 65536;
  uint32_t lockOffset = 0;
  uint32_t lockBytes = 0;
  std::vector<uint8_t> staging;
};

constexpr int32_t kChunkFrames = 512;

// Guards the voices, the accumulator and the pump's counters against the device thread. It is not
// recursive, so code holding it must not call the public functions that take it.
std::mutex MixerLock;
Voice Voices[kAudioMaxBuffers];
bool MixerOpen = false;
bool Active = true;
int32_t OutputRate = kAudioDefaultOutputRate;
SDL_AudioDeviceID Device = 0;
// Set while an SDL_InitSubSystem call is still owed its SDL_QuitSubSystem.
bool AudioSubsystem = false;
uint32_t LastPump = 0;
uint64_t PumpCarry = 0;  // frame-times x 1000 not yet rendered
// Sums of the voices, left and right interleaved. Wider than the output so that clipping happens
// once, after the voices are added.
int32_t Accumulator[2 * kChunkFrames];

// Turns a handle into its voice, or null for a closed mixer, an index out of range or a free slot.
// The caller holds MixerLock for as long as it uses the pointer.
Voice* Find(int32_t buffer) {
  if (!MixerOpen || buffer < 0 || buffer >= kAudioMaxBuffers || !Voices[buffer].used) return nullptr;
  return &Voices[buffer];
}

// Pan attenuates the side it moves away from and leaves the other at the plain volume. With volume
// 0 and pan 1000 the left level is -1000, a gain of 20724, and the right stays at 65536.
void UpdateGains(Voice& v) {
  v.gainLeft = AudioGainQ16(v.volume - std::max(v.pan, 0));
  v.gainRight = AudioGainQ16(v.volume + std::min(v.pan, 0));
}

// A 22050 Hz voice on a 44100 Hz output gets 0x80000000, half a source frame per output frame. The
// shift is done in 64 bits, as the frequency would not survive it in 32.
void UpdateStep(Voice& v) { v.step = (static_cast<uint64_t>(v.frequency) << 32) / static_cast<uint64_t>(OutputRate); }

// Frame `index` of the buffer as left and right 16-bit samples.
template <int Bits, int Channels>
inline void ReadFrame(const uint8_t* data, uint32_t index, int32_t& left, int32_t& right) {
  if constexpr (Bits == 8) {
    const uint8_t* p = data + static_cast<size_t>(index) * Channels;
    // 8-bit samples are unsigned about 128: 0 gives -32768, 128 gives 0 and 255 gives 32512.
    left = (static_cast<int32_t>(p[0]) - 128) * 256;
    right = Channels == 2 ? (static_cast<int32_t>(p[Channels - 1]) - 128) * 256 : left;
  } else {
    const uint8_t* p = data + static_cast<size_t>(index) * Channels * 2;
    // Assembled from bytes, low byte first, so neither the machine's byte order nor the alignment
    // matters.
    left = static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
    right = Channels == 2 ? static_cast<int16_t>(static_cast<uint16_t>(p[2] | p[3] << 8)) : left;
  }
}

// Past the end: wraps a looping voice, stops a one-shot voice at position 0.
// False when the voice has stopped.
inline bool WrapOrEnd(Voice& v, uint64_t end) {
  if (v.loop) {
    // The remainder keeps the overshoot, fraction included, so a loop does not drift in pitch; it
    // also covers a step that passes the end several times over.
    v.position %= end;
    return true;
  }
  v.playing = false;
  v.position = 0;
  return false;
}

// Adds up to `frames` output frames of one voice to `acc`, resampling by linear interpolation. The
// position is worked on in a local and written back at the end or before a wrap.
template <int Bits, int Channels>
void MixVoice(Voice& v, int32_t* acc, int32_t frames) {
  const uint8_t* data = v.data.data();
  const uint32_t count = v.frames;
  const uint64_t end = static_cast<uint64_t>(count) << 32;
  const uint64_t step = v.step;
  const int32_t gl = v.gainLeft;
  const int32_t gr = v.gainRight;
  const bool loop = v.loop;
  uint64_t pos = v.position;
  for (int32_t i = 0; i < frames; ++i) {
    const uint32_t index = static_cast<uint32_t>(pos >> 32);
    // The top 15 bits of the fraction: with 16-bit samples the largest product, 65535 x 32767,
    // still fits in an int32_t.
    const int32_t frac = static_cast<int32_t>((pos >> 17) & 0x7FFF);
    // The last frame blends into frame 0 when looping; a one-shot voice has no follower, so it is
    // held.
    const uint32_t next = index + 1 < count ? index + 1 : (loop ? 0 : index);
    int32_t l0, r0, l1, r1;
    ReadFrame<Bits, Channels>(data, index, l0, r0);
    ReadFrame<Bits, Channels>(data, next, l1, r1);
    const int32_t l = l0 + (((l1 - l0) * frac) >> 15);
    const int32_t r = r0 + (((r1 - r0) * frac) >> 15);
    // A gain of at most 65536 keeps this product within int32_t even for a sample of -32768.
    acc[2 * i] += (l * gl) >> 16;
    acc[2 * i + 1] += (r * gr) >> 16;
    pos += step;
    if (pos >= end) {
      v.position = pos;
      // A one-shot voice that ended leaves the rest of the chunk as the other voices made it.
      if (!WrapOrEnd(v, end)) return;
      pos = v.position;
    }
  }
  v.position = pos;
}

// Moves a voice on by `frames` output frames without sound.
void AdvanceVoice(Voice& v, int32_t frames) {
  const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
  // Lands on the same position as MixVoice would over as many frames, so a voice that is muted for
  // a while stays in time.
  v.position += v.step * static_cast<uint64_t>(frames);
  if (v.position >= end) WrapOrEnd(v, end);
}

// Runs each playing voice over one chunk. Voices that would not be heard are still advanced, so
// they end or loop on time; with `discard` that holds for all of them and `acc` is left alone.
void MixChunk(int32_t* acc, int32_t frames, bool discard) {
  for (Voice& v : Voices) {
    if (!v.used || !v.playing) continue;
    const bool muted = !Active && (v.flags & kAudioGlobalFocus) == 0;
    if (discard || muted || (v.gainLeft == 0 && v.gainRight == 0)) {
      AdvanceVoice(v, frames);
      continue;
    }
    const bool stereo = v.format.channels == 2;
    if (v.format.bitsPerSample == 8) {
      stereo ? MixVoice<8, 2>(v, acc, frames) : MixVoice<8, 1>(v, acc, frames);
    } else {
      stereo ? MixVoice<16, 2>(v, acc, frames) : MixVoice<16, 1>(v, acc, frames);
    }
  }
}

// Fills `out` with 2 x frames samples in chunks the accumulator can hold: 1024 frames take two
// chunks of 512. The caller holds MixerLock, as the accumulator is shared.
void RenderLocked(int16_t* out, int32_t frames) {
  while (frames > 0) {
    const int32_t n = std::min(frames, kChunkFrames);
    std::memset(Accumulator, 0, sizeof(int32_t) * 2 * static_cast<size_t>(n));
    MixChunk(Accumulator, n, false);
    for (int32_t i = 0; i < 2 * n; ++i) out[i] = static_cast<int16_t>(std::clamp(Accumulator[i], -32768, 32767));
    out += 2 * n;
    frames -= n;
  }
}

// Runs on SDL's audio thread. A frame is two 16-bit samples, hence 4 bytes: a len of 4096 asks for
// 1024 frames.
void DeviceCallback(void*, Uint8* stream, int len) {
  std::lock_guard<std::mutex> guard(MixerLock);
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  const int32_t frames = len / 4;
  if (!MixerOpen) {
    std::memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  RenderLocked(out, frames);
}

void CloseDevice();

// The device's thread reads the voices: it is closed before the program's
// statics (the voice table among them) are destroyed at exit.
void CloseDeviceAtExit() { CloseDevice(); }

// Opens the default device and leaves it paused, as SDL does, until the caller starts it. On
// failure the subsystem is given back and Device stays 0.
bool OpenDevice() {
  static const bool exitHookSet = std::atexit(CloseDeviceAtExit) == 0;
  (void)exitHookSet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  AudioSubsystem = true;
  SDL_AudioSpec want{};
  want.freq = OutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = DeviceCallback;
  SDL_AudioSpec have{};
  // No format changes are allowed, so SDL converts where the hardware differs and the callback can
  // rely on the format asked for.
  Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (Device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    AudioSubsystem = false;
    return false;
  }
  return true;
}

// Can be called repeatedly or with nothing open, since both handles are reset once released.
void CloseDevice() {
  // Outside the mixer's lock: closing waits for the callback.
  if (Device != 0) SDL_CloseAudioDevice(Device);
  Device = 0;
  if (AudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  AudioSubsystem = false;
}

}  // namespace

// The level is in hundredths of a decibel: -600 gives 32846, about half the amplitude. Levels from
// 0 up are held at unity, which the mixing arithmetic relies on; levels at or below the minimum
// are exact silence, which lets MixChunk skip the voice.
int32_t AudioGainQ16(int32_t level) {
  if (level <= kAudioVolumeMin) return 0;
  if (level >= 0) return 65536;
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, level / 2000.0)));
}

bool AudioFormatIsSupported(const AudioFormat& f) {
  if (f.formatTag != kAudioFormatPcm) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  // ReadFrame strides by channels and sample size while the frame count comes from blockAlign; if
  // the two disagreed, mixing could run past the data.
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  return f.samplesPerSec >= kAudioMinFrequency && f.samplesPerSec <= kAudioMaxFrequency;
}

// Fills in the derived fields without checking: 2 channels at 44100 give a blockAlign of 4 and
// 176400 bytes per second.
AudioFormat AudioPcm16Format(uint16_t channels, uint32_t rate) {
  AudioFormat f{};
  f.formatTag = kAudioFormatPcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.blockAlign = static_cast<uint16_t>(channels * 2);
  f.avgBytesPerSec = rate * f.blockAlign;
  f.bitsPerSample = 16;
  return f;
}

// A rate out of range is refused before anything is closed. Otherwise a mixer already open is
// closed first, which invalidates its buffers; no voice therefore outlives a change of OutputRate
// with a stale step.
AudioResult AudioMixerOpen(AudioOutput output, int32_t outputRate) {
  if (outputRate < 8000 || outputRate > 192000) return kAudioBadParameter;
  AudioMixerClose();
  {
    std::lock_guard<std::mutex> guard(MixerLock);
    OutputRate = outputRate;
    Active = true;
    LastPump = TimeGetTime();
    PumpCarry = 0;
    MixerOpen = true;
  }
  // A device that does not open is not an error: Device stays 0 and AudioMixerPump moves the
  // voices on instead. MixerOpen is already set, so the first callback finds the mixer ready.
  if (output == kAudioOutputDevice && OpenDevice()) SDL_PauseAudioDevice(Device, 0);
  return kAudioOk;
}

void AudioMixerClose() {
  CloseDevice();
  // The voices' memory is moved out under the lock and freed after it (when
  // the list to hold it cannot be had, it is freed under the lock).
  std::vector<std::vector<uint8_t>> freed;
  try {
    freed.reserve(2 * kAudioMaxBuffers);
  } catch (const std::bad_alloc&) {
  }
  std::lock_guard<std::mutex> guard(MixerLock);
  for (Voice& v : Voices) {
    // With the reserve made, neither push_back can reallocate; without it the capacity is 0 and
    // the assignment below frees the memory.
    if (freed.capacity() >= freed.size() + 2) {
      freed.push_back(std::move(v.data));
      freed.push_back(std::move(v.staging));
    }
    v = Voice{};
  }
  MixerOpen = false;
}

bool AudioMixerIsOpen() {
  std::lock_guard<std::mutex> guard(MixerLock);
  return MixerOpen;
}

bool AudioMixerHasDevice() { return Device != 0; }

int32_t AudioMixerOutputRate() {
  std::lock_guard<std::mutex> guard(MixerLock);
  return OutputRate;
}

void AudioMixerSetActive(bool active) {
  std::lock_guard<std::mutex> guard(MixerLock);
  Active = active;
}

// Renders into the caller's buffer of 2 x frames samples and moves the voices on, just as the
// device callback does. A closed mixer gives silence.
void AudioMixerRender(int16_t* out, int32_t frames) {
  std::lock_guard<std::mutex> guard(MixerLock);
  if (!MixerOpen) {
    std::memset(out, 0, sizeof(int16_t) * 2 * static_cast<size_t>(std::max(frames, 0)));
    return;
  }
  RenderLocked(out, frames);
}

// Stands in for the device when there is none: voices advance by the time elapsed since the last
// call, so positions and ends of sounds still come about.
void AudioMixerPump() {
  std::lock_guard<std::mutex> guard(MixerLock);
  const uint32_t now = TimeGetTime();
  // At most one second is made up after a long pause.
  const uint32_t elapsed = std::min<uint32_t>(ElapsedMs(now, LastPump), 1000);
  // Updated before the early return, so time spent closed or with a device is not made up later.
  LastPump = now;
  if (!MixerOpen || Device != 0) return;
  // The remainder is carried so that no time is lost to rounding. At 22050 Hz, 10 ms make 220500:
  // 220 frames with 500 carried, then 221 on the next such call.
  PumpCarry += static_cast<uint64_t>(elapsed) * static_cast<uint64_t>(OutputRate);
  int32_t frames = static_cast<int32_t>(PumpCarry / 1000);
  PumpCarry %= 1000;
  while (frames > 0) {
    const int32_t n = std::min(frames, kChunkFrames);
    MixChunk(Accumulator, n, true);
    frames -= n;
  }
}

AudioResult AudioCreateBuffer(const AudioFormat& format, uint32_t bytes, uint32_t flags, int32_t* buffer) {
  // Written before the checks, so each later failure leaves the caller with kAudioNoBuffer.
  if (buffer) *buffer = kAudioNoBuffer;
  if (!buffer) return kAudioBadParameter;
  if (!AudioFormatIsSupported(format)) return kAudioBadFormat;
  // Guarantees at least one frame, without which the wrap in WrapOrEnd would divide by zero.
  if (bytes < format.blockAlign) return kAudioBadParameter;
  // The samples are allocated and cleared before the lock is taken (a long
  // buffer takes milliseconds) and only linked in under it; when the buffer
  // cannot be linked in, they are freed after the lock is given up.
  std::vector<uint8_t> data;
  try {
    // Silence is 0x80 in unsigned 8-bit samples and 0 in 16-bit ones.
    data.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0x00);
  } catch (const std::bad_alloc&) {
    return kAudioNoMemory;
  }
  std::lock_guard<std::mutex> guard(MixerLock);
  if (!MixerOpen) return kAudioNotOpen;
  int32_t handle = kAudioNoBuffer;
  // The lowest free slot is taken, so a released handle may soon name another buffer.
  for (int32_t i = 0; i < kAudioMaxBuffers; ++i) {
    if (!Voices[i].used) {
      handle = i;
      break;
    }
  }
  if (handle == kAudioNoBuffer) return kAudioTableFull;
  Voice& v = Voices[handle];
  v = Voice{};
  v.data.swap(data);
  v.used = true;
  v.format = format;
  v.flags = flags;
  // Rounded down: 10 bytes of 4-byte frames play as 2 frames, though AudioGetSize still reports
  // 10.
  v.frames = bytes / format.blockAlign;
  v.frequency = format.samplesPerSec;
  UpdateStep(v);
  UpdateGains(v);
  *buffer = handle;
  return kAudioOk;
}

// A handle that names no buffer is ignored. Region pointers from a lock still held end with the
// buffer.
void AudioReleaseBuffer(int32_t buffer) {
  // The voice's memory is taken out under the lock and freed after it.
  std::vector<uint8_t> data, staging;
  std::lock_guard<std::mutex> guard(MixerLock);
  if (Voice* v = Find(buffer)) {
    data.swap(v->data);
    staging.swap(v->staging);
    *v = Voice{};
  }
}

// Hands out a byte range of the buffer for writing, in two regions when it runs past the end. A
// stopped voice gives pointers into its data; a playing one gives a staging copy, since the mixer
// reads the data while the caller writes. One lock per buffer at a time, ended by AudioUnlock.
AudioResult AudioLock(int32_t buffer, uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                      void** region2, uint32_t* bytes2, uint32_t flags) {
  if (region1) *region1 = nullptr;
  if (bytes1) *bytes1 = 0;
  if (region2) *region2 = nullptr;
  if (bytes2) *bytes2 = 0;
  if (!region1 || !bytes1) return kAudioBadParameter;
  // A staging copy larger than the voice has is allocated with the lock
  // given up, then the checks run again on the voice as it then stands; the
  // staging it replaces is freed after the lock.
  std::vector<uint8_t> spare;
  for (;;) {
    std::unique_lock<std::mutex> guard(MixerLock);
    Voice* v = Find(buffer);
    if (!v) return MixerOpen ? kAudioBadHandle : kAudioNotOpen;
    if (v->locked) return kAudioAlreadyLocked;
    const uint32_t size = static_cast<uint32_t>(v->data.size());
    if (flags & kAudioLockEntire) {
      offset = 0;
      bytes = size;
    }
    if (offset >= size || bytes == 0 || bytes > size) return kAudioBadParameter;
    // With a size of 1000, offset 800 and 500 bytes, the first region has 200 bytes and the second
    // 300 from the start of the buffer.
    const uint32_t first = std::min(bytes, size - offset);
    const uint32_t second = bytes - first;
    if (second > 0 && (!region2 || !bytes2)) return kAudioBadParameter;
    uint8_t* base = v->data.data();
    if (v->playing) {
      // Staging is kept between locks, so a stream refilled with equal sizes allocates once.
      if (v->staging.size() < bytes) {
        if (spare.size() < bytes) {
          guard.unlock();
          try {
            spare.assign(bytes, 0);
          } catch (const std::bad_alloc&) {
            return kAudioNoMemory;
          }
          continue;
        }
        v->staging.swap(spare);
      }
      // Filled with the present samples, so bytes the caller leaves untouched go back as they were
      // at the lock.
      std::memcpy(v->staging.data(), base + offset, first);
      if (second > 0) std::memcpy(v->staging.data() + first, base, second);
      base = v->staging.data();
      *region1 = base;
      if (second > 0) *region2 = base + first;
      // Recorded here because the voice may stop or start before the unlock, and `playing` would
      // then not tell where the caller wrote.
      v->staged = true;
    } else {
      *region1 = base + offset;
      if (second > 0) *region2 = base;
      v->staged = false;
    }
    *bytes1 = first;
    if (second > 0) *bytes2 = second;
    v->locked = true;
    v->lockOffset = offset;
    v->lockBytes = bytes;
    return kAudioOk;
  }
}

// Ends the lock and, for a staged one, copies the written bytes into the data under MixerLock. For
// an unstaged lock the samples are already in place and the counts have no effect.
AudioResult AudioUnlock(int32_t buffer, void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) {
  std::lock_guard<std::mutex> guard(MixerLock);
  Voice* v = Find(buffer);
  if (!v) return MixerOpen ? kAudioBadHandle : kAudioNotOpen;
  if (!v->locked) return kAudioNotLocked;
  v->locked = false;
  if (v->staged) {
    // Only the bytes the caller says it wrote, at most what was locked.
    const uint32_t size = static_cast<uint32_t>(v->data.size());
    // The same split as in AudioLock, from the stored range. The second part starts at `first` in
    // staging even when the caller wrote fewer bytes to the first region.
    const uint32_t first = std::min(v->lockBytes, size - v->lockOffset);
    const uint32_t n1 = std::min(bytes1, first);
    const uint32_t n2 = std::min(bytes2, v->lockBytes - first);
    std::memcpy(v->data.data() + v->lockOffset, v->staging.data(), n1);
    if (region2 && n2 > 0) std::memcpy(v->data.data(), v->staging.data() + first, n2);
    v->staged = false;
  }
  return kAudioOk;
}

namespace {

// Runs `op` on the buffer under the mixer's lock; a bad handle or a closed
// mixer gives its result without running it.
template <class Op>
AudioResult OnVoice(int32_t buffer, Op op) {
  std::lock_guard<std::mutex> guard(MixerLock);
  Voice* v = Find(buffer);
  if (!v) return MixerOpen ? kAudioBadHandle : kAudioNotOpen;
  // `op` runs with the lock held, so it must not call another function that takes it.
  return op(*v);
}

// Reads one field of the buffer into `out` (0 or a default on failure).
template <class T, class Read>
AudioResult ReadField(int32_t buffer, T* out, Read read) {
  if (!out) return kAudioBadParameter;
  *out = T{};
  return OnVoice(buffer, [&](Voice& v) {
    *out = read(v);
    return kAudioOk;
  });
}

}  // namespace

// Starts from the present position, so a stopped voice resumes where it was; one that ran to its
// end starts over from 0. On a voice already playing this just changes the looping.
AudioResult AudioPlay(int32_t buffer, bool loop) {
  return OnVoice(buffer, [&](Voice& v) {
    v.loop = loop;
    v.playing = true;
    return kAudioOk;
  });
}

AudioResult AudioStop(int32_t buffer) {
  return OnVoice(buffer, [](Voice& v) {
    v.playing = false;
    return kAudioOk;
  });
}

AudioResult AudioSetCurrentPosition(int32_t buffer, uint32_t position) {
  return OnVoice(buffer, [&](Voice& v) {
    // The byte position is rounded down to a whole frame: 10 with 4-byte frames gives frame 2,
    // byte 8.
    const uint32_t frame = position / v.format.blockAlign;
    if (frame >= v.frames) return kAudioBadParameter;
    v.position = static_cast<uint64_t>(frame) << 32;
    return kAudioOk;
  });
}

AudioResult AudioGetCurrentPosition(int32_t buffer, uint32_t* playCursor) {
  return ReadField(buffer, playCursor,
                   [](const Voice& v) { return static_cast<uint32_t>(v.position >> 32) * v.format.blockAlign; });
}

// A one-shot voice turns false once rendering or pumping has carried it past its end, not by the
// clock alone. A bad handle also gives false.
bool AudioIsPlaying(int32_t buffer) {
  std::lock_guard<std::mutex> guard(MixerLock);
  Voice* v = Find(buffer);
  return v && v->playing;
}

// Changes the pitch from the next rendered frame on; the position is kept and the buffer's format
// is not altered.
AudioResult AudioSetFrequency(int32_t buffer, uint32_t frequency) {
  return OnVoice(buffer, [&](Voice& v) {
    if (frequency < kAudioMinFrequency || frequency > kAudioMaxFrequency) return kAudioBadParameter;
    v.frequency = frequency;
    UpdateStep(v);
    return kAudioOk;
  });
}

AudioResult AudioGetFrequency(int32_t buffer, uint32_t* frequency) {
  return ReadField(buffer, frequency, [](const Voice& v) { return v.frequency; });
}

AudioResult AudioSetVolume(int32_t buffer, int32_t volume) {
  return OnVoice(buffer, [&](Voice& v) {
    if (volume < kAudioVolumeMin || volume > kAudioVolumeMax) return kAudioBadParameter;
    v.volume = volume;
    UpdateGains(v);
    return kAudioOk;
  });
}

AudioResult AudioGetVolume(int32_t buffer, int32_t* volume) {
  return ReadField(buffer, volume, [](const Voice& v) { return v.volume; });
}

AudioResult AudioSetPan(int32_t buffer, int32_t pan) {
  return OnVoice(buffer, [&](Voice& v) {
    if (pan < kAudioPanLeft || pan > kAudioPanRight) return kAudioBadParameter;
    v.pan = pan;
    UpdateGains(v);
    return kAudioOk;
  });
}

AudioResult AudioGetPan(int32_t buffer, int32_t* pan) {
  return ReadField(buffer, pan, [](const Voice& v) { return v.pan; });
}

// The format given at creation: its samplesPerSec does not follow AudioSetFrequency.
AudioResult AudioGetFormat(int32_t buffer, AudioFormat* format) {
  return ReadField(buffer, format, [](const Voice& v) { return v.format; });
}

uint32_t AudioGetSize(int32_t buffer) {
  std::lock_guard<std::mutex> guard(MixerLock);
  Voice* v = Find(buffer);
  return v ? static_cast<uint32_t>(v->data.size()) : 0;
}
