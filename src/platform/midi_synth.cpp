#include "platform/midi_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/audio_stream.h"
#include "platform/files.h"

namespace {
// Frames the worker renders ahead of a song's reader: more than the longest
// ring a song fills at its start (one second).
constexpr uint32_t kFifoFrames = kMidiRate * 3 / 2;
}  // namespace

struct MidiSong {
  // Fixed at opening, on the game's thread.
  std::vector<uint8_t> bytes;   // the header and tracks the player gets, kept for rewinds
  uint32_t division = 0;        // ticks per quarter note
  uint32_t tempo = 500000;      // microseconds per quarter note (the first tempo event)
  uint64_t fileTicks = 0;       // the longest track's ticks, from our own walk of the file
  uint64_t lengthFrames = 0;    // the song's length over every tempo event
  bool threaded = false;        // rendered by the worker into `fifo`
  int32_t slot = -1;            // the worker's slot

  // The game's side.
  bool ended = false;
  bool primePending = false;    // a ring waits for the worker's first frames

  // The synthesizer's side (the game's thread or the worker, never both).
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  bool synthLoop = false;
  bool rendered = false;        // every frame of a song without loop is rendered
  bool setUp = false;
  int32_t tailFrames = -1;      // frames still rendered after the last event; -1 before it

  // Between the two, under `lock`: what the game asks of the worker, and the
  // frames rendered ahead.
  std::mutex lock;
  bool wantClose = false;
  bool wantSeek = false;
  uint64_t seekFrame = 0;
  bool wantLoop = false;
  bool loopChanged = false;
  uint32_t epoch = 0;           // moves at every seek: frames of an older epoch are dropped
  std::vector<int16_t> fifo;    // stereo frames, a ring of kFifoFrames
  uint64_t head = 0, tail = 0;  // frames written and read
  bool finished = false;        // the worker has rendered the song's last frame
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
std::atomic<bool> SynthErrorSeen{false};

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

// The slowest tempo the player is given, in microseconds per quarter note: a
// tempo of 0 stops the player's clock (every later event at once, a looping
// song round and round within one block).
constexpr uint32_t kMinTempo = 1;
// Note-ons one track starts at one tick beyond the synthesizer's voices
// only steal one another's voices: the later ones are played as note-offs,
// so a file of thousands of chords at one tick costs one block, not seconds.
constexpr uint32_t kMaxNotesAtOneTick = 256;

struct TempoEvent {
  uint64_t tick;
  uint32_t tempo;
};

// The events of one track chunk b[at, end): each inside the chunk, running
// status only after a channel message, ended by an end-of-track event;
// *eventsEnd is the byte after that event. Tempos below kMinTempo are raised
// to it and note-ons past kMaxNotesAtOneTick at one tick silenced, in place;
// the tempo events are added to `tempos`.
bool IsWholeTrack(std::vector<uint8_t>& b, size_t at, size_t end, uint64_t* ticks, size_t* eventsEnd,
                  std::vector<TempoEvent>* tempos) {
  uint8_t status = 0;
  *ticks = 0;
  uint32_t notesAtTick = 0;
  while (at < end) {
    uint32_t delta = 0, length = 0;
    if (!ReadVarLen(b, &at, end, &delta) || at >= end) return false;
    *ticks += delta;
    if (delta != 0) notesAtTick = 0;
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
      if (type == 0x51 && length == 3) {
        uint32_t tempo = ReadBe(&b[at], 3);
        if (tempo < kMinTempo) {
          tempo = kMinTempo;
          b[at] = uint8_t(tempo >> 16);
          b[at + 1] = uint8_t(tempo >> 8);
          b[at + 2] = uint8_t(tempo);
        }
        tempos->push_back({*ticks, tempo});
      }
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
      if ((status & 0xF0) == 0x90 && b[at + 1] != 0 && ++notesAtTick > kMaxNotesAtOneTick) b[at + 1] = 0;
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
// tracks alone, each cut after its end-of-track event. It takes at most
// kMaxPlayerTracks (the player fails to load a file of 128 or more, and a
// looping player loads it again and again within one block): the tracks
// after those are walked but left out.
constexpr uint32_t kMaxPlayerTracks = 127;

bool TakeWholeTracks(const std::vector<uint8_t>& b, std::vector<uint8_t>* played, uint64_t* longest,
                     std::vector<TempoEvent>* tempos) {
  *longest = 0;
  if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0 || ReadBe(&b[4], 4) != 6) return false;
  uint32_t tracks = ReadBe(&b[10], 2);
  if (tracks == 0) return false;
  played->assign(b.begin(), b.begin() + 14);
  const uint32_t kept = std::min(tracks, kMaxPlayerTracks);
  (*played)[10] = uint8_t(kept >> 8);
  (*played)[11] = uint8_t(kept);
  uint32_t taken = 0;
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
      // The chunk is copied whole, walked (and mended) in the copy, then cut
      // after its end-of-track event.
      const size_t header = played->size();
      played->insert(played->end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                     b.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
      uint64_t ticks = 0;
      size_t eventsEnd = 0;
      const size_t tempoCount = tempos->size();
      if (!IsWholeTrack(*played, header + 8, header + 8 + length, &ticks, &eventsEnd, tempos)) return false;
      if (taken == kept) {
        played->resize(header);
        tempos->resize(tempoCount);
      } else {
        ++taken;
        *longest = std::max(*longest, ticks);
        played->resize(eventsEnd);
        const uint32_t bytes = static_cast<uint32_t>(eventsEnd - (header + 8));
        (*played)[header + 4] = uint8_t(bytes >> 24);
        (*played)[header + 5] = uint8_t(bytes >> 16);
        (*played)[header + 6] = uint8_t(bytes >> 8);
        (*played)[header + 7] = uint8_t(bytes);
      }
      --tracks;
    }
    at += 8 + length;
  }
  return true;
}

// The header's division, the first tempo, and the song's length in frames
// over every tempo event (the player's 120 beats a minute before the first).
void ReadTiming(MidiSong* s, std::vector<TempoEvent>& tempos) {
  const std::vector<uint8_t>& b = s->bytes;
  const uint32_t division = ReadBe(&b[12], 2);
  s->division = (division & 0x8000) ? 0 : division;
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TempoEvent& a, const TempoEvent& c) { return a.tick < c.tick; });
  if (!tempos.empty()) s->tempo = tempos.front().tempo;
  if (s->division == 0) return;
  // Microsecond-ticks (ticks x tempo) up to the end of the longest track.
  unsigned __int128 sum = 0;
  uint64_t tick = 0;
  uint32_t tempo = 500000;
  for (const TempoEvent& t : tempos) {
    if (t.tick >= s->fileTicks) break;
    sum += static_cast<unsigned __int128>(t.tick - tick) * tempo;
    tick = t.tick;
    tempo = t.tempo;
  }
  sum += static_cast<unsigned __int128>(s->fileTicks - tick) * tempo;
  const unsigned __int128 frames = sum / s->division * kMidiRate / 1000000u;
  s->lengthFrames = frames > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(frames);
}

