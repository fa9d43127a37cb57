/*
 * Decodes media files ahead of time on one worker thread shared by all open decoders.
 * MediaDecoderOpen probes the file on the caller's thread, then registers the decoder; from then
 * on the worker visits the registered decoders in turn and does one Step on each. Decoded sound
 * goes into a ring and pictures into three slots, and the caller's functions touch just these,
 * under the decoder's mutex. A seek raises a request number instead of waiting: the worker adopts
 * it at its next step, and results made for an older number are thrown away. Closing removes the
 * decoder and waits for its step to end.
 */
#include "platform/media_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/audio_mixer.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;  // 100 ns units
constexpr int32_t kVideoSlots = 3;
// Limits each side, so a picture takes at most 4096 * 4096 * 4 bytes, 64 MiB, per slot.
constexpr int32_t kMaxVideoSide = 4096;
// Counts both queues together, for files whose streams are interleaved far apart.
constexpr size_t kMaxQueuedPackets = 4096;

// A slot goes from free to filling to ready and back to free. While it is filling, the worker
// writes its pixels without the mutex, so other code must leave the slot alone.
enum SlotState : int32_t { kSlotFree = 0, kSlotFilling = 1, kSlotReady = 2 };

struct VideoSlot {
  // Swapped with the caller's vector when a frame is taken, so its size may be wrong until the
  // worker fills it again.
  std::vector<uint32_t> pixels;
  int64_t time = 0;
  int32_t state = kSlotFree;
};

}  // namespace

// State of one open file, split by owner: the contexts and queues are used without a lock by the
// worker alone, the ring and slots by both sides under `mutex`. Times are in 100 ns ticks from the
// file's start.
struct MediaDecoder {
  // Filled in before registration and constant afterwards, which is why both threads read it
  // without a lock.
  MediaDecoderInfo info;

  // The worker's alone once the decoder is registered.
  AVFormatContext* format = nullptr;
  AVCodecContext* audio = nullptr;
  AVCodecContext* video = nullptr;
  int32_t audioIndex = -1;
  int32_t videoIndex = -1;
  SwrContext* resampler = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  std::deque<AVPacket*> audioPackets, videoPackets;
  // Set by a read error as well as by the real end of the file; a seek clears it.
  bool demuxEnded = false;
  bool audioFlushed = false, videoFlushed = false;
  int64_t origin = 0;          // the file's start time
  int64_t target = 0;          // the position decoding started from
  bool audioAligned = false;   // the first audio frame after a seek was placed
  int64_t audioDrop = 0;       // frames still to drop before `target`
  int64_t frameTicks = 0;      // one video frame's length
  int64_t lastVideoTime = -1;
  bool firstVideoFrame = true;  // the first frame after a restart takes its stamp
  std::vector<int16_t> converted;

  // Shared with the game's thread under `mutex`.
  std::mutex mutex;
  std::condition_variable changed;
  // Two samples per frame, so frame i starts at element i * 2.
  std::vector<int16_t> fifo;   // stereo frames, a ring
  int32_t fifoFrames = 0;      // its capacity
  int32_t fifoHead = 0;
  int32_t fifoCount = 0;
  int32_t fifoTarget = 0;      // frames decoded ahead
  bool audioEnded = false;
  bool videoEnded = false;
  VideoSlot slots[kVideoSlots];
  uint64_t seekRequest = 0;    // raised by every seek
  // Differs from seekRequest between a seek and the worker's next step; during that time the ended
  // flags say nothing about the new position.
  uint64_t generation = 0;     // the request the worker decodes for
  int64_t seekTarget = 0;
  int64_t clock = 0;           // the position the video shows (from the game's thread)
  bool takenSinceSeek = false;  // a frame was shown since the last seek

  // Keeps the decoder alive while RegistryMutex is released for the step; MediaDecoderClose waits
  // for it to clear.
  bool busy = false;           // the worker is in a step (under RegistryMutex)
};

