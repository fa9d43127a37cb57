#include "platform/media_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/audio_stream.h"
#include "platform/clock.h"
#include "platform/media_decoder.h"
#include "platform/midi_synth.h"
#include "platform/window.h"

namespace {

constexpr int32_t kEventQueue = 4;
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int32_t kWaitMs = 5000;

// Positions count in "units": audio frames of a player with a voice, 100 ns
// ticks of a video without sound (its clock is the wall clock).
struct MediaPlayer {
  bool open = false;
  MidiSong* song = nullptr;        // a MIDI file, on the synthesizer
  int64_t songBytes = 0;           // what the song holds: its file twice over and its ring
  MediaDecoder* decoder = nullptr; // every other file
  MediaDecoderInfo info;
  AudioStream stream;              // the voice; no buffer for a silent video
  uint64_t unitRate = 0;           // units a second
  uint64_t units = 0;              // the file's length
  uint64_t startUnit = 0;          // position at the last prime (or clock start)
  uint64_t position = 0;           // position of a player that does not run
  uint32_t clockStartMs = 0;       // the wall clock at the last start of a silent video
  bool running = false;
  bool atEnd = false;              // ran to the end; stays running and silent
  bool pending = false;            // the decoder restarts; the voice is primed once it has made enough
  bool visible = false;            // a video shows from its first run until it is stopped
  double rate = 1.0;
  std::vector<uint32_t> shown;     // the video frame shown
  bool hasFrame = false;
  uint64_t frameSerial = 0;
  int32_t events[kEventQueue] = {};
  int32_t eventCount = 0;
};

MediaPlayer Players[kMediaPlayerCount];
MediaNoticeSink NoticeSink = nullptr;
bool WaitForDecoder = false;
uint64_t SerialCounter = 0;
int32_t VideoPlayers = 0;  // open players with a video stream

bool Valid(int32_t p) { return p >= 0 && p < kMediaPlayerCount && Players[p].open; }
bool HasVoice(const MediaPlayer& m) { return m.stream.buffer != kAudioNoBuffer; }

int64_t UnitsToTicks(const MediaPlayer& m, uint64_t u) {
  return m.unitRate ? static_cast<int64_t>(u * static_cast<uint64_t>(kTicksPerSecond) / m.unitRate) : 0;
}

// Reads decoded audio. Where the decoder has not caught up (a starved worker)
// the rest is silence, so the voice never takes it for the end.
int32_t DecoderSource(void* user, int16_t* out, int32_t frames) {
  MediaDecoder* d = static_cast<MediaDecoder*>(user);
  int32_t got = 0;
  while (got < frames) {
    int32_t n = MediaDecoderReadAudio(d, out + static_cast<size_t>(got) * 2, frames - got);
    got += n;
    if (n > 0) continue;
    bool ended = false;
    if (MediaDecoderAudioReady(d, &ended) > 0) continue;
    if (ended) break;
    if (WaitForDecoder && MediaDecoderWait(d, frames - got, -1, kWaitMs)) continue;
    std::memset(out + static_cast<size_t>(got) * 2, 0, static_cast<size_t>(frames - got) * 4);
    got = frames;
  }
  return got;
}

void PrimeVoice(MediaPlayer& m) {
  if (m.song) MidiStreamPrime(&m.stream, MidiSongRender, m.song, m.song);
  else AudioStreamPrime(&m.stream, DecoderSource, m.decoder);
}

// A restarted decoder is ready once it holds the voice's whole ring (or the
// rest of the file) and, for a video, the frame at the position.
void Settle(MediaPlayer& m) {
  if (!m.pending) return;
  if (WaitForDecoder)
    MediaDecoderWait(m.decoder, static_cast<int32_t>(m.stream.ringFrames),
                     m.info.hasVideo ? UnitsToTicks(m, m.position) : -1, kWaitMs);
  if (HasVoice(m)) {
    bool ended = false;
    int32_t ready = MediaDecoderAudioReady(m.decoder, &ended);
    if (!ended && ready < static_cast<int32_t>(m.stream.ringFrames)) return;
  }
  m.pending = false;
  m.startUnit = m.position;
  m.clockStartMs = TimeGetTime();
  if (HasVoice(m)) {
    PrimeVoice(m);
    if (m.running) AudioStreamRun(&m.stream);
  }
}

// Starts over from `position`.
void Prime(MediaPlayer& m) {
  m.atEnd = false;
  m.startUnit = m.position;
  m.clockStartMs = TimeGetTime();
  if (m.song) {
    MidiSongSeekFrames(m.song, m.position);
    PrimeVoice(m);
    return;
  }
  if (HasVoice(m)) AudioStreamPause(&m.stream);
  MediaDecoderSeek(m.decoder, UnitsToTicks(m, m.position));
  m.pending = true;
  Settle(m);
}

uint64_t CurrentUnit(const MediaPlayer& m) {
  if (!m.running || m.atEnd || m.pending) return m.position;
  uint64_t u = m.startUnit;
  if (HasVoice(m)) {
    u += m.stream.played;
  } else {
    double elapsed = static_cast<double>(TimeGetTime() - m.clockStartMs) * 10000.0 * m.rate;
    u += static_cast<uint64_t>(elapsed);
  }
  return u > m.units ? m.units : u;
}

// The position a video's frames follow: the voice's cursor as it stands now
// (between two feeds), else the wall clock.
int64_t VideoClock(const MediaPlayer& m) {
  uint64_t u = CurrentUnit(m);
  if (HasVoice(m) && m.running && !m.atEnd && !m.pending && m.stream.ringFrames > 0) {
    uint32_t cursor = 0;
    if (AudioGetCurrentPosition(m.stream.buffer, &cursor) == kAudioOk) {
      uint32_t at = (cursor / (2u * m.stream.channels)) % m.stream.ringFrames;
      u += (at + m.stream.ringFrames - m.stream.writeFrame) % m.stream.ringFrames;
      if (u > m.units) u = m.units;
    }
  }
  return UnitsToTicks(m, u);
}

// With four events already waiting the new one is dropped, but the notice still goes out. An
// installed sink replaces the window notice.
void Queue(MediaPlayer& m, int32_t event) {
  if (m.eventCount < kEventQueue) m.events[m.eventCount++] = event;
  if (NoticeSink) NoticeSink();
  else PostWindowNotice(kMediaNoticeCode, 0, 0);
}

void Complete(MediaPlayer& m) {
  if (HasVoice(m)) AudioStreamPause(&m.stream);
  m.atEnd = true;
  m.position = m.units;
  Queue(m, kMediaEventComplete);
}

// A standard MIDI file: it starts with its "MThd" header (the synthesizer's
// reader takes no other).
bool IsMidiFile(const std::string& hostPath) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return false;
  char head[4] = {};
  const size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return got == sizeof head && std::memcmp(head, "MThd", 4) == 0;
}

}  // namespace

