// The streaming path: an Ogg file kept open behind a one-second looping
// buffer whose halves are refilled once per frame, on the frame's thread.
#include <algorithm>
#include <cstring>
#include <new>

#include "audio/sound_objects.h"
#include "audio/sound_slot_support.h"
#include "platform/files.h"
#include "platform/ogg_decoder.h"
#include "system/error_report.h"

namespace {

constexpr const char* kOggOperation = "voSound::LoadObjectOgg";
constexpr int32_t kOggBlock = 4096;

// Fills a buffer's region [offset, offset + bytes) from the stream; false
// when the lock fails.
bool FillRegion(int32_t buffer, uint32_t offset, uint32_t bytes, voSound::OggStream* stream, int32_t loop,
                uint32_t flags) {
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // A locked region can come back in two parts when it wraps round the end of the buffer; decoding
  // them in this order keeps the sound continuous.
  if (AudioLock(buffer, offset, bytes, &p1, &n1, &p2, &n2, flags) != kAudioOk) return false;
  voSound::DecodeOgg(stream, p1, static_cast<int32_t>(n1), loop, nullptr);
  if (p2) voSound::DecodeOgg(stream, p2, static_cast<int32_t>(n2), loop, nullptr);
  AudioUnlock(buffer, p1, n1, p2, n2);
  return true;
}

bool FillWhole(int32_t buffer, voSound::OggStream* stream) {
  return FillRegion(buffer, 0, 0, stream, 0, kAudioLockEntire);
}

}  // namespace