namespace {

// Guards the registry, the worker's handle, StopWorker and the busy flags. It is not held during a
// step, so opening or closing one file does not wait on another's decoding.
std::mutex RegistryMutex;
std::condition_variable StepDone;
std::vector<MediaDecoder*> Registry;
// Started with the first registered decoder and joined when the last one closes.
std::thread Worker;
bool StopWorker = false;

std::mutex WakeMutex;
std::condition_variable WakeSignal;
// Remembers a wake that arrives while the worker is not waiting, which a bare condition variable
// would lose.
bool WakeFlag = false;

// May be called with a decoder's mutex held, as MediaDecoderWait does: the worker takes no other
// lock while it holds WakeMutex.
void WakeWorker() {
  {
    std::lock_guard<std::mutex> lock(WakeMutex);
    WakeFlag = true;
  }
  WakeSignal.notify_one();
}

// Stamps and durations come from the file: each is held within 2^60 ticks
// (thousands of years), so that the sums and differences of a few of them,
// and a second's worth of samples, never overflow.
constexpr int64_t kMaxStampTicks = int64_t{1} << 60;
int64_t HeldTicks(int64_t t) { return std::clamp(t, -kMaxStampTicks, kMaxStampTicks); }

// Clamped before the multiplication, so the product stays in range; 1500000 microseconds become
// 15000000 ticks.
int64_t MicrosecondTicks(int64_t us) { return std::clamp(us, -kMaxStampTicks / 10, kMaxStampTicks / 10) * 10; }

// Callers must rule out AV_NOPTS_VALUE first. With a 1/90000 base, a stamp of 45000 becomes
// 5000000 ticks, half a second.
int64_t Ticks(int64_t ts, AVRational base) { return HeldTicks(av_rescale_q(ts, base, AVRational{1, kTicksPerSecond})); }

void FreePackets(std::deque<AVPacket*>& q) {
  for (AVPacket* p : q) av_packet_free(&p);
  q.clear();
}

// Usable on a decoder that is only partly opened, but never while the worker may still step it.
// sws_freeContext does not clear the pointer, hence the line that does.
void FreeContexts(MediaDecoder* d) {
  FreePackets(d->audioPackets);
  FreePackets(d->videoPackets);
  av_packet_free(&d->packet);
  av_frame_free(&d->frame);
  swr_free(&d->resampler);
  sws_freeContext(d->scaler);
  d->scaler = nullptr;
  avcodec_free_context(&d->audio);
  avcodec_free_context(&d->video);
  avformat_close_input(&d->format);
}

// Marks a stream's end for the generation the step decoded for.
void EndStream(MediaDecoder* d, uint64_t gen, bool isAudio) {
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    // A seek has already reset the ended flags; a late mark from the old position would end the
    // new one before it began.
    if (gen != d->generation || gen != d->seekRequest) return;
    (isAudio ? d->audioEnded : d->videoEnded) = true;
  }
  d->changed.notify_all();
}

// Null `samples` queues silence. Frames that do not fit are dropped, though a step decodes sound
// only while the ring holds less than half its capacity.
void PushAudio(MediaDecoder* d, uint64_t gen, const int16_t* samples, int64_t frames) {
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    if (gen != d->seekRequest) return;
    int64_t room = d->fifoFrames - d->fifoCount;
    if (frames > room) frames = room;
    // The write place wraps, so a push may take two runs: with capacity 96000, head 90000 and
    // count 4000, writing starts at 94000, and 3000 frames split into 2000 there and 1000 at 0.
    int32_t at = (d->fifoHead + d->fifoCount) % d->fifoFrames;
    for (int64_t done = 0; done < frames;) {
      int64_t run = std::min<int64_t>(frames - done, d->fifoFrames - at);
      if (samples) std::memcpy(&d->fifo[static_cast<size_t>(at) * 2], samples + done * 2, static_cast<size_t>(run) * 4);
      else std::memset(&d->fifo[static_cast<size_t>(at) * 2], 0, static_cast<size_t>(run) * 4);
      done += run;
      at = static_cast<int32_t>((at + run) % d->fifoFrames);
    }
    d->fifoCount += static_cast<int32_t>(frames);
  }
  d->changed.notify_all();
}