int32_t MediaPlayerOpen(const std::string& hostPath) {
  int32_t p = 0;
  while (p < kMediaPlayerCount && Players[p].open) ++p;
  if (p == kMediaPlayerCount) return -1;
  MediaPlayer& m = Players[p];
  m = MediaPlayer{};
  uint16_t channels = kMidiChannels;
  uint32_t rate = kMidiRate;
  if (IsMidiFile(hostPath)) {
    m.song = MidiSongOpen(hostPath);
    if (!m.song) return -1;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(hostPath, error);
    m.songBytes = 2 * static_cast<int64_t>(error ? 0 : size) + int64_t{kMidiRate} * 3 / 2 * 4;
    m.unitRate = kMidiRate;
    m.units = MidiSongLengthFrames(m.song);
  } else {
    m.decoder = MediaDecoderOpen(hostPath, &m.info);
    if (!m.decoder) return -1;
    channels = 2;
    rate = m.info.rate;
    m.unitRate = m.info.hasAudio ? m.info.rate : kTicksPerSecond;
    // The duration is held within 2^60 ticks; a product that large needs 128 bits.
    m.units = static_cast<uint64_t>(static_cast<unsigned __int128>(std::max<int64_t>(m.info.duration, 0)) *
                                    m.unitRate / kTicksPerSecond);
    if (m.info.hasVideo) {
      try {
        m.shown.assign(static_cast<size_t>(m.info.width) * static_cast<size_t>(m.info.height), 0);
      } catch (const std::bad_alloc&) {
        MediaDecoderClose(m.decoder);
        m = MediaPlayer{};
        return -1;
      }
    }
  }
  if ((m.song || m.info.hasAudio) && !AudioStreamOpen(&m.stream, channels, rate, rate / 2 > 0 ? rate / 2 : 1, 0)) {
    MediaDecoderClose(m.decoder);
    MidiSongClose(m.song);
    m = MediaPlayer{};
    return -1;
  }
  m.open = true;
  if (m.info.hasVideo) ++VideoPlayers;
  Prime(m);
  return p;
}