// A song shorter than this plays once even when asked to loop: the player
// restarts a song at its end within the block it renders, so a song of no
// length would loop there for ever.
constexpr uint64_t kMinLoopFrames = kMidiRate / 100;

bool Loops(const MidiSong* s) { return s->synthLoop && s->lengthFrames >= kMinLoopFrames; }

// The soundfont, loaded once for the run into a synthesizer that only keeps
// it; every song's synthesizer shares it. Used by one thread at a time: the
// game's while no worker runs, else the worker.
struct SharedFont {
  bool tried = false;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* keeper = nullptr;
  fluid_sfont_t* font = nullptr;
};
SharedFont Font;
std::mutex FontLock;

fluid_sfont_t* EnsureFont() {
  std::lock_guard<std::mutex> guard(FontLock);
  if (Font.tried) return Font.font;
  Font.tried = true;
  const std::string& path = MidiSoundFontPath();
  if (path.empty()) return nullptr;
  fluid_set_log_function(FLUID_ERR, QuietLog, nullptr);
  fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
  fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
  fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
  Font.settings = new_fluid_settings();
  if (!Font.settings) return nullptr;
  fluid_settings_setnum(Font.settings, "synth.sample-rate", kMidiRate);
  fluid_settings_setint(Font.settings, "synth.dynamic-sample-loading", 1);
  fluid_settings_setint(Font.settings, "synth.threadsafe-api", 0);
  fluid_settings_setstr(Font.settings, "player.timing-source", "sample");
  fluid_settings_setnum(Font.settings, "synth.gain", 0.4);
  Font.keeper = new_fluid_synth(Font.settings);
  if (!Font.keeper) return nullptr;
  const int id = fluid_synth_sfload(Font.keeper, path.c_str(), 1);
  if (id == FLUID_FAILED) return nullptr;
  Font.font = fluid_synth_get_sfont_by_id(Font.keeper, id);
  return Font.font;
}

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
  s->rendered = false;
  s->tailFrames = -1;
  return true;
}