// Resamples one decoded frame and queues it, placed against the seek target.
void TakeAudioFrame(MediaDecoder* d, uint64_t gen) {
  AVFrame* f = d->frame;
  // An upper bound that includes samples the resampler still holds back, so the real count from
  // swr_convert may be smaller.
  int32_t capacity = swr_get_out_samples(d->resampler, f->nb_samples);
  if (capacity <= 0) return;
  try {
    if (d->converted.size() < static_cast<size_t>(capacity) * 2) d->converted.resize(static_cast<size_t>(capacity) * 2);
  } catch (const std::bad_alloc&) {
    return;
  }
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(d->converted.data())};
  int32_t got = swr_convert(d->resampler, out, capacity, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
  if (got <= 0) return;
  if (!d->audioAligned) {
    // Set even when the frame has no stamp; such a frame is taken to start exactly at the target.
    d->audioAligned = true;
    int64_t ts = f->best_effort_timestamp;
    if (ts != AV_NOPTS_VALUE) {
      // At most an hour either way: a later start is a second of silence,
      // an earlier one audio dropped.
      const int64_t offset = std::clamp<int64_t>(
          Ticks(ts, d->format->streams[d->audioIndex]->time_base) - d->origin - d->target, -3600 * kTicksPerSecond,
          3600 * kTicksPerSecond);
      // Half a second early at 44100 Hz is -5000000 * 44100 / 10000000 = -22050, so 22050 frames
      // are to be dropped.
      int64_t frames = offset * static_cast<int64_t>(d->info.rate) / kTicksPerSecond;
      if (frames < 0) d->audioDrop = -frames;
      else if (frames > 0) PushAudio(d, gen, nullptr, std::min<int64_t>(frames, d->info.rate));  // a late start: silence first
    }
  }
  const int16_t* samples = d->converted.data();
  int64_t count = got;
  // The drop can span many decoded frames. With 22050 to go and 1024 per frame, 21 frames vanish
  // whole and the next one loses its first 546.
  int64_t drop = std::min(count, d->audioDrop);
  d->audioDrop -= drop;
  if (count > drop) PushAudio(d, gen, samples + drop * 2, count - drop);
}

void TakeVideoFrame(MediaDecoder* d, uint64_t gen) {
  AVFrame* f = d->frame;
  // Frames follow one another at the stream's rate; a stamp is taken where it
  // moves further than that (a gap), since program streams stamp only some
  // frames and a stamp may lag its frame by one.
  int64_t ts = f->pts != AV_NOPTS_VALUE ? f->pts : f->best_effort_timestamp;
  int64_t stamped = ts != AV_NOPTS_VALUE ? Ticks(ts, d->format->streams[d->videoIndex]->time_base) - d->origin : 0;
  int64_t time = d->lastVideoTime + d->frameTicks;
  // At 25 frames a second a frame is 400000 ticks and the limit 600000: a stamp one frame off is
  // ignored, one two frames off is believed.
  if (ts != AV_NOPTS_VALUE && (d->firstVideoFrame || std::llabs(stamped - time) > d->frameTicks * 3 / 2)) time = stamped;
  d->firstVideoFrame = false;
  // Stored before the frame can be dropped below, because the next frame's time is counted from
  // it.
  d->lastVideoTime = time;
  // Frames that end before the target are not shown.
  if (time + d->frameTicks <= d->target) return;
  // The slots and the caller expect the size reported at opening, so a frame of another size is
  // left out.
  if (f->width != d->info.width || f->height != d->info.height) return;
  VideoSlot* slot = nullptr;
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    if (gen != d->seekRequest) return;
    for (VideoSlot& s : d->slots)
      if (s.state == kSlotFree) {
        slot = &s;
        break;
      }
    if (!slot) return;
    // Claims the slot so that the slow conversion can run without the mutex; a seek or a take in
    // the meantime passes over it.
    slot->state = kSlotFilling;
  }
  bool made = false;
  try {
    size_t n = static_cast<size_t>(d->info.width) * static_cast<size_t>(d->info.height);
    if (slot->pixels.size() != n) slot->pixels.assign(n, 0);
    // Source and target have the same size, so this changes only the pixel format. The context is
    // rebuilt only when the frame's format changes.
    d->scaler = sws_getCachedContext(d->scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                     f->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (d->scaler) {
      uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(slot->pixels.data()), nullptr, nullptr, nullptr};
      int dstStride[4] = {d->info.width * 4, 0, 0, 0};
      made = sws_scale(d->scaler, f->data, f->linesize, 0, f->height, dst, dstStride) > 0;
    }
  } catch (const std::bad_alloc&) {
    made = false;
  }
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    // If a seek came during the conversion, the picture belongs to the old position and the slot
    // is given back empty.
    if (made && gen == d->seekRequest) {
      slot->time = time;
      slot->state = kSlotReady;
    } else {
      slot->state = kSlotFree;
    }
  }
  // Wakes MediaDecoderWait, which checks its condition again; a slot given back empty just sends
  // it to sleep once more.
  d->changed.notify_all();
}