int64_t MediaPlayerMemory(int32_t p) {
  if (!Valid(p)) return 0;
  const MediaPlayer& m = Players[p];
  constexpr int64_t kVideoFrames = 4;  // the decoder's three slots and the frame shown
  int64_t bytes = 0;
  if (m.info.hasVideo) bytes += kVideoFrames * m.info.width * m.info.height * 4;
  if (m.decoder && m.info.hasAudio) bytes += int64_t{m.info.rate} * 2 * 4;  // two seconds of stereo ahead
  if (HasVoice(m)) bytes += AudioGetSize(m.stream.buffer);
  return bytes + m.songBytes;
}

void MediaPlayerClose(int32_t p) {
  if (!Valid(p)) return;
  MediaPlayer& m = Players[p];
  if (m.info.hasVideo) --VideoPlayers;
  AudioStreamClose(&m.stream);
  MediaDecoderClose(m.decoder);
  MidiSongClose(m.song);
  m = MediaPlayer{};
}

void MediaPlayerRun(int32_t p) {
  if (!Valid(p)) return;
  MediaPlayer& m = Players[p];
  m.visible = m.info.hasVideo;
  if (m.running) return;
  m.running = true;
  if (m.pending) {
    Settle(m);
    return;
  }
  if (m.atEnd || (HasVoice(m) && m.startUnit + m.stream.played != m.position)) {
    Prime(m);
    if (m.pending) return;
  }
  m.startUnit = m.position;
  m.clockStartMs = TimeGetTime();
  if (HasVoice(m)) {
    m.startUnit -= m.stream.played;
    AudioStreamRun(&m.stream);
  }
}

void MediaPlayerPause(int32_t p) {
  if (!Valid(p)) return;
  MediaPlayer& m = Players[p];
  m.position = CurrentUnit(m);
  m.running = false;
  if (HasVoice(m)) AudioStreamPause(&m.stream);
}

void MediaPlayerStop(int32_t p) {
  if (!Valid(p)) return;
  MediaPlayerPause(p);
  Players[p].visible = false;
  Players[p].hasFrame = false;  // the next run shows nothing until its own first frame
}

int64_t MediaPlayerDuration(int32_t p) { return Valid(p) ? UnitsToTicks(Players[p], Players[p].units) : 0; }

int64_t MediaPlayerPosition(int32_t p) { return Valid(p) ? UnitsToTicks(Players[p], CurrentUnit(Players[p])) : 0; }

void MediaPlayerSetPosition(int32_t p, int64_t position) {
  if (!Valid(p)) return;
  MediaPlayer& m = Players[p];
  int64_t duration = MediaPlayerDuration(p);
  if (position < 0) position = 0;
  if (position > duration) position = duration;
  uint64_t unit = static_cast<uint64_t>(position) * m.unitRate / kTicksPerSecond;
  // A restart to where a restart is already under way changes nothing.
  if (m.pending && !m.atEnd && unit == m.position) return;
  m.position = unit;
  Prime(m);
  if (m.running && !m.pending && HasVoice(m)) AudioStreamRun(&m.stream);
}