// Zeroes `dest`, then decodes in reads of at most 4096 bytes and returns the bytes decoded. If
// 10000 are wanted and the stream ends after 6000, a call without loop returns 6000 and the other
// 4000 stay silent; with loop 1 it goes back to the start and fills them. `endOut` becomes true on
// such an end without loop or on a null argument, not on a read error.
int32_t voSound::DecodeOgg(OggStream* stream, void* dest, int32_t length, int32_t loop, bool* endOut) {
  if (!dest || !stream) {
    if (endOut) *endOut = true;
    return 0;
  }
  if (endOut) *endOut = false;
  if (length <= 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(dest);
  std::memset(out, 0, static_cast<size_t>(length));
  int32_t filled = 0;
  bool justSought = false;
  while (filled < length) {
    const int32_t got = OggDecoderRead(stream->decoder, out + filled, std::min(kOggBlock, length - filled));
    if (got == 0) {
      // Decoded data clears `justSought`, so a stream that yields nothing straight after a rewind
      // ends the loop instead of seeking for ever.
      if (loop != 1 || justSought) {
        if (loop != 1 && endOut) *endOut = true;
        break;
      }
      if (!OggDecoderSeekStart(stream->decoder)) break;
      justSought = true;
      continue;
    }
    if (got < 0) break;
    justSought = false;
    filled += got;
  }
  return filled;
}

// On success the caller holds the stream and gives it back with FreeOggStream, while the buffers
// go to the slot. A failure returns -1 and leaves `*streamOut` null, as it is set last.
int32_t voSound::LoadObjectOgg(const char* name, OggStream** streamOut, int32_t mixes) {
  if (streamOut) *streamOut = nullptr;
  if (!streamOut) return -1;
  const int32_t slot = ChooseSlot(name, mixes, kOggOperation);
  if (slot < 0) return -1;
  // The decoder holds the whole file; the file and the buffers are counted
  // as Streams before they are allocated, and memory that cannot be had
  // fails the load as a buffer that cannot be created.
  const std::string path = SoundPath(name);
  if (path.empty()) return -1;
  HeldMemory fileHeld(MemoryKind::Streams);
  std::vector<uint8_t> file;
  const SoundFileRead read = ReadSoundFile(path, fileHeld, &file);
  if (read == SoundFileRead::NoMemory)
    return ReportError(kOggOperation, "サウンドバッファが生成できません", kAudioNoMemory), -1;
  if (read != SoundFileRead::Ok) return -1;
  OggStream* stream = new (std::nothrow) OggStream{};
  if (!stream) return ReportError(kOggOperation, "サウンドバッファが生成できません", kAudioNoMemory), -1;
  stream->decoder = OggDecoderOpen(std::move(file));
  if (!stream->decoder) {
    delete stream;
    return -1;
  }
  // From here the stream carries the file's reservation, so the later failures go through
  // FreeOggStream.
  stream->memoryBytes = fileHeld.Keep();
  int32_t channels = 0, rate = 0;
  OggDecoderInfo(stream->decoder, &channels, &rate);
  const AudioFormat format = AudioPcm16Format(static_cast<uint16_t>(channels), static_cast<uint32_t>(rate));
  // Halves of whole blocks: an odd half (11025 Hz mono) would split a sample.
  stream->halfBytes = static_cast<int32_t>((format.avgBytesPerSec >> 1) / format.blockAlign * format.blockAlign);
  stream->nextHalf = 0;

  const int32_t count = MixesOf(mixes);
  HeldMemory buffersHeld(MemoryKind::Streams);
  if (!buffersHeld.Add(int64_t{format.avgBytesPerSec} * count)) {
    FreeOggStream(stream);
    return ReportError(kOggOperation, "サウンドバッファが生成できません", kAudioNoMemory), -1;
  }
  int32_t buffers[kMaxMixes];
  for (int32_t m = 0; m < count; ++m) {
    const AudioResult r = AudioCreateBuffer(format, format.avgBytesPerSec, BufferFlags(), &buffers[m]);
    const char* failure = nullptr;
    if (r != kAudioOk) failure = "サウンドバッファが生成できません";
    else if (!FillWhole(buffers[m], stream)) failure = "サウンドバッファがロックできないため初期化に失敗しました";
    if (failure) {
      // A failed create leaves no buffer `m`, a failed lock does: at m = 2 the first releases 2
      // buffers, the second 3.
      ReleaseBuffers(buffers, r == kAudioOk ? m + 1 : m);
      FreeOggStream(stream);
      ReportError(kOggOperation, failure, r);
      return -1;
    }
  }
  FinishLoad(slot, name, mixes, buffers);
  SoundSlotTable[slot].memoryKind = MemoryKind::Streams;
  SoundSlotTable[slot].memoryBytes = buffersHeld.Keep();
  *streamOut = stream;
  return slot;
}

void voSound::FreeOggStream(OggStream* stream) {
  if (!stream) return;
  OggDecoderClose(stream->decoder);
  ReleaseMemory(MemoryKind::Streams, stream->memoryBytes);
  delete stream;
}

// Needs a call per frame while the stream plays: each half lasts about half a second, and a longer
// gap lets old sound repeat. A mix of 0 or more just starts that buffer if it is idle; refilling
// is done for negative mixes, on the round-robin buffer.
void voSound::PlayStream(int32_t slot, OggStream* stream, int32_t loop, int32_t mix) {
  if (!stream) return;
  SoundSlot* s = FindSlot(slot);
  if (!s) return;
  if (mix >= 0) {
    if (mix < s->mixCount && !AudioIsPlaying(s->buffer[mix])) {
      AudioStop(s->buffer[mix]);
      AudioSetCurrentPosition(s->buffer[mix], 0);
      AudioPlay(s->buffer[mix], true);
    }
    return;
  }
  s->roundRobin = std::clamp(s->roundRobin, 0, s->mixCount - 1);
  if (!AudioIsPlaying(s->buffer[s->roundRobin])) StartRoundRobin(*s, slot, mix, true);
  const int32_t buffer = s->buffer[s->roundRobin];
  uint32_t cursor = 0;
  if (AudioGetCurrentPosition(buffer, &cursor) != kAudioOk) return;
  const uint32_t half = static_cast<uint32_t>(stream->halfBytes);
  // A half is written only while the cursor is in the other one. `nextHalf` moves on only after a
  // successful fill, so a failed lock is tried again at the next call.
  if (stream->nextHalf == 0 && cursor >= half) {
    if (FillRegion(buffer, 0, half, stream, loop, 0)) stream->nextHalf = 1;
  } else if (stream->nextHalf == 1 && cursor < half) {
    // Size minus half takes in the rounding: at 11025 Hz mono, 22050 - 11024 = 11026 bytes.
    if (FillRegion(buffer, half, AudioGetSize(buffer) - half, stream, loop, 0)) stream->nextHalf = 0;
  }
}

void voSound::StopStream(int32_t slot, OggStream* stream) {
  if (!stream) return;
  // The rewind has to come before the refill, which decodes from wherever the stream stands; the
  // refill replaces sound left over from before the stop.
  OggDecoderSeekStart(stream->decoder);
  Stop(slot, kMixAll);
  if (SoundSlot* s = FindSlot(slot))
    for (int32_t m = 0; m < s->mixCount; ++m) FillWhole(s->buffer[m], stream);
  stream->nextHalf = 0;
}