// One decoded frame of a stream taken, or its end marked: true. False when
// the decoder needs a packet that has not been read.
bool Decode(MediaDecoder* d, uint64_t gen, bool isAudio) {
  AVCodecContext* c = isAudio ? d->audio : d->video;
  std::deque<AVPacket*>& queue = isAudio ? d->audioPackets : d->videoPackets;
  bool& flushed = isAudio ? d->audioFlushed : d->videoFlushed;
  for (;;) {
    int ret = avcodec_receive_frame(c, d->frame);
    if (ret == 0) {
      if (isAudio) TakeAudioFrame(d, gen);
      else TakeVideoFrame(d, gen);
      av_frame_unref(d->frame);
      return true;
    }
    // Covers the end of a drained decoder and real errors alike: both end the stream until the
    // next seek.
    if (ret != AVERROR(EAGAIN)) {
      EndStream(d, gen, isAudio);
      return true;
    }
    if (!queue.empty()) {
      AVPacket* p = queue.front();
      queue.pop_front();
      avcodec_send_packet(c, p);  // a damaged packet is skipped
      av_packet_free(&p);
    } else if (d->demuxEnded && !flushed) {
      // An empty packet tells the decoder to hand out the frames it still holds. The flag keeps
      // this to once per seek; the loop then collects those frames one call at a time.
      flushed = true;
      avcodec_send_packet(c, nullptr);
    } else if (d->demuxEnded) {
      EndStream(d, gen, isAudio);
      return true;
    } else {
      // The caller reads a packet and tries again in a later step.
      return false;
    }
  }
}

// Reads one packet into its stream's queue.
void ReadPacket(MediaDecoder* d) {
  if (d->demuxEnded) return;
  if (d->audioPackets.size() + d->videoPackets.size() >= kMaxQueuedPackets) {
    // A stream far ahead of the other: its oldest packets go.
    std::deque<AVPacket*>& q = d->audioPackets.size() > d->videoPackets.size() ? d->audioPackets : d->videoPackets;
    AVPacket* p = q.front();
    q.pop_front();
    av_packet_free(&p);
  }
  int ret = av_read_frame(d->format, d->packet);
  if (ret < 0) {
    d->demuxEnded = true;
    return;
  }
  std::deque<AVPacket*>* q = d->packet->stream_index == d->audioIndex   ? &d->audioPackets
                             : d->packet->stream_index == d->videoIndex ? &d->videoPackets
                                                                        : nullptr;
  // Packets of other streams match neither queue and are just released below.
  if (q) {
    AVPacket* copy = av_packet_alloc();
    if (copy) {
      // Moves the data out and leaves d->packet blank, so the unref at the end is harmless. If the
      // queue cannot grow, one packet is lost and decoding goes on.
      av_packet_move_ref(copy, d->packet);
      try {
        q->push_back(copy);
      } catch (const std::bad_alloc&) {
        av_packet_free(&copy);
      }
    }
  }
  av_packet_unref(d->packet);
}

// Decoding restarts half a second before the target, and what comes before
// it is dropped: a program stream's seek may land past the key frame that
// shows the target.
void Restart(MediaDecoder* d, int64_t target) {
  // Positions count from the file's start, while FFmpeg seeks in its own stamps, so the origin is
  // added back. A target of 20000000 ticks with origin 0 gives 2000000 microseconds, and `early`
  // 1500000.
  int64_t ts = (target + d->origin) / 10;  // microseconds
  int64_t early = std::max<int64_t>(d->origin / 10, ts - 500000);
  if (avformat_seek_file(d->format, -1, INT64_MIN, early, ts, 0) < 0)
    av_seek_frame(d->format, -1, early, AVSEEK_FLAG_BACKWARD);
  // Discards frames of the old position and lets a decoder that was drained at the end of the file
  // accept packets again.
  if (d->audio) avcodec_flush_buffers(d->audio);
  if (d->video) avcodec_flush_buffers(d->video);
  FreePackets(d->audioPackets);
  FreePackets(d->videoPackets);
  d->demuxEnded = d->audioFlushed = d->videoFlushed = false;
  d->target = target;
  d->audioAligned = false;
  d->audioDrop = 0;
  // One frame before the target, so a first frame without a stamp is counted as the target itself.
  d->lastVideoTime = target - d->frameTicks;
  d->firstVideoFrame = true;
}