void MediaPlayerSetRate(int32_t p, double rate) {
  if (!Valid(p) || !(rate > 0.0)) return;
  MediaPlayer& m = Players[p];
  if (!HasVoice(m)) {
    m.position = CurrentUnit(m);  // the wall clock goes on from here at the new rate
    m.startUnit = m.position;
    m.clockStartMs = TimeGetTime();
    m.rate = rate;
    return;
  }
  m.rate = rate;
  double hz = std::floor(m.stream.rate * rate);
  if (hz < kAudioMinFrequency) hz = kAudioMinFrequency;
  if (hz > kAudioMaxFrequency) hz = kAudioMaxFrequency;
  AudioSetFrequency(m.stream.buffer, static_cast<uint32_t>(hz));
}

bool MediaPlayerSetVolume(int32_t p, int32_t volume) {
  return Valid(p) && AudioSetVolume(Players[p].stream.buffer, volume) == kAudioOk;
}

bool MediaPlayerSetBalance(int32_t p, int32_t balance) {
  return Valid(p) && AudioSetPan(Players[p].stream.buffer, balance) == kAudioOk;
}

// Stays true after the end is reached, until the player is paused, stopped or closed.
bool MediaPlayerIsRunning(int32_t p) { return Valid(p) && Players[p].running; }

int32_t MediaPlayerMixerBuffer(int32_t p) { return Valid(p) ? Players[p].stream.buffer : kAudioNoBuffer; }

int32_t MediaPlayerTakeEvent(int32_t p) {
  if (!Valid(p) || Players[p].eventCount == 0) return kMediaEventNone;
  MediaPlayer& m = Players[p];
  int32_t e = m.events[0];
  // The ranges overlap, hence memmove; with a single event waiting it moves nothing.
  std::memmove(m.events, m.events + 1, sizeof(int32_t) * static_cast<size_t>(m.eventCount - 1));
  --m.eventCount;
  return e;
}

bool MediaPlayerHasVideo(int32_t p, int32_t* width, int32_t* height) {
  if (!Valid(p) || !Players[p].info.hasVideo) return false;
  if (width) *width = Players[p].info.width;
  if (height) *height = Players[p].info.height;
  return true;
}

int32_t MediaPlayerVideoFrames(MediaVideoFrame* out, int32_t max) {
  int32_t n = 0;
  for (int32_t p = 0; VideoPlayers > 0 && p < kMediaPlayerCount && n < max; ++p) {
    MediaPlayer& m = Players[p];
    if (!m.open || !m.visible || !m.decoder) continue;
    int64_t clock = VideoClock(m);
    if (WaitForDecoder && !m.pending) MediaDecoderWait(m.decoder, 0, clock, kWaitMs);
    int64_t time = 0;
    if (!m.pending && MediaDecoderTakeVideo(m.decoder, clock, &m.shown, &time)) {
      m.hasFrame = true;
      m.frameSerial = ++SerialCounter;
    }
    if (!m.hasFrame) continue;
    out[n++] = MediaVideoFrame{p, m.info.width, m.info.height, m.shown.data(), m.frameSerial};
  }
  return n;
}

void MediaPlayerPump() {
  for (MediaPlayer& m : Players) {
    if (!m.open) continue;
    if (m.pending) Settle(m);
    if (!m.running || m.atEnd || m.pending) continue;
    if (HasVoice(m)) {
      bool done = m.song ? MidiStreamFeed(&m.stream, MidiSongRender, m.song, m.song)
                         : AudioStreamFeed(&m.stream, DecoderSource, m.decoder);
      if (done) Complete(m);
    } else if (m.units > 0 ? CurrentUnit(m) >= m.units : MediaDecoderVideoEnded(m.decoder)) {
      Complete(m);
    }
  }
}

void MediaPlayerCloseAll() {
  for (int32_t p = 0; p < kMediaPlayerCount; ++p) MediaPlayerClose(p);
}

void MediaPlayerSetNoticeSink(MediaNoticeSink sink) { NoticeSink = sink; }

void MediaPlayerSetWaitForDecoder(bool on) { WaitForDecoder = on; }
