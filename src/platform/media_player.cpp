#include "platform/media_player.h"

#include <sndfile.h>

#include <cmath>
#include <cstring>

#include "platform/audio_mixer.h"
#include "platform/audio_stream.h"
#include "platform/midi_synth.h"
#include "platform/window.h"

namespace {

constexpr int32_t kEventQueue = 4;

struct MediaPlayer {
  bool open = false;
  SNDFILE* file = nullptr;
  MidiSong* song = nullptr;
  AudioStream stream;
  uint64_t frames = 0;       // the file's length
  uint64_t startFrame = 0;   // file frame at the last prime
  uint64_t position = 0;     // file frame of a player that does not run
  bool running = false;
  bool atEnd = false;        // ran to the end; stays running and silent
  double rate = 1.0;
  int32_t events[kEventQueue] = {};
  int32_t eventCount = 0;
};

MediaPlayer Players[kMediaPlayerCount];
MediaNoticeSink NoticeSink = nullptr;

bool Valid(int32_t p) { return p >= 0 && p < kMediaPlayerCount && Players[p].open; }

int32_t FileSource(void* user, int16_t* out, int32_t frames) {
  sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(user), out, frames);
  return got > 0 ? static_cast<int32_t>(got) : 0;
}

void Prime(MediaPlayer& m) {
  m.atEnd = false;
  m.startFrame = m.position;
  if (m.file) {
    sf_seek(m.file, static_cast<sf_count_t>(m.position), SEEK_SET);
    AudioStreamPrime(&m.stream, FileSource, m.file);
  } else {
    MidiSongSeekFrames(m.song, m.position);
    MidiStreamPrime(&m.stream, MidiSongRender, m.song, m.song);
  }
}

uint64_t CurrentFrame(const MediaPlayer& m) {
  if (!m.running || m.atEnd) return m.position;
  uint64_t f = m.startFrame + m.stream.played;
  return f > m.frames ? m.frames : f;
}

void Queue(MediaPlayer& m, int32_t event) {
  if (m.eventCount < kEventQueue) m.events[m.eventCount++] = event;
  if (NoticeSink) NoticeSink();
  else PostWindowNotice(kMediaNoticeCode, 0, 0);
}

}  // namespace

int32_t MediaPlayerOpen(const std::string& hostPath) {
  int32_t p = 0;
  while (p < kMediaPlayerCount && Players[p].open) ++p;
  if (p == kMediaPlayerCount) return -1;
  MediaPlayer& m = Players[p];
  m = MediaPlayer{};
  SF_INFO info{};
  m.file = sf_open(hostPath.c_str(), SFM_READ, &info);
  uint16_t channels = 2;
  uint32_t rate = kMidiRate;
  if (m.file) {
    if (info.channels < 1 || info.channels > 2 || info.samplerate < static_cast<int>(kAudioMinFrequency) ||
        info.samplerate > static_cast<int>(kAudioMaxFrequency) || info.frames <= 0) {
      sf_close(m.file);
      return -1;
    }
    channels = static_cast<uint16_t>(info.channels);
    rate = static_cast<uint32_t>(info.samplerate);
    m.frames = static_cast<uint64_t>(info.frames);
  } else {
    m.song = MidiSongOpen(hostPath);
    if (!m.song) return -1;
    m.frames = MidiSongLengthFrames(m.song);
  }
  if (!AudioStreamOpen(&m.stream, channels, rate, rate / 2 > 0 ? rate / 2 : 1, 0)) {
    if (m.file) sf_close(m.file);
    MidiSongClose(m.song);
    m = MediaPlayer{};
    return -1;
  }
  m.open = true;
  Prime(m);
  return p;
}

void MediaPlayerClose(int32_t p) {
  if (!Valid(p)) return;
  MediaPlayer& m = Players[p];
  AudioStreamClose(&m.stream);
  if (m.file) sf_close(m.file);
  MidiSongClose(m.song);
  m = MediaPlayer{};
}

void MediaPlayerRun(int32_t p) {
  if (!Valid(p)) return;
  MediaPlayer& m = Players[p];
  if (m.running) return;
  m.running = true;
  if (m.startFrame + m.stream.played != m.position || m.atEnd) Prime(m);
  if (!m.atEnd) AudioStreamRun(&m.stream);
}

void MediaPlayerPause(int32_t p) {
  if (!Valid(p)) return;
  MediaPlayer& m = Players[p];
  m.position = CurrentFrame(m);
  m.running = false;
  AudioStreamPause(&m.stream);
}

void MediaPlayerStop(int32_t p) { MediaPlayerPause(p); }

int64_t MediaPlayerDuration(int32_t p) {
  if (!Valid(p) || Players[p].stream.rate == 0) return 0;
  return static_cast<int64_t>(Players[p].frames * 10000000ull / Players[p].stream.rate);
}

int64_t MediaPlayerPosition(int32_t p) {
  if (!Valid(p) || Players[p].stream.rate == 0) return 0;
  return static_cast<int64_t>(CurrentFrame(Players[p]) * 10000000ull / Players[p].stream.rate);
}

void MediaPlayerSetPosition(int32_t p, int64_t position) {
  if (!Valid(p)) return;
  MediaPlayer& m = Players[p];
  int64_t duration = MediaPlayerDuration(p);
  if (position < 0) position = 0;
  if (position > duration) position = duration;
  m.position = static_cast<uint64_t>(position) * m.stream.rate / 10000000ull;
  Prime(m);
  if (m.running) AudioStreamRun(&m.stream);
}

void MediaPlayerSetRate(int32_t p, double rate) {
  if (!Valid(p) || !(rate > 0.0)) return;
  MediaPlayer& m = Players[p];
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

bool MediaPlayerIsRunning(int32_t p) { return Valid(p) && Players[p].running; }

int32_t MediaPlayerMixerBuffer(int32_t p) { return Valid(p) ? Players[p].stream.buffer : kAudioNoBuffer; }

int32_t MediaPlayerTakeEvent(int32_t p) {
  if (!Valid(p) || Players[p].eventCount == 0) return kMediaEventNone;
  MediaPlayer& m = Players[p];
  int32_t e = m.events[0];
  std::memmove(m.events, m.events + 1, sizeof(int32_t) * static_cast<size_t>(m.eventCount - 1));
  --m.eventCount;
  return e;
}

void MediaPlayerPump() {
  for (MediaPlayer& m : Players) {
    if (!m.open || !m.running || m.atEnd) continue;
    bool done = m.file ? AudioStreamFeed(&m.stream, FileSource, m.file)
                       : MidiStreamFeed(&m.stream, MidiSongRender, m.song, m.song);
    if (!done) continue;
    AudioStreamPause(&m.stream);
    m.atEnd = true;
    m.position = m.frames;
    Queue(m, kMediaEventComplete);
  }
}

void MediaPlayerCloseAll() {
  for (int32_t p = 0; p < kMediaPlayerCount; ++p) MediaPlayerClose(p);
}

void MediaPlayerSetNoticeSink(MediaNoticeSink sink) { NoticeSink = sink; }