// One step of work on a decoder; false when it has nothing to do.
bool Step(MediaDecoder* d) {
  uint64_t gen = 0;
  bool seek = false, needAudio = false, needVideo = false;
  int64_t target = 0;
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    // Several seeks made since the last step collapse into one restart at the latest target.
    if (d->generation != d->seekRequest) {
      d->generation = d->seekRequest;
      target = d->seekTarget;
      seek = true;
    }
    gen = d->generation;
    // Sound is refilled up to one second, half of what the ring can hold.
    needAudio = d->audio && !d->audioEnded && d->fifoCount < d->fifoTarget;
    if (d->video && !d->videoEnded) {
      // Frames the clock has passed, but for the one it shows, are not kept.
      VideoSlot* shows = nullptr;
      for (VideoSlot& s : d->slots)
        if (s.state == kSlotReady && s.time <= d->clock && (!shows || s.time > shows->time)) shows = &s;
      for (VideoSlot& s : d->slots) {
        // With the clock at 1000000 and ready frames at 400000, 800000 and 1200000, the first is
        // freed, the second is the one being shown and the third waits.
        if (s.state == kSlotReady && &s != shows && s.time <= d->clock) s.state = kSlotFree;
        needVideo = needVideo || s.state == kSlotFree;
      }
    }
  }
  if (seek) Restart(d, target);
  // A seek alone counts as work, which keeps the worker from going idle right after it.
  if (!needAudio && !needVideo) return seek;
  // Sound comes first: the video is reached only when the audio decoder lacks packets or needs
  // nothing.
  if (needAudio && Decode(d, gen, true)) return true;
  if (needVideo && Decode(d, gen, false)) return true;
  ReadPacket(d);
  return true;
}

void WorkerMain() {
  size_t next = 0;
  int32_t idle = 0;
  std::unique_lock<std::mutex> lock(RegistryMutex);
  while (!StopWorker) {
    // `idle` counts steps in a row that found nothing to do. Once it covers the whole registry,
    // the worker sleeps for up to 10 ms or until it is woken.
    if (Registry.empty() || idle >= static_cast<int32_t>(Registry.size())) {
      idle = 0;
      // Released during the sleep, so that decoders can be opened and closed meanwhile.
      lock.unlock();
      {
        std::unique_lock<std::mutex> wake(WakeMutex);
        WakeSignal.wait_for(wake, std::chrono::milliseconds(10), [] { return WakeFlag; });
        WakeFlag = false;
      }
      lock.lock();
      continue;
    }
    // The registry may have shrunk since the last turn, so the index is checked just before use.
    if (next >= Registry.size()) next = 0;
    MediaDecoder* d = Registry[next++];
    d->busy = true;
    lock.unlock();
    bool worked = Step(d);
    lock.lock();
    d->busy = false;
    // MediaDecoderClose may be waiting for this decoder's step to end.
    StepDone.notify_all();
    idle = worked ? 0 : idle + 1;
  }
}

// Sets `*out` only on success; on failure the context is already freed.
bool OpenCodec(MediaDecoder* d, int32_t index, AVCodecContext** out) {
  AVStream* st = d->format->streams[index];
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return false;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return false;
  if (avcodec_parameters_to_context(c, st->codecpar) < 0) {
    avcodec_free_context(&c);
    return false;
  }
  // Lets the decoder interpret packet stamps, which are in the stream's own base.
  c->pkt_timebase = st->time_base;
  c->thread_count = 1;
  if (avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return false;
  }
  *out = c;
  return true;
}

