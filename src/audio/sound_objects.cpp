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

namespace {

using voSound::SoundSlot;
using voSound::SoundSlotTable;

// Turns names into numbered slots of mixer buffers and plays them. A load picks a free slot, takes
// PCM from a WAV file, an Ogg file or a resource, copies it into one buffer per mix and fills the
// slot's record last, so a failed load leaves the table as it was. Play, stop and level calls look
// the slot up first and do nothing when it is free, out of range or sound is not ready. The count
// of the buffers' bytes passes from the load's HeldMemory to the slot, and FreeObject or Release
// gives it back.
constexpr const char* kLoadOperation = "voSound::LoadObject";
constexpr int32_t kOggBlock = 4096;

// Resets the record only: buffers and counted bytes must be released before, because their handles
// and count are lost here.
void ClearSlot(SoundSlot& s) {
  s = SoundSlot{};
  s.mixCount = 1;
  s.playMode = -1;
  s.memoryKind = MemoryKind::Sounds;
  for (int32_t& b : s.buffer) b = kAudioNoBuffer;
}

// The first step of a whole decode is this many times the file's bytes
// (Vorbis packs 16-bit PCM about 1:10 at usual rates, 1:45 at its lowest),
// at least kFirstStepMin and at most the length the file states; steps after
// it double.
constexpr int64_t kPlausibleRatio = 32;
constexpr int64_t kFirstStepMin = 256 * 1024;
// The mixer's buffers hold at most this many bytes.
constexpr int64_t kMaxWholeBytes = 0x7FFFFFFF;

// Grows `data` (size == capacity == the bytes counted in `held`) to
// `capacity`: the new block is counted before it is allocated, the old one
// released after it is freed.
bool GrowDecoded(std::vector<uint8_t>* data, int64_t capacity, voSound::HeldMemory& held) {
  const int64_t before = static_cast<int64_t>(data->size());
  // Old and new block exist together during the copy, so growing from 1 MB to 2 MB needs 3 MB in
  // the account for a moment. A refusal leaves `data` and its count unchanged.
  if (!held.Add(capacity)) return false;
  try {
    std::vector<uint8_t> bigger;
    // Reserving first means that assign and resize below do not allocate again.
    bigger.reserve(static_cast<size_t>(capacity));
    bigger.assign(data->begin(), data->end());
    bigger.resize(static_cast<size_t>(capacity));
    data->swap(bigger);
  } catch (const std::exception&) {
    held.Drop(capacity);
    return false;
  }
  // After the swap `bigger` owned the old block and freed it at the end of the try block, so its
  // bytes can leave the count now.
  held.Drop(before);
  return true;
}

// A resource: the 44-byte header (format at byte 20, data size at byte 40),
// then the data, used where it lies.
bool FindSoundResourceData(const char* name, AudioFormat* format, const uint8_t** data, size_t* size) {
  const SoundResource* r = FindSoundResource(name);
  // At least 44 bytes are required, or the unsigned `r->size - 44` below would wrap.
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
  // The stated size is cut to what follows the header: a resource of 1044 bytes that states 5000
  // gives 1000.
  in.Seek(40);
  *size = std::min(static_cast<uint32_t>(in.ReadI32()), r->size - 44);
  *data = r->bytes + 44;
  return true;
}

}  // namespace

void voSound::ClearSlots() {
  for (SoundSlot& s : SoundSlotTable) ClearSlot(s);
}

void voSound::Init() {
  // Stays 0 until the mixer is open, so after a failed open every load gives -1 and the slots are
  // still cleared.
  SoundReady = 0;
  ClearSlots();
  if (AudioMixerOpen(kAudioOutputDevice, kAudioDefaultOutputRate) != kAudioOk) return;
  SoundReady = 1;
}

void voSound::Release() {
  if (SoundReady != 0) {
    // Buffers go back while the mixer is still open; it is closed after the loop.
    for (SoundSlot& s : SoundSlotTable) {
      if (!s.used) continue;
      for (int32_t& b : s.buffer) {
        AudioStop(b);
        AudioReleaseBuffer(b);
        b = kAudioNoBuffer;
      }
      ReleaseMemory(s.memoryKind, s.memoryBytes);
      s.memoryBytes = 0;
    }
    AudioMixerClose();
  }
  ClearSlots();
  SoundReady = 0;
}

void voSound::ResetSoundObjects() {
  AudioMixerClose();
  SoundReady = 0;
  ClearSlots();
}