// The player parses the file only once it renders, and retries a file it
// cannot parse on every block after (an error line each time, no end), so
// one block is rendered at set-up: a file the player refuses is refused
// there, and a good one starts again from its beginning.
bool LoadsWhole(MidiSong* s) {
  SynthErrorSeen = false;
  int16_t block[64 * kMidiChannels];
  fluid_synth_write_s16(s->synth, 64, block, 0, 2, block, 1, 2);
  if (SynthErrorSeen) return false;
  fluid_synth_system_reset(s->synth);
  return MakePlayer(s);
}

// The synthesizer's side of a song, on the thread that renders it.
void SynthTearDown(MidiSong* s) {
  if (s->player) {
    fluid_player_stop(s->player);
    delete_fluid_player(s->player);
    s->player = nullptr;
  }
  if (s->synth) {
    // The shared soundfont is taken out first: a synthesizer frees those it holds.
    if (Font.font) fluid_synth_remove_sfont(s->synth, Font.font);
    delete_fluid_synth(s->synth);
    s->synth = nullptr;
  }
}

bool SynthSetUp(MidiSong* s) {
  s->setUp = true;
  fluid_sfont_t* font = EnsureFont();
  if (!font) return false;
  s->synth = new_fluid_synth(Font.settings);
  if (!s->synth) return false;
  if (fluid_synth_add_sfont(s->synth, font) == FLUID_FAILED) {
    delete_fluid_synth(s->synth);
    s->synth = nullptr;
    return false;
  }
  return MakePlayer(s) && LoadsWhole(s);
}

void SynthSetLoop(MidiSong* s, bool loop) {
  s->synthLoop = loop;
  if (s->player) fluid_player_set_loop(s->player, Loops(s) ? -1 : 1);
}

// From `frame` of the song (by ticks at the first tempo), sounding notes cut.
void SynthSeek(MidiSong* s, uint64_t frame) {
  if (!s->synth) return;
  fluid_synth_system_reset(s->synth);
  MakePlayer(s);
  if (frame == 0 || s->tempo == 0 || !s->player) return;
  uint64_t ticks = frame * 1000000u / kMidiRate * s->division / s->tempo;
  if (ticks > 0) fluid_player_seek(s->player, static_cast<int>(ticks > 0x7FFFFFFF ? 0x7FFFFFFF : ticks));
}

// Stereo frames of the song; fewer than asked once a song without loop has
// ended a quarter second after its last event, when the released notes have
// faded (the player itself reports its end later).
int32_t SynthRender(MidiSong* s, int16_t* out, int32_t frames) {
  if (!s->player || s->rendered || frames <= 0) return 0;
  if (!s->synthLoop && s->tailFrames < 0 &&
      (static_cast<uint64_t>(std::max(0, fluid_player_get_current_tick(s->player))) >= s->fileTicks ||
       fluid_player_get_status(s->player) == FLUID_PLAYER_DONE))
    s->tailFrames = static_cast<int32_t>(kMidiRate / 4);
  if (s->tailFrames >= 0) {
    if (frames > s->tailFrames) frames = s->tailFrames;
    s->tailFrames -= frames;
    if (frames == 0) {
      s->rendered = true;
      return 0;
    }
  }
  fluid_synth_write_s16(s->synth, frames, out, 0, 2, out, 1, 2);
  return frames;
}

// The worker: one thread renders every song opened while it runs, each into
// its song's ring of frames ahead of the reader, and does every set-up, seek
// and tear-down of their synthesizers. The game's thread only asks (under
// the song's lock, held by either side for a copy at most) and never waits.
constexpr int32_t kMaxSongs = 64;
constexpr int32_t kWorkerBlock = 2048;  // frames rendered per song per turn

std::atomic<MidiSong*> Slots[kMaxSongs];
std::thread* Worker = nullptr;  // lives for the run once started
bool WorkerRunning = false;     // the game's thread's view
bool WorkerLetGo = false;       // a worker that did not stop was left running
std::atomic<bool> WorkerQuit{false};
std::mutex WakeLock;
std::condition_variable Wake;
bool WakeFlag = false;
bool WorkerExited = false;  // under WakeLock
std::condition_variable Exited;