bool OpenAudio(MediaDecoder* d) {
  if (!OpenCodec(d, d->audioIndex, &d->audio)) return false;
  AVCodecContext* c = d->audio;
  if (c->sample_rate <= 0) return false;
  uint32_t rate = static_cast<uint32_t>(c->sample_rate);
  // A rate the mixer does not take is resampled to the default, and info.rate reports the rate
  // actually delivered.
  if (rate < kAudioMinFrequency || rate > kAudioMaxFrequency) rate = kAudioDefaultOutputRate;
  AVChannelLayout in{};
  // Some files give a channel count without a layout; the usual layout for that count is used, or
  // stereo when even the count is missing.
  if (c->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&c->ch_layout) == 0)
    av_channel_layout_default(&in, c->ch_layout.nb_channels > 0 ? c->ch_layout.nb_channels : 2);
  else if (av_channel_layout_copy(&in, &c->ch_layout) < 0)
    return false;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  int ret = swr_alloc_set_opts2(&d->resampler, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(rate), &in,
                                c->sample_fmt, c->sample_rate, 0, nullptr);
  // The resampler keeps its own copy of the layout, so this one is released on success and failure
  // alike.
  av_channel_layout_uninit(&in);
  if (ret < 0 || swr_init(d->resampler) < 0) return false;
  d->info.hasAudio = true;
  d->info.rate = rate;
  // Two seconds of room against a one-second target, so a decoded frame, or the leading silence
  // after a seek, still fits when the ring is just below target.
  d->fifoFrames = static_cast<int32_t>(rate) * 2;
  d->fifoTarget = static_cast<int32_t>(rate);
  d->fifo.assign(static_cast<size_t>(d->fifoFrames) * 2, 0);
  return true;
}

bool OpenVideo(MediaDecoder* d) {
  AVStream* st = d->format->streams[d->videoIndex];
  int32_t w = st->codecpar->width, h = st->codecpar->height;
  if (w <= 0 || h <= 0 || w > kMaxVideoSide || h > kMaxVideoSide) return false;
  if (!OpenCodec(d, d->videoIndex, &d->video)) return false;
  AVRational fps = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  // The length is the inverse of the rate: 25/1 gives 400000 ticks, 30000/1001 about 333667. A
  // stream without a usable rate is treated as 25 frames a second.
  d->frameTicks = fps.num > 0 && fps.den > 0 ? av_rescale(kTicksPerSecond, fps.den, fps.num) : kTicksPerSecond / 25;
  d->info.hasVideo = true;
  d->info.width = w;
  d->info.height = h;
  // The slots take their pixels on the worker, as frames are decoded into them.
  return true;
}

// A duration the container does not state (FFmpeg guesses it from the
// stamps or the bit rate, and a program stream's guess leaves out its last
// frames) is the end of the last packets, read from the file's last two
// megabytes.
int64_t DurationFromTail(MediaDecoder* d, int64_t guess) {
  AVFormatContext* f = d->format;
  if (f->duration_estimation_method == AVFMT_DURATION_FROM_STREAM || !f->pb || !(f->pb->seekable & AVIO_SEEKABLE_NORMAL))
    return guess;
  int64_t size = avio_size(f->pb);
  if (size <= 0) return guess;
  int64_t from = size > (2 << 20) ? size - (2 << 20) : 0;
  if (av_seek_frame(f, -1, from, AVSEEK_FLAG_BYTE) < 0) return guess;
  int64_t end = -1;
  // The packet limit bounds the time that opening a file can take.
  for (int32_t n = 0; n < 100000 && av_read_frame(f, d->packet) >= 0; ++n) {
    AVPacket* p = d->packet;
    if ((p->stream_index == d->audioIndex || p->stream_index == d->videoIndex) && p->pts != AV_NOPTS_VALUE) {
      AVRational base = f->streams[p->stream_index]->time_base;
      int64_t stamp = 0;
      // Stamps come from the file, so the sum may overflow; it is pinned to the maximum and then
      // held in range by Ticks.
      if (__builtin_add_overflow(p->pts, p->duration > 0 ? p->duration : 0, &stamp)) stamp = INT64_MAX;
      int64_t last = Ticks(stamp, base) - d->origin;
      // A video packet without a duration is counted as lasting one frame, or the last picture
      // would be cut off.
      if (p->stream_index == d->videoIndex && p->duration <= 0) last += d->frameTicks;
      // The largest end is kept rather than the last one read, since packets are not stored in
      // display order and the streams are mixed.
      end = std::max(end, last);
    }
    av_packet_unref(p);
  }
  return end > 0 ? end : guess;
}

}  // namespace

