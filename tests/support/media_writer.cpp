/*
 * Encodes a made-up clip with the FFmpeg libraries: a sine tone, and pictures whose flat colour
 * follows from their number. WriteMediaClip opens the muxer and an encoder for each codec named,
 * writes the header, feeds both streams in time order, drains them and writes the trailer. Each
 * Encoder counts its own position, in samples or pictures, and that count sets the content, the
 * time stamps and which stream goes next. Once the muxer exists, a failed step clears ok, which
 * skips the later steps but not the cleanup.
 */
#include "support/media_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The context and the frame are owned here and released by FreeEncoder, while the stream belongs
// to the format context and goes with it. A null ctx marks a stream the clip does not have.
struct Encoder {
  AVCodecContext* ctx = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  int64_t next = 0;  // pts of the next frame, in the codec's time base
};

// Both calls accept null, so this also suits an encoder that was never opened or only partly set
// up.
void FreeEncoder(Encoder& e) {
  avcodec_free_context(&e.ctx);
  av_frame_free(&e.frame);
}

// Returns false so that a caller can report and give up in one statement.
bool Fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "media writer: %s %s\n", what, name.c_str());
  return false;
}

bool OpenEncoder(AVFormatContext* oc, const std::string& name, bool isAudio, const MediaClipSpec& spec, Encoder* e) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  if (!codec) return Fail("no encoder", name);
  e->ctx = avcodec_alloc_context3(codec);
  e->stream = avformat_new_stream(oc, nullptr);
  e->frame = av_frame_alloc();
  if (!e->ctx || !e->stream || !e->frame) return Fail("no memory for", name);
  AVCodecContext* c = e->ctx;
  if (isAudio) {
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->sample_rate = spec.rate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&c->ch_layout, &stereo);
    c->bit_rate = 128000;
    // One tick is one sample, so the running sample count serves directly as the pts.
    c->time_base = AVRational{1, spec.rate};
  } else {
    c->width = spec.width;
    c->height = spec.height;
    c->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, spec.fps};
    c->framerate = AVRational{spec.fps, 1};
    c->gop_size = 12;
    // Without B-frames the packets leave the encoder in display order.
    c->max_b_frames = 0;
    // Two bits per pixel: 320 x 240 at 25 pictures a second gives 3,840,000 bits a second.
    c->bit_rate = static_cast<int64_t>(spec.width) * spec.height * spec.fps * 2;
  }
  // Such containers keep the codec's setup data in the file header instead of the packets, and the
  // encoder must know this before it is opened.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c, codec, nullptr) < 0) return Fail("cannot open encoder", name);
  if (avcodec_parameters_from_context(e->stream->codecpar, c) < 0) return Fail("no parameters for", name);
  // Only a proposal: writing the header may replace the stream's time base, which is why Encode
  // rescales every packet.
  e->stream->time_base = c->time_base;
  AVFrame* f = e->frame;
  if (isAudio) {
    f->format = c->sample_fmt;
    // A frame size of 0 means that the encoder takes any number of samples, so 1024 is used.
    f->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
    f->sample_rate = c->sample_rate;
    av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
  } else {
    f->format = c->pix_fmt;
    f->width = c->width;
    f->height = c->height;
  }
  if (av_frame_get_buffer(f, 0) < 0) return Fail("no frame for", name);
  return true;
}

// Sends a frame (null: the end) and writes every packet it gives.
bool Encode(AVFormatContext* oc, Encoder& e, AVFrame* frame) {
  if (avcodec_send_frame(e.ctx, frame) < 0) return false;
  AVPacket* pkt = av_packet_alloc();
  if (!pkt) return false;
  bool ok = true;
  for (;;) {
    int ret = avcodec_receive_packet(e.ctx, pkt);
    // Both are normal ends: the encoder wants another frame first, or it has been drained after
    // the null frame.
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) break;
    if (ret < 0) {
      ok = false;
      break;
    }
    av_packet_rescale_ts(pkt, e.ctx->time_base, e.stream->time_base);
    pkt->stream_index = e.stream->index;
    // The call takes over the packet's data and leaves it blank, so the same pkt can receive the
    // next one.
    if (av_interleaved_write_frame(oc, pkt) < 0) {
      ok = false;
      break;
    }
  }
  av_packet_free(&pkt);
  return ok;
}

void FillTone(Encoder& e, const MediaClipSpec& spec) {
  AVFrame* f = e.frame;
  av_frame_make_writable(f);
  for (int32_t i = 0; i < f->nb_samples; ++i) {
    // Time comes from the running sample count, not from the start of the frame, so the wave goes
    // on unbroken from one frame to the next.
    double t = static_cast<double>(e.next + i) / spec.rate;
    double v = 0.5 * std::sin(2.0 * M_PI * spec.toneHz * t);
    for (int32_t ch = 0; ch < 2; ++ch) {
      // Interleaved formats hold both channels in data[0], at i * 2 + ch; planar ones have a plane
      // for each channel.
      switch (f->format) {
        case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(f->data[0])[i * 2 + ch] = static_cast<int16_t>(v * 32767); break;
        case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(f->data[ch])[i] = static_cast<int16_t>(v * 32767); break;
        case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(f->data[0])[i * 2 + ch] = static_cast<float>(v); break;
        case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(f->data[ch])[i] = static_cast<float>(v); break;
        case AV_SAMPLE_FMT_S32P: reinterpret_cast<int32_t*>(f->data[ch])[i] = static_cast<int32_t>(v * 2147483647.0); break;
        default: break;
      }
    }
  }
  f->pts = e.next;
  e.next += f->nb_samples;
}