void WakeWorker() {
  {
    std::lock_guard<std::mutex> guard(WakeLock);
    WakeFlag = true;
  }
  Wake.notify_one();
}

// One turn over one song; true when it rendered or changed anything.
bool WorkOn(int32_t index, int16_t* block) {
  MidiSong* s = Slots[index].load(std::memory_order_acquire);
  if (!s) return false;
  bool close, seek, loopChanged, loop;
  uint64_t seekFrame;
  uint32_t epoch;
  {
    std::lock_guard<std::mutex> guard(s->lock);
    close = s->wantClose;
    seek = s->wantSeek;
    seekFrame = s->seekFrame;
    loopChanged = s->loopChanged;
    loop = s->wantLoop;
    s->wantSeek = s->loopChanged = false;
    epoch = s->epoch;
  }
  if (close) {
    SynthTearDown(s);
    Slots[index].store(nullptr, std::memory_order_release);
    delete s;
    return true;
  }
  bool changed = seek || loopChanged;
  if (!s->setUp) {
    changed = true;
    if (!SynthSetUp(s)) SynthTearDown(s);
  }
  if (!s->player) {
    // A song the synthesizer cannot play ends at once, silent, after every seek too.
    std::lock_guard<std::mutex> guard(s->lock);
    if (s->finished || s->epoch != epoch) return changed;
    s->finished = true;
    return true;
  }
  if (loopChanged) SynthSetLoop(s, loop);
  if (seek) SynthSeek(s, seekFrame);
  {
    std::lock_guard<std::mutex> guard(s->lock);
    if (s->epoch != epoch || s->finished || kFifoFrames - (s->head - s->tail) < uint64_t(kWorkerBlock))
      return changed;
  }
  const int32_t got = SynthRender(s, block, kWorkerBlock);
  std::lock_guard<std::mutex> guard(s->lock);
  if (s->epoch != epoch) return true;  // a seek came meanwhile: these frames are dropped
  const uint32_t at = static_cast<uint32_t>(s->head % kFifoFrames);
  const uint32_t first = std::min<uint32_t>(static_cast<uint32_t>(got), kFifoFrames - at);
  std::memcpy(s->fifo.data() + size_t(at) * 2, block, size_t(first) * 4);
  std::memcpy(s->fifo.data(), block + size_t(first) * 2, size_t(got - int32_t(first)) * 4);
  s->head += static_cast<uint64_t>(got);
  if (got < kWorkerBlock) s->finished = true;
  return true;
}

void WorkerMain() {
  std::vector<int16_t> block(size_t(kWorkerBlock) * 2);
  while (!WorkerQuit.load()) {
    bool busy = false;
    for (int32_t i = 0; i < kMaxSongs; ++i) busy |= WorkOn(i, block.data());
    if (busy) continue;
    std::unique_lock<std::mutex> guard(WakeLock);
    Wake.wait_for(guard, std::chrono::milliseconds(5), [] { return WakeFlag || WorkerQuit.load(); });
    WakeFlag = false;
  }
  std::lock_guard<std::mutex> guard(WakeLock);
  WorkerExited = true;
  Exited.notify_all();
}

void StopWorkerAtExit() { MidiSynthStopWorker(); }

// The frames the worker has rendered ahead; the rest of `frames` is silence
// while it has not caught up, none once the song has ended.
int32_t ReadAhead(MidiSong* s, int16_t* out, int32_t frames) {
  uint64_t n;
  bool finished;
  {
    std::lock_guard<std::mutex> guard(s->lock);
    n = std::min<uint64_t>(s->head - s->tail, static_cast<uint64_t>(frames));
    const uint32_t at = static_cast<uint32_t>(s->tail % kFifoFrames);
    const uint32_t first = std::min<uint32_t>(static_cast<uint32_t>(n), kFifoFrames - at);
    std::memcpy(out, s->fifo.data() + size_t(at) * 2, size_t(first) * 4);
    std::memcpy(out + size_t(first) * 2, s->fifo.data(), size_t(n - first) * 4);
    s->tail += n;
    finished = s->finished && s->tail == s->head;
  }
  if (n < static_cast<uint64_t>(frames)) {
    if (finished) {
      if (n == 0) s->ended = true;
      return static_cast<int32_t>(n);
    }
    std::memset(out + size_t(n) * 2, 0, size_t(static_cast<uint64_t>(frames) - n) * 4);
  }
  return frames;
}