// Returns null on failure with everything released. Registration comes last, because from then on
// the worker may use the contexts.
MediaDecoder* MediaDecoderOpen(const std::string& hostPath, MediaDecoderInfo* info) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
  MediaDecoder* d = new (std::nothrow) MediaDecoder;
  if (!d) return nullptr;
  bool ok = false;
  try {
    ok = avformat_open_input(&d->format, hostPath.c_str(), nullptr, nullptr) == 0 &&
         avformat_find_stream_info(d->format, nullptr) >= 0;
    if (ok) {
      d->origin = d->format->start_time != AV_NOPTS_VALUE ? MicrosecondTicks(d->format->start_time) : 0;
      d->audioIndex = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
      int32_t v = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
      if (v >= 0 && (d->format->streams[v]->disposition & AV_DISPOSITION_ATTACHED_PIC)) v = -1;  // cover art
      d->videoIndex = v;
      // A stream that cannot be decoded is dropped and the other one still plays; opening fails
      // only when neither is left.
      if (d->audioIndex >= 0 && !OpenAudio(d)) {
        avcodec_free_context(&d->audio);
        d->audioIndex = -1;
      }
      if (d->videoIndex >= 0 && !OpenVideo(d)) {
        avcodec_free_context(&d->video);
        d->videoIndex = -1;
      }
      d->packet = av_packet_alloc();
      d->frame = av_frame_alloc();
      ok = (d->info.hasAudio || d->info.hasVideo) && d->packet && d->frame;
    }
    if (ok) {
      int64_t duration = d->format->duration;
      if (duration == AV_NOPTS_VALUE || duration < 0) {
        int32_t i = d->audioIndex >= 0 ? d->audioIndex : d->videoIndex;
        AVStream* st = d->format->streams[i];
        // Divided by 10 because MicrosecondTicks below multiplies by 10 again.
        duration = st->duration != AV_NOPTS_VALUE ? Ticks(st->duration, st->time_base) / 10 : 0;
      }
      d->info.duration = DurationFromTail(d, MicrosecondTicks(duration));
      // Puts a first frame without a stamp at time 0.
      d->lastVideoTime = -d->frameTicks;
      std::lock_guard<std::mutex> lock(RegistryMutex);
      Registry.push_back(d);
      if (!Worker.joinable()) {
        StopWorker = false;
        Worker = std::thread(WorkerMain);
      }
    }
  } catch (const std::exception&) {  // memory or a thread that cannot be had
    std::lock_guard<std::mutex> lock(RegistryMutex);
    // The decoder may have been registered before the thread failed to start. No worker is running
    // in that case, so it can be removed and freed directly.
    for (size_t i = 0; i < Registry.size(); ++i)
      if (Registry[i] == d) Registry.erase(Registry.begin() + static_cast<std::ptrdiff_t>(i));
    ok = false;
  }
  if (!ok) {
    FreeContexts(d);
    delete d;
    return nullptr;
  }
  if (info) *info = d->info;
  WakeWorker();
  return d;
}

// No other call on this decoder may be running or follow, since the object is deleted here.
void MediaDecoderClose(MediaDecoder* d) {
  if (!d) return;
  std::thread stopped;
  {
    std::unique_lock<std::mutex> lock(RegistryMutex);
    for (size_t i = 0; i < Registry.size(); ++i)
      if (Registry[i] == d) {
        Registry.erase(Registry.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    // Once it is out of the registry no new step can begin, so waiting for the current one is
    // enough.
    StepDone.wait(lock, [d] { return !d->busy; });
    if (Registry.empty() && Worker.joinable()) {
      StopWorker = true;
      // Only the handle is moved out under the lock. The join has to happen after the unlock,
      // because the worker needs RegistryMutex to see StopWorker and leave.
      stopped = std::move(Worker);
    }
  }
  if (stopped.joinable()) {
    WakeWorker();
    stopped.join();
  }
  FreeContexts(d);
  delete d;
}

// Returns at once; the file itself is repositioned by the worker's next step.
void MediaDecoderSeek(MediaDecoder* d, int64_t position) {
  if (!d) return;
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    // From here on, whatever the worker is still decoding counts as stale and is refused when it
    // tries to deliver.
    ++d->seekRequest;
    d->seekTarget = position < 0 ? 0 : position;
    // The clock moves along, so that Step does not judge new frames against the old position.
    d->clock = d->seekTarget;
    d->takenSinceSeek = false;
    d->fifoHead = d->fifoCount = 0;
    d->audioEnded = d->videoEnded = false;
    // A slot being filled is left alone: the worker sees the new request number and frees it
    // itself.
    for (VideoSlot& s : d->slots)
      if (s.state == kSlotReady) s.state = kSlotFree;
  }
  WakeWorker();
}

int32_t MediaDecoderAudioReady(MediaDecoder* d, bool* ended) {
  std::lock_guard<std::mutex> lock(d->mutex);
  // Ended means that no more sound will arrive; frames already in the ring may still be waiting,
  // and their number is returned. Without an audio stream it is always true.
  if (ended) *ended = !d->info.hasAudio || (d->audioEnded && d->generation == d->seekRequest);
  return d->fifoCount;
}

int32_t MediaDecoderReadAudio(MediaDecoder* d, int16_t* out, int32_t frames) {
  int32_t done = 0;
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    // Never waits: it hands out what is there and returns that count. Without audio the count is
    // 0, so the loop, which divides by the ring's size, is not entered.
    if (frames > d->fifoCount) frames = d->fifoCount;
    while (done < frames) {
      int32_t run = std::min(frames - done, d->fifoFrames - d->fifoHead);
      std::memcpy(out + static_cast<size_t>(done) * 2, &d->fifo[static_cast<size_t>(d->fifoHead) * 2],
                  static_cast<size_t>(run) * 4);
      done += run;
      d->fifoHead = (d->fifoHead + run) % d->fifoFrames;
    }
    d->fifoCount -= done;
  }
  // Room was made in the ring, so the worker may have sound to decode again.
  if (done > 0) WakeWorker();
  return done;
}