bool FillPicture(Encoder& e, const MediaClipSpec& spec, SwsContext* sws, std::vector<uint8_t>& rgb) {
  const int32_t k = static_cast<int32_t>(e.next);
  const uint32_t colour = MediaClipColour(k);
  const int32_t side = spec.height / 4;
  // The square moves 4 pixels a picture. At 320 x 240 its side is 60 and it has 260 pixels to
  // travel, so picture 65 is back at the left edge. The width test avoids a remainder by zero.
  const int32_t squareX = spec.width > side ? k * 4 % (spec.width - side) : 0;
  for (int32_t y = 0; y < spec.height; ++y)
    for (int32_t x = 0; x < spec.width; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * spec.width + x) * 3];
      bool square = spec.movingSquare && y >= spec.height - side && x >= squareX && x < squareX + side;
      uint32_t c = square ? 0xFFFFFFu : colour;
      p[0] = static_cast<uint8_t>(c >> 16);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c);
    }
  AVFrame* f = e.frame;
  // The encoder may still hold the previous picture's buffer; this gives the frame its own copy
  // before it is drawn over.
  if (av_frame_make_writable(f) < 0) return false;
  const uint8_t* src[1] = {rgb.data()};
  int srcStride[1] = {spec.width * 3};
  sws_scale(sws, src, srcStride, 0, spec.height, f->data, f->linesize);
  f->pts = e.next++;
  return true;
}

}  // namespace

uint32_t MediaClipColour(int32_t frame) {
  // Each channel stays within 40 to 219. Picture 0 is (40, 100, 160) and picture 1 is (107, 201,
  // 123), so neighbours are easy to tell apart.
  uint32_t r = 40 + static_cast<uint32_t>(frame * 67) % 180;
  uint32_t g = 40 + static_cast<uint32_t>(frame * 101 + 60) % 180;
  uint32_t b = 40 + static_cast<uint32_t>(frame * 143 + 120) % 180;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

bool WriteMediaClip(const std::string& path, const MediaClipSpec& spec) {
  // The muxers' advice on players' buffer sizes is not for us.
  const int level = av_log_get_level();
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, spec.container.c_str(), path.c_str()) < 0 || !oc)
    return Fail("no muxer", spec.container);
  Encoder audio, video;
  SwsContext* sws = nullptr;
  std::vector<uint8_t> rgb(static_cast<size_t>(spec.width) * spec.height * 3);
  bool ok = true;
  if (!spec.audioCodec.empty()) ok = OpenEncoder(oc, spec.audioCodec, true, spec, &audio);
  if (ok && !spec.videoCodec.empty()) {
    ok = OpenEncoder(oc, spec.videoCodec, false, spec, &video);
    if (ok) {
      sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height, video.ctx->pix_fmt,
                           SWS_POINT, nullptr, nullptr, nullptr);
      ok = sws != nullptr;
    }
  }
  // Formats with AVFMT_NOFILE do their own output, so no file is opened here or closed at the end.
  if (ok && !(oc->oformat->flags & AVFMT_NOFILE)) ok = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
  if (ok) ok = avformat_write_header(oc, nullptr) >= 0;
  const int64_t audioEnd = static_cast<int64_t>(spec.seconds * spec.rate);
  const int64_t videoEnd = static_cast<int64_t>(spec.seconds * spec.fps);
  bool audioOpen = ok && audio.ctx, videoOpen = ok && video.ctx;
  // The positions are compared by cross-multiplying, which avoids rounding. At 44100 Hz and 25
  // pictures a second, 1024 samples against no picture is 25600 to 0, so a picture follows; then
  // it is 25600 to 44100 and audio is next.
  while (ok && (audioOpen || videoOpen)) {
    // The stream that is behind goes next, so the file is interleaved.
    bool takeAudio = audioOpen && (!videoOpen || audio.next * spec.fps <= video.next * spec.rate);
    if (takeAudio) {
      // Only whole frames are sent, so the sound can run past the end: one second at 44100 Hz in
      // frames of 1024 takes 44 frames, or 45056 samples.
      if (audio.next >= audioEnd) {
        // The null frame brings out the packets the encoder still holds; clearing the flag
        // afterwards ensures that it is sent just once.
        ok = Encode(oc, audio, nullptr);
        audioOpen = false;
      } else {
        FillTone(audio, spec);
        ok = Encode(oc, audio, audio.frame);
      }
    } else if (video.next >= videoEnd) {
      ok = Encode(oc, video, nullptr);
      videoOpen = false;
    } else {
      ok = FillPicture(video, spec, sws, rgb) && Encode(oc, video, video.frame);
    }
  }
  if (ok) ok = av_write_trailer(oc) >= 0;
  if (oc->pb && !(oc->oformat->flags & AVFMT_NOFILE)) avio_closep(&oc->pb);
  sws_freeContext(sws);
  FreeEncoder(audio);
  FreeEncoder(video);
  avformat_free_context(oc);
  av_log_set_level(level);
  if (!ok) std::fprintf(stderr, "media writer: cannot write %s\n", path.c_str());
  return ok;
}
