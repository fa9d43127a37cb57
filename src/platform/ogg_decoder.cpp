/*
 * Feeds libvorbisfile from a byte vector in memory through read, seek and tell callbacks. The
 * decoder object is itself the callbacks' data source, so its position moves whenever the library
 * reads or seeks. Opening records the channel count and rate, and reading and rewinding then work
 * on the same library state, which closing clears before the bytes are freed.
 */
#include "platform/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <new>

struct OggDecoder {
  std::vector<uint8_t> bytes;
  size_t position = 0;
  OggVorbis_File file{};
  int32_t channels = 0;
  int32_t rate = 0;
};

namespace {

size_t ReadBytes(void* out, size_t size, size_t count, void* source) {
  OggDecoder* d = static_cast<OggDecoder*>(source);
  if (size == 0) return 0;
  const size_t left = d->bytes.size() - d->position;
  // Only whole items are copied: with 10 bytes left, size 4 and count 5, two items go out and the
  // position moves by 8.
  const size_t items = std::min(count, left / size);
  if (items == 0) return 0;  // an empty file has no bytes to copy from
  std::memcpy(out, d->bytes.data() + d->position, items * size);
  d->position += items * size;
  return items;
}

int SeekBytes(void* source, ogg_int64_t offset, int whence) {
  OggDecoder* d = static_cast<OggDecoder*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(d->position);
  else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(d->bytes.size());
  else if (whence != SEEK_SET) return -1;
  const ogg_int64_t target = base + offset;
  // The end itself is a valid target, so SEEK_END with offset 0 succeeds; a refused seek leaves
  // the position as it was.
  if (target < 0 || target > static_cast<ogg_int64_t>(d->bytes.size())) return -1;
  d->position = static_cast<size_t>(target);
  return 0;
}

long TellBytes(void* source) { return static_cast<long>(static_cast<OggDecoder*>(source)->position); }

}  // namespace

OggDecoder* OggDecoderOpen(std::vector<uint8_t> bytes) {
  OggDecoder* d = new (std::nothrow) OggDecoder;
  if (!d) return nullptr;
  d->bytes = std::move(bytes);
  // No close callback, since the vector is freed with the decoder.
  const ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
  if (ov_open_callbacks(d, &d->file, nullptr, 0, callbacks) != 0) {
    delete d;
    return nullptr;
  }
  const vorbis_info* info = ov_info(&d->file, -1);
  if (!info || info->channels <= 0) {
    // The file is open by now, so it must be cleared before the delete, unlike after the failed
    // open above.
    ov_clear(&d->file);
    delete d;
    return nullptr;
  }
  d->channels = info->channels;
  d->rate = static_cast<int32_t>(info->rate);
  return d;
}

void OggDecoderClose(OggDecoder* decoder) {
  if (!decoder) return;
  ov_clear(&decoder->file);
  delete decoder;
}

void OggDecoderInfo(const OggDecoder* decoder, int32_t* channels, int32_t* rate) {
  *channels = decoder ? decoder->channels : 0;
  *rate = decoder ? decoder->rate : 0;
}

int64_t OggDecoderPcmTotal(OggDecoder* decoder) {
  if (!decoder) return -1;
  const ogg_int64_t total = ov_pcm_total(&decoder->file, -1);
  return total < 0 ? -1 : static_cast<int64_t>(total);
}

int32_t OggDecoderRead(OggDecoder* decoder, void* out, int32_t bytes) {
  if (!decoder || !out || bytes <= 0) return 0;
  int section = 0;
  // One call may give fewer bytes than asked well before the end, so a short count does not mean
  // the stream is over.
  return static_cast<int32_t>(ov_read(&decoder->file, static_cast<char*>(out), bytes, 0, 2, 1, &section));
}

bool OggDecoderSeekStart(OggDecoder* decoder) { return decoder && ov_time_seek(&decoder->file, 0.0) == 0; }