bool MediaDecoderTakeVideo(MediaDecoder* d, int64_t position, std::vector<uint32_t>* pixels, int64_t* time) {
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    // Kept even when no frame is found: the worker uses it to discard pictures that are already
    // past.
    d->clock = position;
    VideoSlot* best = nullptr;
    for (VideoSlot& s : d->slots)
      if (s.state == kSlotReady && s.time <= position && (!best || s.time > best->time)) best = &s;
    // After a seek the first frame shows at once when it starts within a
    // frame's length (a stream's first frame may start after its sound).
    if (!best && !d->takenSinceSeek)
      for (VideoSlot& s : d->slots)
        if (s.state == kSlotReady && s.time <= position + d->frameTicks && (!best || s.time < best->time)) best = &s;
    if (best) {
      // Older frames can no longer be shown, so their slots go back to the worker at once.
      for (VideoSlot& s : d->slots)
        if (&s != best && s.state == kSlotReady && s.time <= best->time) s.state = kSlotFree;
      // Hands over the picture without copying it. The slot gets the caller's old buffer, which is
      // reused if its size fits.
      best->pixels.swap(*pixels);
      best->state = kSlotFree;
      if (time) *time = best->time;
      d->takenSinceSeek = true;
      found = true;
    }
  }
  if (found) WakeWorker();
  return found;
}

bool MediaDecoderVideoEnded(MediaDecoder* d) {
  std::lock_guard<std::mutex> lock(d->mutex);
  if (!d->info.hasVideo) return true;
  if (!d->videoEnded || d->generation != d->seekRequest) return false;
  // The last frames may still sit in slots after decoding has ended, so the video is over only
  // when each slot is free.
  for (const VideoSlot& s : d->slots)
    if (s.state != kSlotFree) return false;
  return true;
}

// Blocks until enough sound and a later picture are ready, or the time runs out, which returns
// false. A negative videoPosition means that the picture is not waited for.
bool MediaDecoderWait(MediaDecoder* d, int32_t audioFrames, int64_t videoPosition, int32_t timeoutMs) {
  if (!d) return false;
  std::unique_lock<std::mutex> lock(d->mutex);
  auto ready = [d, audioFrames, videoPosition] {
    bool current = d->generation == d->seekRequest;
    // The worker stops decoding at fifoTarget, so a request for more than that is satisfied there
    // instead of running into the timeout.
    bool audioOk = !d->info.hasAudio || d->fifoCount >= audioFrames || d->fifoCount >= d->fifoTarget ||
                   (current && d->audioEnded);
    if (!audioOk) return false;
    if (videoPosition < 0 || !d->info.hasVideo || (current && d->videoEnded)) return true;
    // A frame later than the position shows that decoding has passed it, so the picture due at
    // that moment is settled.
    for (const VideoSlot& s : d->slots)
      if (s.state == kSlotReady && s.time > videoPosition) return true;
    return false;
  };
  // Lets the worker free the slots before this position; full slots would otherwise stop it from
  // reaching a later frame.
  if (videoPosition >= 0) d->clock = videoPosition;
  WakeWorker();
  // The mutex is released while waiting, which the worker needs in order to deliver.
  return d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}
