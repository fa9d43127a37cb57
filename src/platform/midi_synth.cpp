#include "platform/midi_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/audio_stream.h"
#include "platform/files.h"

struct MidiSong {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  std::vector<uint8_t> bytes;   // the header and tracks the player gets, kept for rewinds
  bool loop = false;
  bool ended = false;
  uint32_t division = 0;        // ticks per quarter note
  uint32_t tempo = 500000;      // microseconds per quarter note (the first tempo event)
  uint64_t fileTicks = 0;       // the longest track's ticks, from our own walk of the file
  int32_t tailFrames = -1;      // frames still rendered after the last event; -1 before it
};

namespace {

const char* const kSoundFontPlaces[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",   "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",   "/usr/share/soundfonts/default.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

bool FileExists(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Set by every error the synthesizer reports.
bool SynthErrorSeen = false;

void QuietLog(int level, const char* message, void* data) {
  if (level > FLUID_ERR) return;
  SynthErrorSeen = true;
  std::fprintf(stderr, "fluidsynth: %s\n", message);
}

uint32_t ReadBe(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// A variable-length quantity at b[*at] within `end`; false when it runs past
// it or over four bytes.
bool ReadVarLen(const std::vector<uint8_t>& b, size_t* at, size_t end, uint32_t* value) {
  *value = 0;
  for (int i = 0; i < 4; ++i) {
    if (*at >= end) return false;
    const uint8_t c = b[(*at)++];
    *value = (*value << 7) | (c & 0x7F);
    if (!(c & 0x80)) return true;
  }
  return false;
}

// The events of one track chunk b[at, end): each inside the chunk, running
// status only after a channel message, ended by an end-of-track event;
// *eventsEnd is the byte after that event.
bool IsWholeTrack(const std::vector<uint8_t>& b, size_t at, size_t end, uint64_t* ticks, size_t* eventsEnd) {
  uint8_t status = 0;
  *ticks = 0;
  while (at < end) {
    uint32_t delta = 0, length = 0;
    if (!ReadVarLen(b, &at, end, &delta) || at >= end) return false;
    *ticks += delta;
    uint8_t c = b[at];
    if (c & 0x80) {
      ++at;
      status = c;
    } else if (status < 0x80 || status >= 0xF0) {
      return false;  // running status with no channel message before it
    }
    if (status == 0xFF) {
      if (at >= end) return false;
      const uint8_t type = b[at++];
      if (!ReadVarLen(b, &at, end, &length) || length > end - at) return false;
      at += length;
      if (type == 0x2F) {
        *eventsEnd = at;
        return true;
      }
      status = 0;
    } else if (status == 0xF0 || status == 0xF7) {
      if (!ReadVarLen(b, &at, end, &length) || length > end - at) return false;
      at += length;
      status = 0;
    } else if (status >= 0xF0) {
      return false;
    } else {
      const size_t bytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      if (bytes > end - at) return false;
      for (size_t i = 0; i < bytes; ++i)
        if (b[at + i] & 0x80) return false;
      at += bytes;
    }
  }
  return false;
}

// The file as the synthesizer's player is given it: a six-byte "MThd" header
// naming at least one track, then chunks of four ASCII letters whose lengths
// stay in the file, every "MTrk" chunk whole (IsWholeTrack), until every
// track is found. The player retries a file it cannot parse on every block it
// renders (and may never return from a block), so such a file is refused at
// opening. The player also loses the tracks after a chunk of another kind
// and may misread bytes after a track's end, so it gets the header and the
// tracks alone, each cut after its end-of-track event.
bool TakeWholeTracks(const std::vector<uint8_t>& b, std::vector<uint8_t>* played, uint64_t* longest) {
  *longest = 0;
  if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0 || ReadBe(&b[4], 4) != 6) return false;
  uint32_t tracks = ReadBe(&b[10], 2);
  if (tracks == 0) return false;
  played->assign(b.begin(), b.begin() + 14);
  size_t at = 14;
  while (tracks > 0) {
    if (b.size() - at < 8) return false;
    for (int i = 0; i < 4; ++i) {
      const uint8_t c = b[at + size_t(i)];
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    const uint32_t length = ReadBe(&b[at + 4], 4);
    if (length > b.size() - at - 8) return false;
    if (std::memcmp(&b[at], "MTrk", 4) == 0) {
      uint64_t ticks = 0;
      size_t eventsEnd = 0;
      if (!IsWholeTrack(b, at + 8, at + 8 + length, &ticks, &eventsEnd)) return false;
      *longest = std::max(*longest, ticks);
      const uint32_t kept = static_cast<uint32_t>(eventsEnd - (at + 8));
      played->insert(played->end(), {'M', 'T', 'r', 'k', uint8_t(kept >> 24), uint8_t(kept >> 16),
                                     uint8_t(kept >> 8), uint8_t(kept)});
      played->insert(played->end(), b.begin() + static_cast<std::ptrdiff_t>(at + 8),
                     b.begin() + static_cast<std::ptrdiff_t>(eventsEnd));
      --tracks;
    }
    at += 8 + length;
  }
  return true;
}

// The header's division and the first tempo event of the first track.
void ReadTiming(MidiSong* s) {
  const std::vector<uint8_t>& b = s->bytes;
  if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0) return;
  uint32_t division = ReadBe(&b[12], 2);
  s->division = (division & 0x8000) ? 0 : division;
  for (size_t i = 14; i + 6 <= b.size(); ++i) {
    if (b[i] == 0xFF && b[i + 1] == 0x51 && b[i + 2] == 0x03) {
      uint32_t t = ReadBe(&b[i + 3], 3);
      if (t > 0) s->tempo = t;
      return;
    }
  }
}

// A song shorter than this at its first tempo plays once even when asked to
// loop: the player restarts a song at its end within the block it renders,
// so a song of no length would loop there for ever.
constexpr uint64_t kMinLoopFrames = kMidiRate / 100;

// The song's length at its first tempo, from the walk's ticks (the player
// counts its own only once it renders).
uint64_t SongFrames(const MidiSong* s) {
  if (s->division == 0) return 0;
  const unsigned __int128 frames =
      static_cast<unsigned __int128>(s->fileTicks) * s->tempo / s->division * kMidiRate / 1000000u;
  return frames > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(frames);
}

bool Loops(const MidiSong* s) { return s->loop && SongFrames(s) >= kMinLoopFrames; }

bool MakePlayer(MidiSong* s) {
  if (s->player) {
    fluid_player_stop(s->player);
    delete_fluid_player(s->player);
  }
  s->player = new_fluid_player(s->synth);
  if (!s->player) return false;
  if (fluid_player_add_mem(s->player, s->bytes.data(), s->bytes.size()) != FLUID_OK) return false;
  fluid_player_set_loop(s->player, Loops(s) ? -1 : 1);
  if (fluid_player_play(s->player) != FLUID_OK) return false;
  s->ended = false;
  s->tailFrames = -1;
  return true;
}

// The player parses the file only once it renders, and retries a file it
// cannot parse on every block after (an error line each time, no end), so
// one block is rendered at opening: a file the player refuses is refused
// here, and a good one starts again from its beginning.
bool LoadsWhole(MidiSong* s) {
  SynthErrorSeen = false;
  int16_t block[64 * kMidiChannels];
  fluid_synth_write_s16(s->synth, 64, block, 0, 2, block, 1, 2);
  if (SynthErrorSeen) return false;
  fluid_synth_system_reset(s->synth);
  return MakePlayer(s);
}

// The performance: one song and the port's ring.
struct Performance {
  MidiSong* song = nullptr;
  AudioStream port;
  bool attached = false;
};
Performance Perf;

}  // namespace

const std::string& MidiSoundFontPath() {
  static std::string path;
  static bool searched = false;
  if (!searched) {
    searched = true;
    for (const char* place : kSoundFontPlaces) {
      if (FileExists(place)) {
        path = place;
        break;
      }
    }
    if (path.empty()) {
      std::fprintf(stderr, "MIDI is silent: no General MIDI soundfont found (looked for");
      for (const char* place : kSoundFontPlaces) std::fprintf(stderr, " %s", place);
      std::fprintf(stderr, "; install fluid-soundfont-gm)\n");
    }
  }
  return path;
}

MidiSong* MidiSongOpen(const std::string& hostPath) {
  const std::string& font = MidiSoundFontPath();
  if (font.empty()) return nullptr;
  FileReadResult file = ReadFileBytes(hostPath);
  uint64_t fileTicks = 0;
  std::vector<uint8_t> played;
  if (!file.ok || !TakeWholeTracks(file.bytes, &played, &fileTicks)) return nullptr;
  fluid_set_log_function(FLUID_ERR, QuietLog, nullptr);
  fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
  fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
  fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
  MidiSong* s = new MidiSong;
  s->bytes = std::move(played);
  s->fileTicks = fileTicks;
  ReadTiming(s);
  s->settings = new_fluid_settings();
  if (s->settings) {
    fluid_settings_setnum(s->settings, "synth.sample-rate", kMidiRate);
    fluid_settings_setint(s->settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(s->settings, "synth.threadsafe-api", 0);
    fluid_settings_setstr(s->settings, "player.timing-source", "sample");
    fluid_settings_setnum(s->settings, "synth.gain", 0.4);
    s->synth = new_fluid_synth(s->settings);
  }
  if (!s->synth || fluid_synth_sfload(s->synth, font.c_str(), 1) == FLUID_FAILED || !MakePlayer(s) ||
      !LoadsWhole(s)) {
    MidiSongClose(s);
    return nullptr;
  }
  return s;
}

void MidiSongClose(MidiSong* s) {
  if (!s) return;
  if (s->player) {
    fluid_player_stop(s->player);
    delete_fluid_player(s->player);
  }
  if (s->synth) delete_fluid_synth(s->synth);
  if (s->settings) delete_fluid_settings(s->settings);
  delete s;
}

void MidiSongRewind(MidiSong* s) {
  if (!s) return;
  fluid_synth_system_reset(s->synth);
  MakePlayer(s);
}

void MidiSongSetLoop(MidiSong* s, bool loop) {
  if (!s) return;
  s->loop = loop;
  fluid_player_set_loop(s->player, Loops(s) ? -1 : 1);
}

bool MidiSongEnded(const MidiSong* s) { return !s || s->ended; }

uint64_t MidiSongLengthFrames(const MidiSong* s) {
  return s ? SongFrames(s) : 0;
}

void MidiSongSeekFrames(MidiSong* s, uint64_t frame) {
  if (!s) return;
  MidiSongRewind(s);
  if (s->tempo == 0) return;
  uint64_t ticks = frame * 1000000u / kMidiRate * s->division / s->tempo;
  if (ticks > 0) fluid_player_seek(s->player, static_cast<int>(ticks > 0x7FFFFFFF ? 0x7FFFFFFF : ticks));
}

int32_t MidiSongRender(void* song, int16_t* out, int32_t frames) {
  MidiSong* s = static_cast<MidiSong*>(song);
  if (!s || frames <= 0) return 0;
  if (s->ended) return 0;
  // A song without loop ends a quarter second after its last event, when the
  // released notes have faded (the player itself reports its end later).
  if (!s->loop && s->tailFrames < 0 &&
      (static_cast<uint64_t>(std::max(0, fluid_player_get_current_tick(s->player))) >= s->fileTicks ||
       fluid_player_get_status(s->player) == FLUID_PLAYER_DONE))
    s->tailFrames = static_cast<int32_t>(kMidiRate / 4);
  if (s->tailFrames >= 0) {
    if (frames > s->tailFrames) frames = s->tailFrames;
    s->tailFrames -= frames;
    if (frames == 0) {
      s->ended = true;
      return 0;
    }
  }
  fluid_synth_write_s16(s->synth, frames, out, 0, 2, out, 1, 2);
  return frames;
}

void MidiPortFormat(uint16_t* channels, uint32_t* rate, uint32_t* bytes) {
  *channels = kMidiChannels;
  *rate = kMidiRate;
  *bytes = kMidiRate * kMidiChannels * 2;
}

void MidiPortAttach(int32_t mixerBuffer) {
  if (Perf.attached) AudioStreamClose(&Perf.port);
  Perf.attached = mixerBuffer != kAudioNoBuffer && AudioStreamAttach(&Perf.port, mixerBuffer);
  if (!Perf.attached) return;
  AudioStreamPrime(&Perf.port, nullptr, nullptr);
}

namespace {
int32_t PortSource(void* user, int16_t* out, int32_t frames);
// The queued second of the port is replaced at once, so a song starts or
// stops without waiting for what was rendered before; the port's buffer
// plays only while a song does.
void RestartPort() {
  if (!Perf.attached) return;
  AudioStreamPrime(&Perf.port, PortSource, nullptr);
  if (Perf.song) AudioStreamRun(&Perf.port);
}
}  // namespace

bool MidiPerformancePlay(const std::string& hostPath, bool loop) {
  MidiPerformanceStop();
  Perf.song = MidiSongOpen(hostPath);
  if (!Perf.song) return false;
  MidiSongSetLoop(Perf.song, loop);
  RestartPort();
  return true;
}

void MidiPerformanceStop() {
  if (!Perf.song) return;
  MidiSongClose(Perf.song);
  Perf.song = nullptr;
  RestartPort();
}

bool MidiPerformanceIsPlaying() { return Perf.song && !Perf.song->ended; }

namespace {
// The port sounds whether or not a song plays: silence between songs.
int32_t PortSource(void* user, int16_t* out, int32_t frames) {
  MidiSong* s = Perf.song;
  int32_t got = (s && !s->ended) ? MidiSongRender(s, out, frames) : 0;
  if (got < frames) std::memset(out + static_cast<size_t>(got) * 2, 0, static_cast<size_t>(frames - got) * 4);
  return frames;
}
}  // namespace

void MidiSynthPump() {
  if (Perf.attached) AudioStreamFeed(&Perf.port, PortSource, nullptr);
}

void MidiSynthRelease() {
  MidiPerformanceStop();
  if (Perf.attached) AudioStreamClose(&Perf.port);
  Perf.attached = false;
}