// Only finds the slot, without reserving it: it stays free until FinishLoad marks it used, so two
// calls with no FinishLoad between them give the same number.
int32_t voSound::ChooseSlot(const char* name, int32_t mixes, const char* operation) {
  if (SoundReady == 0 || !name) return -1;
  if (mixes < -kMaxMixes || mixes > kMaxMixes) return ReportError(operation, "ミックス数が多過ぎます"), -1;
  int32_t slot = -1;
  for (int32_t i = 0; i < kSoundSlots; ++i) {
    if (!SoundSlotTable[i].used) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return ReportError(operation, "オブジェクト数が多過ぎます"), -1;
  // The limit includes the terminator: 30 bytes fit, 31 are refused. FinishLoad therefore never
  // cuts a name.
  if (std::strlen(name) >= static_cast<size_t>(kSoundNameSize))
    return ReportError(operation, "ファイル名またはリソース名が長すぎます"), -1;
  return slot;
}

// 0 gives 1 and -3 gives 3. ChooseSlot has already limited the value to -10..10, so the result
// fits the buffer arrays.
int32_t voSound::MixesOf(int32_t mixes) { return std::max(1, mixes < 0 ? -mixes : mixes); }

uint32_t voSound::BufferFlags() { return (WindowFlags & kWindowKeepRunning) ? kAudioGlobalFocus : 0u; }

std::string voSound::SoundPath(const char* name) {
  // LoadObject treats the empty path as a missing file and goes on to look for a resource of that
  // name.
  if (!IsNameInsideGameFolder(name)) return {};
  return voSystem::GetExeDirectory() + name;
}

// Clears the whole record first, so the caller has to set memoryKind and memoryBytes after this
// call.
void voSound::FinishLoad(int32_t slot, const char* name, int32_t mixes, const int32_t* buffers) {
  SoundSlot& s = SoundSlotTable[slot];
  ClearSlot(s);
  const int32_t count = MixesOf(mixes);
  for (int32_t m = 0; m < count; ++m) {
    s.buffer[m] = buffers[m];
    AudioGetFrequency(buffers[m], &s.frequency[m]);
    s.baseFrequency = s.frequency[m];
  }
  s.mixCount = count;
  // Uses the signed argument, not the count: -3 gives three buffers but play mode -1, and
  // StartRoundRobin then leaves the levels alone.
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

// `data` is kept at the full size of its counted block while `filled` marks how much is real PCM.
// `format` is written only on Ok, and `*dataHeld` stays 0 on any other result.
voSound::OggWholeResult voSound::DecodeOggWhole(std::vector<uint8_t> bytes, MemoryKind kind, AudioFormat* format,
                                                std::vector<uint8_t>* data, int64_t* dataHeld) {
  *dataHeld = 0;
  data->clear();
  const int64_t fileBytes = static_cast<int64_t>(bytes.size());
  OggDecoder* d = OggDecoderOpen(std::move(bytes));
  if (!d) return OggWholeResult::NotOgg;
  int32_t channels = 0, rate = 0;
  OggDecoderInfo(d, &channels, &rate);
  const int64_t frameBytes = int64_t{channels} * 2;
  // A total of 0 or less counts as no stated length. Frames are limited before the multiplication
  // so that it cannot overflow: at 4 bytes a frame the most is 536870912 frames, or 2147483648
  // bytes, one more than kMaxWholeBytes.
  const int64_t frames = OggDecoderPcmTotal(d);
  // The length the last page states, which a file may overstate at will.
  const int64_t stated = frames <= 0 ? 0 : std::min(frames, kMaxWholeBytes / frameBytes + 1) * frameBytes;
  // A file of 100000 bytes starts with 3200000; one of 5000 would give 160000 and is raised to
  // 262144.
  const int64_t firstStep = std::max(kFirstStepMin, fileBytes * kPlausibleRatio);
  HeldMemory held(kind);
  size_t filled = 0;
  OggWholeResult result = OggWholeResult::Ok;
  for (;;) {
    if (filled == data->size()) {
      const int64_t size = static_cast<int64_t>(data->size());
      // A full buffer at the stated length or at the limit ends the decode; anything the stream
      // holds beyond that is not read.
      if (size >= kMaxWholeBytes || (stated > 0 && size >= stated)) break;
      int64_t next = size == 0 ? firstStep : size * 2;
      // With a first step of 3200000 and 5000000 stated, the second step is 5000000 instead of
      // 6400000.
      if (stated > size && stated < next) next = stated;
      next = std::min(next, kMaxWholeBytes);
      if (!GrowDecoded(data, next, held)) {
        result = OggWholeResult::NoMemory;
        break;
      }
    }
    // Never 0, because a full buffer has just been grown or has ended the loop.
    const int32_t ask = static_cast<int32_t>(std::min<size_t>(kOggBlock, data->size() - filled));
    const int32_t got = OggDecoderRead(d, data->data() + filled, ask);
    // Zero and negative results both end the loop, and what was decoded so far is returned as Ok.
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  OggDecoderClose(d);
  if (result != OggWholeResult::Ok) {
    // Frees the block before `held` goes out of scope and releases its count.
    std::vector<uint8_t>().swap(*data);
    return result;
  }
  // The capacity stays, so the count handed over is that of the whole block and can exceed
  // `filled`.
  data->resize(filled);
  *format = AudioPcm16Format(static_cast<uint16_t>(channels), static_cast<uint32_t>(rate));
  *dataHeld = held.Keep();
  return OggWholeResult::Ok;
}

int32_t voSound::LoadObject(const char* name, int32_t mixes) {
  const int32_t slot = ChooseSlot(name, mixes, kLoadOperation);
  if (slot < 0) return -1;
  // Every byte the load holds is counted before it is allocated; when the
  // account refuses or the memory cannot be had, the load fails with the
  // source's message and keeps nothing.
  AudioFormat format{};
  const uint8_t* pcm = nullptr;
  size_t pcmBytes = 0;
  // Both holders are declared before the vectors, so they are destroyed after them: on every
  // return the memory is freed first and then uncounted.
  HeldMemory fileHeld(MemoryKind::Sounds);
  HeldMemory decodedHeld(MemoryKind::Sounds);
  std::vector<uint8_t> file, decoded;
  const std::string path = SoundPath(name);
  const SoundFileRead read = path.empty() ? SoundFileRead::Missing : ReadSoundFile(path, fileHeld, &file);
  // Lack of memory ends the load here; only a missing or unrecognised file falls back to a
  // resource.
  if (read == SoundFileRead::NoMemory)
    return ReportError(kLoadOperation, "サウンドバッファが生成できません", kAudioNoMemory), -1;
  bool found = false;
  if (read == SoundFileRead::Ok) {
    size_t at = 0;
    if (FindWaveData(file, &format, &at, &pcmBytes) == 0) {
      // Points into `file`, which has to stay unchanged until the copy into the buffers.
      pcm = file.data() + at;
      found = true;
    } else {
      int64_t held = 0;
      const OggWholeResult r = DecodeOggWhole(std::move(file), MemoryKind::Sounds, &format, &decoded, &held);
      // DecodeOggWhole has already counted these bytes, so they are adopted, not added a second
      // time.
      decodedHeld.Adopt(held);
      fileHeld.Drop(fileHeld.bytes());  // the decoder has freed them
      if (r == OggWholeResult::NoMemory)
        return ReportError(kLoadOperation, "メモリが確保できないため、Oggファイルの読み込みに失敗しました。"), -1;
      if (r == OggWholeResult::Ok) {
        pcm = decoded.data();
        pcmBytes = decoded.size();
        found = true;
      }
    }
  }
  if (!found && !FindSoundResourceData(name, &format, &pcm, &pcmBytes))
    return ReportError(kLoadOperation, "WAVEリソースが見つかりません"), -1;

  const int32_t count = MixesOf(mixes);
  HeldMemory buffersHeld(MemoryKind::Sounds);
  // Each mix gets its own copy: 200000 bytes of PCM with 3 mixes reserve 600000. The size must
  // also fit the 32-bit argument of AudioCreateBuffer.
  if (pcmBytes > UINT32_MAX || !buffersHeld.Add(static_cast<int64_t>(pcmBytes) * count))
    return ReportError(kLoadOperation, "サウンドバッファが生成できません", kAudioNoMemory), -1;
  int32_t buffers[kMaxMixes];
  for (int32_t m = 0; m < count; ++m) {
    const AudioResult r = AudioCreateBuffer(format, static_cast<uint32_t>(pcmBytes), BufferFlags(), &buffers[m]);
    if (r != kAudioOk) {
      // Buffer `m` was not created, so only the ones before it are released.
      ReleaseBuffers(buffers, m);
      return ReportError(kLoadOperation, "サウンドバッファが生成できません", r), -1;
    }
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (AudioLock(buffers[m], 0, 0, &p1, &n1, &p2, &n2, kAudioLockEntire) == kAudioOk) {
      std::memcpy(p1, pcm, n1);
      // The locked area may come in two parts; the second continues the PCM where the first
      // stopped and copies no more than is left.
      if (p2) std::memcpy(p2, pcm + n1, std::min<size_t>(n2, pcmBytes - n1));
      AudioUnlock(buffers[m], p1, n1, p2, n2);
    }
  }
  FinishLoad(slot, name, mixes, buffers);
  SoundSlotTable[slot].memoryKind = MemoryKind::Sounds;
  // Keep moves the count to the slot; without it the holder would release the bytes while the
  // buffers still exist.
  SoundSlotTable[slot].memoryBytes = buffersHeld.Keep();
  return slot;
}

void voSound::FreeObject(int32_t slot) {
  if (SoundReady == 0 || slot < 0 || slot >= kSoundSlots || !SoundSlotTable[slot].used) return;
  SoundSlot& s = SoundSlotTable[slot];
  for (int32_t& b : s.buffer) {
    AudioStop(b);
    AudioReleaseBuffer(b);
  }
  ReleaseMemory(s.memoryKind, s.memoryBytes);
  // Marks the slot free, so a second call for the same number returns at the check above.
  ClearSlot(s);
}

SoundSlot* voSound::FindSlot(int32_t slot) {
  if (SoundReady == 0 || slot < 0 || slot >= kSoundSlots || !SoundSlotTable[slot].used) return nullptr;
  return &SoundSlotTable[slot];
}

// The mixes a level operation acts on: [first, last).
bool voSound::MixRange(const SoundSlot& s, int32_t mix, int32_t* first, int32_t* last) {
  // With 3 mixes and roundRobin 2, mix 1 gives [1, 2), mix 3 gives false, -2 gives [2, 3) and -1
  // gives [0, 3).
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
  // The mix may still be sounding from an earlier play, so it is stopped and rewound before it
  // starts again.
  AudioStop(buffer);
  AudioSetCurrentPosition(buffer, 0);
  AudioPlay(buffer, loop);
}

void PlayWith(int32_t slot, int32_t mix, bool loop) {
  SoundSlot* s = voSound::FindSlot(slot);
  if (!s) return;
  // A named mix leaves roundRobin and playMode untouched; one past the slot's count is ignored.
  if (mix >= 0) {
    if (mix < s->mixCount) Restart(s->buffer[mix], loop);
    return;
  }
  voSound::StartRoundRobin(*s, slot, mix, loop);
}

}  // namespace

void voSound::StartRoundRobin(SoundSlot& s, int32_t slot, int32_t mix, bool loop) {
  // The reset covers every mix, so levels set before such a play are lost. Other negative values
  // also play the round-robin mix but keep levels and play mode.
  if (mix == kMixRoundRobin && s.playMode >= 0) {
    ResetFrequency(slot, kMixAll);
    ResetPan(slot, kMixAll);
    ResetVolume(slot, kMixAll);
    s.playMode = 1;
  }
  s.roundRobin = std::clamp(s.roundRobin, 0, s.mixCount - 1);
  Restart(s.buffer[s.roundRobin], loop);
  // With 3 mixes the order is 0, 1, 2, 0; a mix still sounding when its turn returns is cut and
  // restarted.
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
  for (int32_t m = 0; m < s->mixCount; ++m) {
    AudioStop(s->buffer[m]);
    AudioSetCurrentPosition(s->buffer[m], 0);
  }
  // Only 1 goes back to 0; a slot at -1 keeps that value, which marks it as having no level reset.
  if (s->playMode == 1) s->playMode = 0;
}

namespace {

void ApplyFrequency(SoundSlot& s, int32_t m, uint32_t hz) {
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
  return *s && voSound::MixRange(**s, mix, first, last);
}

}  // namespace

void voSound::SetFrequency(int32_t slot, int32_t step, int32_t mix) {
  SoundSlot* s;
  int32_t first, last;
  if (!Range(slot, mix, &s, &first, &last)) return;
  // Starts from the base, not the current frequency, so repeated calls do not add up: base 44100
  // and step -10 give 43100 each time. The 64-bit sum keeps a large step from wrapping before the
  // clamp.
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
  // Value 5000 with a master of 0.5 gives 2500 - 10000 = -7500. The subtraction is done in 64 bits
  // so that it cannot wrap below INT32_MIN.
  const int64_t level =
      int64_t{TruncToInt32(static_cast<double>(value) * static_cast<double>(SoundMasterVolume))} - 10000;
  const int32_t volume = static_cast<int32_t>(std::clamp<int64_t>(level, kAudioVolumeMin, kAudioVolumeMax));
  for (int32_t m = first; m < last; ++m) ApplyVolume(*s, m, volume);
}

void voSound::ResetVolume(int32_t slot, int32_t mix) {
  SoundSlot* s;
  int32_t first, last;
  if (!Range(slot, mix, &s, &first, &last)) return;
  // Same as a value of 10000, so the master still applies: 1.0 gives 0 and 0.5 gives -5000.
  const int64_t level = int64_t{TruncToInt32(static_cast<double>(SoundMasterVolume) * 10000.0)} - 10000;
  const int32_t volume = static_cast<int32_t>(std::clamp<int64_t>(level, INT32_MIN, INT32_MAX));
  for (int32_t m = first; m < last; ++m) ApplyVolume(*s, m, volume);
}
