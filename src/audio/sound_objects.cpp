// The sound slots: loading, freeing, playing and levels per mix.
#include "audio/sound_objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "audio/sound_slot_support.h"
#include "common/byte_io.h"
#include "common/trunc.h"
#include "platform/files.h"
#include "platform/ogg_decoder.h"
#include "platform/resources.h"
#include "system/error_report.h"
#include "system/options.h"
#include "system/system_functions.h"
#include "system/system_state.h"

int32_t voSound::SoundReady = 0;
voSound::SoundSlot voSound::SoundSlotTable[voSound::kSoundSlots];

namespace {

using voSound::SoundSlot;
using voSound::SoundSlotTable;

constexpr const char* kLoadOperation = "voSound::LoadObject";
constexpr int32_t kOggBlock = 4096;

// Overwrites the handles without releasing them, so callers must release the buffers first or
// close the mixer.
void ClearSlot(SoundSlot& s) {
  s = SoundSlot{};
  s.mixCount = 1;
  s.playMode = -1;
  // Zeroing alone would leave handle 0 in each entry, which is not the mark for no buffer.
  for (int32_t& b : s.buffer) b = kAudioNoBuffer;
}

// The whole decode of an Ogg file: 16-bit PCM, or false (with the memory
// message when the buffer cannot be had).
bool DecodeOggWhole(std::vector<uint8_t> bytes, AudioFormat* format, std::vector<uint8_t>* data, bool* noMemory) {
  OggDecoder* d = OggDecoderOpen(std::move(bytes));
  // Not an Ogg file: noMemory stays false, which lets LoadObject go on to the resources.
  if (!d) return false;
  int32_t channels = 0, rate = 0;
  OggDecoderInfo(d, &channels, &rate);
  const int64_t total = OggDecoderPcmTotal(d);
  // Frames x channels x 2 bytes, in 64 bits so the limit test sees the true size: 44100 stereo
  // frames make 176400 bytes. A negative total counts as 0.
  const int64_t size = total < 0 ? 0 : total * channels * 2;
  bool ok = size <= 0x7FFFFFFF;
  if (ok) {
    try {
      data->assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  // A size above the 32-bit limit is reported in the same way as a failed allocation.
  if (!ok) {
    *noMemory = true;
    OggDecoderClose(d);
    return false;
  }
  size_t filled = 0;
  while (filled < data->size()) {
    const int32_t ask = static_cast<int32_t>(std::min<size_t>(kOggBlock, data->size() - filled));
    const int32_t got = OggDecoderRead(d, data->data() + filled, ask);
    // An end or an error before the expected total keeps what was decoded so far; the resize below
    // cuts off the unfilled zeros.
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  data->resize(filled);
  *format = AudioPcm16Format(static_cast<uint16_t>(channels), static_cast<uint32_t>(rate));
  OggDecoderClose(d);
  return true;
}

// A resource: the 44-byte header (format at byte 20, data size at byte 40), then the data.
bool ReadSoundResource(const char* name, AudioFormat* format, std::vector<uint8_t>* data) {
  const SoundResource* r = FindSoundResource(name);
  // This minimum also keeps the subtraction of 44 further down from wrapping below zero.
  if (!r || !r->bytes || r->size < 44) return false;
  std::vector<uint8_t> header(r->bytes, r->bytes + 44);
  ByteReader in(header);
  in.Seek(20);
  format->formatTag = static_cast<uint16_t>(in.ReadI16());
  format->channels = static_cast<uint16_t>(in.ReadI16());
  format->samplesPerSec = static_cast<uint32_t>(in.ReadI32());
  format->avgBytesPerSec = static_cast<uint32_t>(in.ReadI32());
  format->blockAlign = static_cast<uint16_t>(in.ReadI16());
  format->bitsPerSample = static_cast<uint16_t>(in.ReadI16());
  in.Seek(40);
  // The size in the header is capped by the bytes present: 5000 claimed in a resource of 1044
  // bytes gives 1000.
  const uint32_t size = std::min(static_cast<uint32_t>(in.ReadI32()), r->size - 44);
  data->assign(r->bytes + 44, r->bytes + 44 + size);
  return true;
}

}  // namespace

void voSound::ClearSlots() {
  for (SoundSlot& s : SoundSlotTable) ClearSlot(s);
}

void voSound::Init() {
  SoundReady = 0;
  ClearSlots();
  // On failure SoundReady stays 0, and that turns the later loads and slot operations into no-ops.
  if (AudioMixerOpen(kAudioOutputDevice, kAudioDefaultOutputRate) != kAudioOk) return;
  SoundReady = 1;
}

void voSound::Release() {
  if (SoundReady != 0) {
    for (SoundSlot& s : SoundSlotTable) {
      if (!s.used) continue;
      // Runs over all kMaxMixes entries, including those past mixCount that hold kAudioNoBuffer.
      for (int32_t& b : s.buffer) {
        AudioStop(b);
        AudioReleaseBuffer(b);
        b = kAudioNoBuffer;
      }
    }
    // The mixer closes last, since the calls above still need it.
    AudioMixerClose();
  }
  ClearSlots();
  SoundReady = 0;
}

// Unlike Release, this closes the mixer whatever SoundReady says and does not release the buffers
// one by one.
void ResetAudioState() {
  AudioMixerClose();
  voSound::SoundReady = 0;
  voSound::ClearSlots();
}

int32_t voSound::ChooseSlot(const char* name, int32_t mixes, const char* operation) {
  // No sound or no name fails silently; the other failures here report an error first, the comma
  // expression then giving -1.
  if (SoundReady == 0 || !name) return -1;
  // The bound applies to both signs and keeps the loaders' local arrays of kMaxMixes handles large
  // enough.
  if (mixes < -kMaxMixes || mixes > kMaxMixes) return ReportError(operation, "ミックス数が多過ぎます"), -1;
  int32_t slot = -1;
  // The lowest free slot wins. It is not reserved, so FinishLoad must run before another slot is
  // chosen.
  for (int32_t i = 0; i < kSoundSlots; ++i) {
    if (!SoundSlotTable[i].used) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return ReportError(operation, "オブジェクト数が多過ぎます"), -1;
  // Equal length is refused as well, leaving room for the terminator: 30 bytes is the longest
  // name.
  if (std::strlen(name) >= static_cast<size_t>(kSoundNameSize))
    return ReportError(operation, "ファイル名またはリソース名が長すぎます"), -1;
  return slot;
}

// The sign does not affect the count: 4 and -4 both give four buffers, and 0 gives one.
int32_t voSound::MixesOf(int32_t mixes) { return std::max(1, mixes < 0 ? -mixes : mixes); }

uint32_t voSound::BufferFlags() { return (WindowFlags & kWindowKeepRunning) ? kAudioGlobalFocus : 0u; }

std::string voSound::SoundPath(const char* name) {
  // An empty path means the name was refused. LoadObject then tries the resources, while
  // LoadObjectOgg fails.
  if (!IsNameInsideGameFolder(name)) return {};
  return voSystem::GetExeDirectory() + name;
}

void voSound::FinishLoad(int32_t slot, const char* name, int32_t mixes, const int32_t* buffers) {
  SoundSlot& s = SoundSlotTable[slot];
  ClearSlot(s);
  const int32_t count = MixesOf(mixes);
  for (int32_t m = 0; m < count; ++m) {
    s.buffer[m] = buffers[m];
    AudioGetFrequency(buffers[m], &s.frequency[m]);
    // The mixes share one format, so whichever is read last serves as the base for all.
    s.baseFrequency = s.frequency[m];
  }
  s.mixCount = count;
  // Tests the signed argument, not the count: -4 makes four buffers but keeps play mode -1, so
  // round-robin plays leave its levels alone.
  s.playMode = mixes > 1 ? 0 : -1;
  s.used = 1;
  std::snprintf(s.name, sizeof s.name, "%s", name);
}

void voSound::ReleaseBuffers(int32_t* buffers, int32_t count) {
  for (int32_t m = 0; m < count; ++m) {
    AudioReleaseBuffer(buffers[m]);
    buffers[m] = kAudioNoBuffer;
  }
}

// Tries the name as a WAV file, then as a whole Ogg file, then as a resource, and copies the
// resulting PCM into each mix. The slot is filled in only at the end, so a failure leaves the
// table unchanged.
int32_t voSound::LoadObject(const char* name, int32_t mixes) {
  const int32_t slot = ChooseSlot(name, mixes, kLoadOperation);
  if (slot < 0) return -1;
  AudioFormat format{};
  std::vector<uint8_t> data;
  const std::string path = SoundPath(name);
  FileReadResult file;
  if (!path.empty()) file = ReadHostFile(path);
  bool found = file.ok && ParseWaveFile(file.bytes, &format, &data) == 0;
  if (!found && file.ok) {
    bool noMemory = false;
    // The file's bytes are moved away here, so nothing after this may read them.
    found = DecodeOggWhole(std::move(file.bytes), &format, &data, &noMemory);
    // Running out of memory ends the load instead of falling back to a resource of the same name.
    if (noMemory) return ReportError(kLoadOperation, "メモリが確保できないため、Oggファイルの読み込みに失敗しました。"), -1;
  }
  if (!found && !ReadSoundResource(name, &format, &data))
    return ReportError(kLoadOperation, "WAVEリソースが見つかりません"), -1;

  const int32_t count = MixesOf(mixes);
  int32_t buffers[kMaxMixes];
  for (int32_t m = 0; m < count; ++m) {
    const AudioResult r = AudioCreateBuffer(format, static_cast<uint32_t>(data.size()), BufferFlags(), &buffers[m]);
    if (r != kAudioOk) {
      // Buffer m was not made, so only the m before it are released.
      ReleaseBuffers(buffers, m);
      return ReportError(kLoadOperation, "サウンドバッファが生成できません", r), -1;
    }
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (AudioLock(buffers[m], 0, 0, &p1, &n1, &p2, &n2, kAudioLockEntire) == kAudioOk) {
      std::memcpy(p1, data.data(), n1);
      // The second piece continues n1 bytes into the data and is capped by what remains there.
      if (p2) std::memcpy(p2, data.data() + n1, std::min<size_t>(n2, data.size() - n1));
      AudioUnlock(buffers[m], p1, n1, p2, n2);
    }
  }
  FinishLoad(slot, name, mixes, buffers);
  return slot;
}

void voSound::FreeObject(int32_t slot) {
  if (SoundReady == 0 || slot < 0 || slot >= kSoundSlots || !SoundSlotTable[slot].used) return;
  SoundSlot& s = SoundSlotTable[slot];
  for (int32_t& b : s.buffer) {
    AudioStop(b);
    AudioReleaseBuffer(b);
  }
  // Makes the slot available again, so a number kept by a caller may later name another sound.
  ClearSlot(s);
}

SoundSlot* voSound::FindSlot(int32_t slot) {
  if (SoundReady == 0 || slot < 0 || slot >= kSoundSlots || !SoundSlotTable[slot].used) return nullptr;
  // Points into the table itself: changes through it are lasting, and freeing the slot clears what
  // it points to.
  return &SoundSlotTable[slot];
}

// The mixes a level operation acts on: [first, last).
bool voSound::MixRange(const SoundSlot& s, int32_t mix, int32_t* first, int32_t* last) {
  // With four mixes and roundRobin 3, mix 2 gives [2, 3), kMixRoundRobin gives [3, 4), kMixAll
  // gives [0, 4), and mix 4 gives false.
  if (mix >= 0) {
    if (mix >= s.mixCount) return false;
    *first = mix;
  } else if (mix == kMixRoundRobin) {
    *first = std::clamp(s.roundRobin, 0, s.mixCount - 1);
  } else {
    *first = 0;
    *last = s.mixCount;
    return true;
  }
  *last = *first + 1;
  return true;
}

namespace {

void Restart(int32_t buffer, bool loop) {
  // Stopping and rewinding first makes a sound that is already playing start over from its
  // beginning.
  AudioStop(buffer);
  AudioSetCurrentPosition(buffer, 0);
  AudioPlay(buffer, loop);
}

void PlayWith(int32_t slot, int32_t mix, bool loop) {
  SoundSlot* s = voSound::FindSlot(slot);
  if (!s) return;
  if (mix >= 0) {
    // A mix number past the count is ignored and does not fall back to another mix.
    if (mix < s->mixCount) Restart(s->buffer[mix], loop);
    return;
  }
  voSound::StartRoundRobin(*s, slot, mix, loop);
}

}  // namespace

void voSound::StartRoundRobin(SoundSlot& s, int32_t slot, int32_t mix, bool loop) {
  // Only kMixRoundRobin puts the levels back to their defaults, and only on slots loaded with more
  // than one mix. Other negative values play with the levels already set.
  if (mix == kMixRoundRobin && s.playMode >= 0) {
    ResetFrequency(slot, kMixAll);
    ResetPan(slot, kMixAll);
    ResetVolume(slot, kMixAll);
    s.playMode = 1;
  }
  s.roundRobin = std::clamp(s.roundRobin, 0, s.mixCount - 1);
  Restart(s.buffer[s.roundRobin], loop);
  // Moves on after starting, so three mixes play as 0, 1, 2, 0. From now on a level call with
  // kMixRoundRobin acts on the next mix, not on the one just started.
  if (++s.roundRobin >= s.mixCount) s.roundRobin = 0;
}

void voSound::Play(int32_t slot, int32_t mix) { PlayWith(slot, mix, false); }
void voSound::PlayLoop(int32_t slot, int32_t mix) { PlayWith(slot, mix, true); }

void voSound::Stop(int32_t slot, int32_t mix) {
  SoundSlot* s = FindSlot(slot);
  if (!s) return;
  if (mix >= 0) {
    if (mix < s->mixCount) {
      AudioStop(s->buffer[mix]);
      AudioSetCurrentPosition(s->buffer[mix], 0);
    }
    return;
  }
  // Here kMixRoundRobin also stops every mix, unlike in the level operations. The round-robin
  // position is kept.
  for (int32_t m = 0; m < s->mixCount; ++m) {
    AudioStop(s->buffer[m]);
    AudioSetCurrentPosition(s->buffer[m], 0);
  }
  // Only 1 goes back to 0; a slot at -1 must stay there to keep its levels on later plays.
  if (s->playMode == 1) s->playMode = 0;
}

namespace {

void ApplyFrequency(SoundSlot& s, int32_t m, uint32_t hz) {
  // The table keeps a copy of the level beside the one sent to the mixer; going through these
  // helpers keeps the two in step.
  s.frequency[m] = hz;
  AudioSetFrequency(s.buffer[m], hz);
}
void ApplyPan(SoundSlot& s, int32_t m, int32_t pan) {
  s.pan[m] = pan;
  AudioSetPan(s.buffer[m], pan);
}
void ApplyVolume(SoundSlot& s, int32_t m, int32_t volume) {
  s.volume[m] = volume;
  AudioSetVolume(s.buffer[m], volume);
}

// The mixes of `mix` on a used slot, or false.
bool Range(int32_t slot, int32_t mix, SoundSlot** s, int32_t* first, int32_t* last) {
  *s = voSound::FindSlot(slot);
  // The slot test comes first, so a free slot is never dereferenced.
  return *s && voSound::MixRange(**s, mix, first, last);
}

}  // namespace

void voSound::SetFrequency(int32_t slot, int32_t step, int32_t mix) {
  SoundSlot* s;
  int32_t first, last;
  if (!Range(slot, mix, &s, &first, &last)) return;
  // Counted from the base each time, so repeated calls do not add up: base 22050 and step 10 give
  // 23050. In 64 bits a large step cannot overflow before it is limited.
  const int64_t hz = std::clamp<int64_t>(int64_t{s->baseFrequency} + 100 * int64_t{step}, kAudioMinFrequency,
                                         kAudioMaxFrequency);
  for (int32_t m = first; m < last; ++m) ApplyFrequency(*s, m, static_cast<uint32_t>(hz));
}

void voSound::ResetFrequency(int32_t slot, int32_t mix) {
  SoundSlot* s;
  int32_t first, last;
  if (!Range(slot, mix, &s, &first, &last)) return;
  for (int32_t m = first; m < last; ++m) ApplyFrequency(*s, m, s->baseFrequency);
}

void voSound::SetPan(int32_t slot, int32_t pan, int32_t mix) {
  SoundSlot* s;
  int32_t first, last;
  if (!Range(slot, mix, &s, &first, &last)) return;
  // Values outside the range are limited to full left or full right, not refused.
  for (int32_t m = first; m < last; ++m) ApplyPan(*s, m, std::clamp(pan, kAudioPanLeft, kAudioPanRight));
}

void voSound::ResetPan(int32_t slot, int32_t mix) {
  SoundSlot* s;
  int32_t first, last;
  if (!Range(slot, mix, &s, &first, &last)) return;
  for (int32_t m = first; m < last; ++m) ApplyPan(*s, m, 0);
}

// In double from the float master: 10000 x 0.9f truncates to 8999, so full
// level at "-vs 90" is -1001.
void voSound::SetVolume(int32_t slot, int32_t value, int32_t mix) {
  SoundSlot* s;
  int32_t first, last;
  if (!Range(slot, mix, &s, &first, &last)) return;
  // Full level is 0 and lower ones are negative: value 5000 at master 1.0 gives -5000. The
  // subtraction is in 64 bits because the truncated product may already be near the int32 minimum.
  const int64_t level =
      int64_t{TruncToInt32(static_cast<double>(value) * static_cast<double>(SoundMasterVolume))} - 10000;
  const int32_t volume = static_cast<int32_t>(std::clamp<int64_t>(level, kAudioVolumeMin, kAudioVolumeMax));
  for (int32_t m = first; m < last; ++m) ApplyVolume(*s, m, volume);
}

void voSound::ResetVolume(int32_t slot, int32_t mix) {
  SoundSlot* s;
  int32_t first, last;
  if (!Range(slot, mix, &s, &first, &last)) return;
  // Works as SetVolume does with value 10000, so the reset level still follows the master volume:
  // master 0.5 gives -5000.
  const int64_t level = int64_t{TruncToInt32(static_cast<double>(SoundMasterVolume) * 10000.0)} - 10000;
  const int32_t volume = static_cast<int32_t>(std::clamp<int64_t>(level, INT32_MIN, INT32_MAX));
  for (int32_t m = first; m < last; ++m) ApplyVolume(*s, m, volume);
}