// Drops the frames rendered ahead and asks the worker to go to `frame`.
void AskSeek(MidiSong* s, uint64_t frame) {
  {
    std::lock_guard<std::mutex> guard(s->lock);
    s->tail = s->head;
    s->finished = false;
    ++s->epoch;
    s->wantSeek = true;
    s->seekFrame = frame;
  }
  WakeWorker();
}

// The performance: one song and the port's ring.
struct Performance {
  MidiSong* song = nullptr;
  AudioStream port;
  bool attached = false;
  uint64_t songEnd = UINT64_MAX;  // port frames (since its prime) up to the song's last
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

void MidiSynthStartWorker() {
  // A worker let go still holds the slots: a second one would share them.
  if (WorkerRunning || WorkerLetGo) return;
  static const bool exitHookSet = std::atexit(StopWorkerAtExit) == 0;
  (void)exitHookSet;
  WorkerQuit = false;
  WorkerExited = false;
  try {
    Worker = new std::thread(WorkerMain);
  } catch (const std::exception&) {
    Worker = nullptr;  // songs are then rendered on the game's thread
    return;
  }
  WorkerRunning = true;
}

void MidiSynthStopWorker() {
  if (!WorkerRunning) return;
  WorkerQuit = true;
  WakeWorker();
  WorkerRunning = false;
  bool exited;
  {
    // A worker held up by a song the synthesizer cannot finish does not hold
    // up the program's end: it is let go after a second, with its songs.
    std::unique_lock<std::mutex> guard(WakeLock);
    exited = Exited.wait_for(guard, std::chrono::seconds(1), [] { return WorkerExited; });
  }
  if (!exited) {
    Worker->detach();
    WorkerLetGo = true;
    return;
  }
  Worker->join();
  delete Worker;
  Worker = nullptr;
  // Songs whose closing the worker had not reached are closed here.
  for (std::atomic<MidiSong*>& slot : Slots) {
    MidiSong* s = slot.load();
    if (!s || !s->wantClose) continue;
    SynthTearDown(s);
    slot.store(nullptr);
    delete s;
  }
}

bool MidiSynthWorkerRunning() { return WorkerRunning; }

MidiSong* MidiSongOpen(const std::string& hostPath, bool loop) {
  if (MidiSoundFontPath().empty()) return nullptr;
  const FileReadResult file = ReadFileBytes(hostPath);
  if (!file.ok) return nullptr;
  MidiSong* s = new (std::nothrow) MidiSong;
  if (!s) return nullptr;
  try {
    std::vector<TempoEvent> tempos;
    if (!TakeWholeTracks(file.bytes, &s->bytes, &s->fileTicks, &tempos)) {
      delete s;
      return nullptr;
    }
    ReadTiming(s, tempos);
    if (WorkerRunning) s->fifo.assign(size_t(kFifoFrames) * 2, 0);
  } catch (const std::bad_alloc&) {
    delete s;
    return nullptr;
  }
  if (!WorkerRunning) {
    if (!SynthSetUp(s)) {
      SynthTearDown(s);
      delete s;
      return nullptr;
    }
    SynthSetLoop(s, loop);
    return s;
  }
  // The loop is set before the worker sees the song, so that its first block
  // is rendered as the song is played.
  s->wantLoop = s->loopChanged = loop;
  for (int32_t i = 0; i < kMaxSongs; ++i) {
    if (Slots[i].load(std::memory_order_acquire)) continue;
    s->threaded = true;
    s->slot = i;
    Slots[i].store(s, std::memory_order_release);
    WakeWorker();
    return s;
  }
  delete s;  // every slot of the worker is taken
  return nullptr;
}

void MidiSongClose(MidiSong* s) {
  if (!s) return;
  if (s->threaded && WorkerRunning) {
    {
      std::lock_guard<std::mutex> guard(s->lock);
      s->wantClose = true;
    }
    WakeWorker();
    return;
  }
  if (s->threaded && WorkerLetGo) return;  // the worker may still hold it
  SynthTearDown(s);
  if (s->threaded) Slots[s->slot].store(nullptr);
  delete s;
}

void MidiSongRewind(MidiSong* s) { MidiSongSeekFrames(s, 0); }

void MidiSongSetLoop(MidiSong* s, bool loop) {
  if (!s) return;
  if (!s->threaded) {
    SynthSetLoop(s, loop);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(s->lock);
    s->wantLoop = loop;
    s->loopChanged = true;
  }
  WakeWorker();
}

bool MidiSongEnded(const MidiSong* s) { return !s || s->ended; }

uint64_t MidiSongFramesAhead(MidiSong* s) {
  if (!s || !s->threaded) return 0;
  std::lock_guard<std::mutex> guard(s->lock);
  return s->head - s->tail;
}

uint64_t MidiSongLengthFrames(const MidiSong* s) { return s ? s->lengthFrames : 0; }

void MidiSongSeekFrames(MidiSong* s, uint64_t frame) {
  if (!s) return;
  s->ended = false;
  s->primePending = false;
  if (s->threaded) AskSeek(s, frame);
  else SynthSeek(s, frame);
}

int32_t MidiSongRender(void* song, int16_t* out, int32_t frames) {
  MidiSong* s = static_cast<MidiSong*>(song);
  if (!s || frames <= 0 || s->ended) return 0;
  if (s->threaded) return ReadAhead(s, out, frames);
  const int32_t got = SynthRender(s, out, frames);
  if (s->rendered) s->ended = true;
  return got;
}

namespace {
// True once the worker has rendered a ring's worth of the song, or all of it.
bool ReadyToPrime(MidiSong* s, uint32_t ringFrames) {
  std::lock_guard<std::mutex> guard(s->lock);
  return s->finished || s->head - s->tail >= std::min(ringFrames, kFifoFrames);
}
}  // namespace

void MidiStreamPrime(AudioStream* stream, AudioStreamSource source, void* user, MidiSong* song) {
  if (!song || !song->threaded || ReadyToPrime(song, stream->ringFrames)) {
    if (song) song->primePending = false;
    AudioStreamPrime(stream, source, user);
    return;
  }
  AudioStreamPrime(stream, nullptr, nullptr);
  song->primePending = true;
}

bool MidiStreamFeed(AudioStream* stream, AudioStreamSource source, void* user, MidiSong* song) {
  if (!song || !song->primePending) return AudioStreamFeed(stream, source, user);
  if (!ReadyToPrime(song, stream->ringFrames)) return false;
  song->primePending = false;
  const bool running = AudioIsPlaying(stream->buffer);
  AudioStreamPrime(stream, source, user);
  if (running) AudioStreamRun(stream);
  return false;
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
// The port sounds whether or not a song plays: silence between songs.
// The stream fills a region with one call of it (it gives every frame asked
// for), so the region starts at the frames queued so far.
int32_t PortSource(void* user, int16_t* out, int32_t frames) {
  MidiSong* s = Perf.song;
  int32_t got = (s && !s->ended) ? MidiSongRender(s, out, frames) : 0;
  if (s && got < frames) Perf.songEnd = std::min(Perf.songEnd, Perf.port.queued + static_cast<uint64_t>(got));
  if (got < frames) std::memset(out + static_cast<size_t>(got) * 2, 0, static_cast<size_t>(frames - got) * 4);
  return frames;
}

// The queued second of the port is replaced at once, so a song starts or
// stops without waiting for what was rendered before; the port's buffer
// plays only while a song does.
void RestartPort() {
  Perf.songEnd = UINT64_MAX;
  if (!Perf.attached) return;
  MidiStreamPrime(&Perf.port, PortSource, nullptr, Perf.song);
  if (Perf.song) AudioStreamRun(&Perf.port);
}
}  // namespace

bool MidiPerformancePlay(const std::string& hostPath, bool loop) {
  MidiPerformanceStop();
  Perf.song = MidiSongOpen(hostPath, loop);
  if (!Perf.song) return false;
  RestartPort();
  return true;
}

void MidiPerformanceStop() {
  if (!Perf.song) return;
  MidiSongClose(Perf.song);
  Perf.song = nullptr;
  RestartPort();
}

// The song is rendered ahead of what is heard: it plays until the port has
// played its last frame.
bool MidiPerformanceIsPlaying() {
  if (!Perf.song) return false;
  if (!Perf.attached) return !Perf.song->ended;
  return Perf.port.played < Perf.songEnd;
}

void MidiSynthPump() {
  if (Perf.attached) MidiStreamFeed(&Perf.port, PortSource, nullptr, Perf.song);
}

void MidiSynthRelease() {
  MidiPerformanceStop();
  if (Perf.attached) AudioStreamClose(&Perf.port);
  Perf.attached = false;
}
