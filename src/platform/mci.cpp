/*
 * Runs text commands against four sequencer slots and one CD device, all held in one table.
 * MciSendString splits a command into tokens, finds the device and hands over to the code for that
 * verb, which works on the shared Devices and Cd state. A play only starts a mixer stream; MciPump
 * has to be called regularly afterwards to refill it and to notice its natural end. A completion
 * owed to the caller waits in the device's notify flag and leaves through Notify. No lock is taken
 * here, so the calls belong on one thread.
 */
#include "platform/mci.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/audio_mixer.h"
#include "platform/audio_stream.h"
#include "platform/clock.h"
#include "platform/midi_synth.h"
#include "platform/window.h"

namespace {

constexpr int32_t kSequencerCount = 4;
// The CD sits after the sequencers, so loops up to kSequencerCount never hand its slot to a song.
constexpr int32_t kCdDevice = kSequencerCount;  // index of the CD device
constexpr int32_t kDeviceCount = kSequencerCount + 1;
constexpr int32_t kMaxTokens = 16;
constexpr int32_t kLeadIn = 150;  // MSF positions count the two-second lead-in
constexpr uint32_t kCdRate = 44100;
// A raw sector is 2352 bytes; at 4 bytes per stereo frame that is 588 frames, or 1/75 second at
// 44100 Hz.
constexpr int32_t kSectorFrames = CDIO_CD_FRAMESIZE_RAW / 4;

struct CdReader {
  CdIo_t* cdio = nullptr;
  int32_t next = 0;     // next sector (LSN) to read
  int32_t end = 0;      // first sector not played
  int16_t sector[CDIO_CD_FRAMESIZE_RAW / 2];
  // A full count means the buffer is spent, so the first request reads a sector before copying
  // anything.
  int32_t used = kSectorFrames;  // frames of `sector` already handed out
};

struct MciDevice {
  bool open = false;
  char alias[64] = {};
  MidiSong* song = nullptr;  // sequencer
  AudioStream stream;
  bool playing = false;
  bool notify = false;       // a completion is owed to the window
  // The stream counts from zero at each play, so the place in the song is startFrame plus the
  // stream's played count.
  uint64_t startFrame = 0;   // song frame at the start of the current play
  uint64_t position = 0;     // song frame where a stopped device stands
};

MciDevice Devices[kDeviceCount];
CdReader Cd;
std::string CdSource;
MciNoticeSink NoticeSink = nullptr;

// The flag is cleared before the notice goes out, so one play yields at most one completion even
// if the sink sends a new command. Device ids are the index plus one: sequencers are 1 to 4, the
// CD is 5.
void Notify(int32_t index, int32_t flag) {
  MciDevice& d = Devices[index];
  if (!d.notify) return;
  d.notify = false;
  if (NoticeSink) NoticeSink(flag, index + 1);
  else PostWindowNotice(kMciNoticeCode, flag, index + 1);
}

void Reply(char* reply, uint32_t size, const char* text) {
  if (!reply || size == 0) return;
  std::snprintf(reply, size, "%s", text);
}

// A minute has 60 * 75 = 4500 frames. For 10000 frames: 10000 / 4500 = 2 minutes, 10000 / 75 % 60
// = 13 seconds, 10000 % 75 = 25 frames, giving "02:13:25".
void ReplyMsf(char* reply, uint32_t size, int32_t frames) {
  if (frames < 0) frames = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / 4500, frames / 75 % 60, frames % 75);
  Reply(reply, size, text);
}

// Splits on blanks; a token in double quotes may hold blanks.
int32_t Tokenise(const char* command, std::string_view* tokens) {
  int32_t n = 0;
  const char* p = command;
  // Tokens past the sixteenth are dropped silently. The views point into `command`, so they are
  // valid only as long as that string is.
  while (*p && n < kMaxTokens) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    const char* start = p;
    if (*p == '"') {
      start = ++p;
      while (*p && *p != '"') ++p;
      tokens[n++] = std::string_view(start, static_cast<size_t>(p - start));
      // Steps over the closing quote; an unclosed quote simply runs to the end of the command.
      if (*p) ++p;
    } else {
      while (*p && *p != ' ' && *p != '\t') ++p;
      tokens[n++] = std::string_view(start, static_cast<size_t>(p - start));
    }
  }
  return n;
}

// Ignores case in `a` only, so `b` must be given in lower case.
bool Is(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// Callers pass 2 for `from` to skip the verb and the device name, so a file called "notify" is not
// taken for the option.
bool HasWord(const std::string_view* t, int32_t n, int32_t from, const char* word) {
  for (int32_t i = from; i < n; ++i)
    if (Is(t[i], word)) return true;
  return false;
}

// The token after `word`, or an empty view.
std::string_view After(const std::string_view* t, int32_t n, int32_t from, const char* word) {
  // Stops one short of the end: a keyword that comes last has no value and counts as absent.
  for (int32_t i = from; i + 1 < n; ++i)
    if (Is(t[i], word)) return t[i + 1];
  return {};
}

int32_t FindDevice(std::string_view name) {
  // The CD is found whether or not it is open, which lets status work on a closed device; other
  // callers check `open` themselves. This name ignores case, while aliases are compared exactly.
  if (Is(name, "cdaudio")) return kCdDevice;
  for (int32_t i = 0; i < kSequencerCount; ++i)
    if (Devices[i].open && name.size() < sizeof Devices[i].alias && name == Devices[i].alias) return i;
  return -1;
}

// "mm:ss:ff", "mm:ss" or "mm" into frames; -1 when malformed.
int32_t ParseMsf(std::string_view text) {
  int32_t parts[3] = {0, 0, 0};
  int32_t count = 0;
  int32_t value = 0;
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (value > 100000) return -1;
      value = value * 10 + (c - '0');
      digits = true;
    } else if (c == ':' && digits && count < 2) {
      parts[count++] = value;
      value = 0;
      digits = false;
    } else {
      return -1;
    }
  }
  // Catches both empty text and a trailing colon such as "02:".
  if (!digits) return -1;
  parts[count] = value;
  // Missing parts stay zero: "02:13:25" gives 9000 + 975 + 25 = 10000, and a bare "2" is two
  // minutes, 9000.
  return parts[0] * 4500 + parts[1] * 75 + parts[2];
}

// The CD layer.
void NoCdLog(cdio_log_level_t level, const char* message) {}

// Looking for the default drive walks the device nodes and the mount table,
// far too slow for a game that asks for the CD every frame on a machine
// without a drive: a failed look is not repeated for this long.
constexpr uint32_t kCdProbeInterval = 2000;
bool CdProbeFailed = false;
uint32_t CdProbeTime = 0;

bool CdOpen() {
  if (Cd.cdio) return true;
  const bool drive = CdSource.empty();
  // The pause applies to the default drive only; a cue sheet that failed to open is tried again on
  // every call.
  if (drive && CdProbeFailed && ElapsedMs(TimeGetTime(), CdProbeTime) < kCdProbeInterval) return false;
  cdio_log_set_handler(NoCdLog);
  if (drive) Cd.cdio = cdio_open(nullptr, DRIVER_DEVICE);
  else Cd.cdio = cdio_open_cue(CdSource.c_str());
  CdProbeFailed = drive && !Cd.cdio;
  // Taken after the look, so the time a slow probe spends does not eat into the pause.
  CdProbeTime = TimeGetTime();
  return Cd.cdio != nullptr;
}

void CdClose() {
  if (Cd.cdio) cdio_destroy(Cd.cdio);
  Cd.cdio = nullptr;
}

// An open handle does not imply a disc: the drive may be empty, which shows as an invalid track
// count.
bool CdHasDisc() { return Cd.cdio && cdio_get_num_tracks(Cd.cdio) != CDIO_INVALID_TRACK; }

int32_t CdTrackCount() {
  if (!CdHasDisc()) return 0;
  return cdio_get_num_tracks(Cd.cdio);
}

// The track's start as an MSF position (leadout for track count + 1); -1 when none.
int32_t CdTrackStart(int32_t track) {
  if (!CdHasDisc()) return -1;
  int32_t first = cdio_get_first_track_num(Cd.cdio);
  int32_t count = CdTrackCount();
  // Callers count tracks from 1, while a disc's first track may carry another number. On a disc
  // that starts at track 3, track 2 here is disc track 4.
  int32_t number = track - 1 + first;
  if (track < 1 || track > count + 1) return -1;
  track_t which = track == count + 1 ? static_cast<track_t>(CDIO_CDROM_LEADOUT_TRACK) : static_cast<track_t>(number);
  lsn_t lsn = cdio_get_track_lsn(Cd.cdio, which);
  if (lsn == CDIO_INVALID_LSN) return -1;
  // libcdio counts sectors from 0 at the start of the program area, so sector 0 becomes position
  // 150, "00:02:00".
  return lsn + kLeadIn;
}

// Fills `out` sector by sector, keeping the unused rest of a sector in Cd for the next call. A
// short count means the end was reached, a read failed or the disc handle is gone.
int32_t CdSource16(void* user, int16_t* out, int32_t frames) {
  int32_t done = 0;
  while (done < frames) {
    if (Cd.used >= kSectorFrames) {
      if (Cd.next >= Cd.end || !Cd.cdio) break;
      if (cdio_read_audio_sectors(Cd.cdio, Cd.sector, Cd.next, 1) != DRIVER_OP_SUCCESS) break;
      ++Cd.next;
      Cd.used = 0;
    }
    int32_t take = kSectorFrames - Cd.used;
    if (take > frames - done) take = frames - done;
    std::memcpy(out + done * 2, Cd.sector + Cd.used * 2, static_cast<size_t>(take) * 4);
    Cd.used += take;
    done += take;
  }
  return done;
}

void StopDevice(int32_t index, int32_t flag) {
  MciDevice& d = Devices[index];
  if (d.playing) {
    // The played count has to be saved while the stream still belongs to this play; PlaySequencer
    // resumes from the position.
    d.position = d.startFrame + d.stream.played;
    AudioStreamPause(&d.stream);
  }
  d.playing = false;
  Notify(index, flag);
}

void CloseDevice(int32_t index) {
  StopDevice(index, kMciNotifyAborted);
  MciDevice& d = Devices[index];
  // The stream goes before the song, because its source renders from that song.
  AudioStreamClose(&d.stream);
  MidiSongClose(d.song);
  // Resets the slot to its defaults, which also frees the alias and marks it closed.
  d = MciDevice{};
  if (index == kCdDevice) CdClose();
}

uint32_t Open(const std::string_view* t, int32_t n) {
  if (n < 2) return kMciErrBadArgument;
  if (Is(t[1], "cdaudio")) {
    if (!CdOpen()) return kMciErrDeviceNotReady;
    // Opening an already open CD succeeds again and changes nothing; an alias given for it is not
    // stored.
    Devices[kCdDevice].open = true;
    return kMciOk;
  }
  std::string_view type = After(t, n, 2, "type");
  if (!type.empty() && !Is(type, "sequencer")) return kMciErrUnknownDevice;
  std::string_view alias = After(t, n, 2, "alias");
  // Without an alias the file name itself becomes the device's name, under the same limit of 63
  // characters.
  if (alias.empty()) alias = t[1];
  if (alias.size() >= sizeof Devices[0].alias) return kMciErrBadArgument;
  if (FindDevice(alias) >= 0) return kMciErrAliasInUse;
  int32_t index = -1;
  for (int32_t i = 0; i < kSequencerCount && index < 0; ++i)
    if (!Devices[i].open) index = i;
  if (index < 0) return kMciErrDeviceNotReady;
  MidiSong* song = MidiSongOpen(std::string(t[1]));
  if (!song) return kMciErrFileNotFound;
  MciDevice& d = Devices[index];
  if (!AudioStreamOpen(&d.stream, kMidiChannels, kMidiRate, kMidiRate, 0)) {
    // The slot has not been marked open yet, so giving back the song is all the undoing needed
    // here.
    MidiSongClose(song);
    return kMciErrDeviceNotReady;
  }
  d.song = song;
  d.open = true;
  std::memcpy(d.alias, alias.data(), alias.size());
  d.alias[alias.size()] = '\0';
  return kMciOk;
}

uint32_t PlaySequencer(int32_t index, bool notify) {
  MciDevice& d = Devices[index];
  // The earlier play's notice must go out before `notify` is overwritten below, or its owner would
  // never hear of it.
  if (d.notify) Notify(index, kMciNotifySuperseded);
  // A play on a running device does not restart the music; only the notice request changes.
  if (!d.playing) {
    if (d.position == 0) MidiSongRewind(d.song);
    else MidiSongSeekFrames(d.song, d.position);
    d.startFrame = d.position;
    MidiStreamPrime(&d.stream, MidiSongRender, d.song, d.song);
    AudioStreamRun(&d.stream);
    d.playing = true;
  }
  d.notify = notify;
  return kMciOk;
}

uint32_t PlayCd(const std::string_view* t, int32_t n, bool notify) {
  MciDevice& d = Devices[kCdDevice];
  if (!CdHasDisc()) return kMciErrDeviceNotReady;
  int32_t end = CdTrackStart(CdTrackCount() + 1);
  // With no "from", a running disc continues at the next unread sector and a stopped one starts at
  // track 1.
  int32_t from = d.playing ? Cd.next + kLeadIn : CdTrackStart(1);
  std::string_view fromText = After(t, n, 2, "from");
  std::string_view toText = After(t, n, 2, "to");
  if (!fromText.empty()) from = ParseMsf(fromText);
  int32_t to = toText.empty() ? end : ParseMsf(toText);
  // Checked before anything is stopped, so a bad range leaves the current play running. A
  // malformed time arrives as -1 and fails here too.
  if (from < 0 || to < 0 || from > end || to > end || to < from) return kMciErrOutOfRange;
  StopDevice(kCdDevice, kMciNotifySuperseded);
  AudioStreamClose(&d.stream);
  if (!AudioStreamOpen(&d.stream, 2, kCdRate, kCdRate, 0)) return kMciErrDeviceNotReady;
  Cd.next = from - kLeadIn;
  Cd.end = to - kLeadIn;
  // Throws away what is left of the old play's sector, which would otherwise be heard first.
  Cd.used = kSectorFrames;
  AudioStreamPrime(&d.stream, CdSource16, nullptr);
  AudioStreamRun(&d.stream);
  d.playing = true;
  d.notify = notify;
  return kMciOk;
}

uint32_t StatusCd(const std::string_view* t, int32_t n, char* reply, uint32_t size) {
  bool opened = Devices[kCdDevice].open;
  if (!opened && !CdOpen()) {
    // No drive: the disc is absent and the device not ready.
    if (HasWord(t, n, 2, "mode")) Reply(reply, size, "not ready");
    else if (HasWord(t, n, 2, "present") || HasWord(t, n, 2, "ready")) Reply(reply, size, "false");
    else return kMciErrDeviceNotReady;
    return kMciOk;
  }
  uint32_t result = kMciOk;
  std::string_view track = After(t, n, 2, "track");
  // Text that is not a number gives 0, which the range checks below refuse when a track was named.
  int32_t trackNumber = track.empty() ? 0 : std::atoi(std::string(track).c_str());
  if (HasWord(t, n, 2, "mode")) {
    Reply(reply, size, !CdHasDisc() ? "not ready" : Devices[kCdDevice].playing ? "playing" : "stopped");
  } else if (HasWord(t, n, 2, "present")) {
    Reply(reply, size, CdHasDisc() ? "true" : "false");
  } else if (HasWord(t, n, 2, "ready")) {
    Reply(reply, size, CdHasDisc() ? "true" : "false");
  } else if (HasWord(t, n, 2, "number")) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", CdTrackCount());
    Reply(reply, size, text);
  } else if (HasWord(t, n, 2, "length")) {
    int32_t count = CdTrackCount();
    if (!CdHasDisc()) result = kMciErrDeviceNotReady;
    else if (track.empty()) ReplyMsf(reply, size, CdTrackStart(count + 1) - CdTrackStart(1));
    else if (trackNumber < 1 || trackNumber > count) result = kMciErrOutOfRange;
    else ReplyMsf(reply, size, CdTrackStart(trackNumber + 1) - CdTrackStart(trackNumber));
  } else if (HasWord(t, n, 2, "position")) {
    int32_t count = CdTrackCount();
    if (!CdHasDisc()) result = kMciErrDeviceNotReady;
    else if (!track.empty() && (trackNumber < 1 || trackNumber > count)) result = kMciErrOutOfRange;
    else if (!track.empty()) ReplyMsf(reply, size, CdTrackStart(trackNumber));
    else ReplyMsf(reply, size, Devices[kCdDevice].playing ? Cd.next + kLeadIn : CdTrackStart(1));
  } else {
    result = kMciErrBadArgument;
  }
  // A handle opened just for this question is closed again, leaving an unopened device as it was.
  if (!opened) CdClose();
  return result;
}

}  // namespace

uint32_t MciSendString(const char* command, char* reply, uint32_t replySize) {
  // Emptied first, so that each failing path leaves a terminated string behind.
  Reply(reply, replySize, "");
  if (!command) return kMciErrUnrecognizedCommand;
  std::string_view t[kMaxTokens];
  int32_t n = Tokenise(command, t);
  if (n == 0) return kMciErrUnrecognizedCommand;
  if (Is(t[0], "open")) return Open(t, n);
  if (n < 2) return kMciErrBadArgument;
  int32_t index = FindDevice(t[1]);
  // Has to come before the open check: the CD may be queried without being opened.
  if (index == kCdDevice && Is(t[0], "status")) return StatusCd(t, n, reply, replySize);
  if (index < 0 || !Devices[index].open) return kMciErrUnknownDevice;
  MciDevice& d = Devices[index];
  bool notify = HasWord(t, n, 2, "notify");
  if (Is(t[0], "close")) {
    CloseDevice(index);
    return kMciOk;
  }
  if (Is(t[0], "stop")) {
    StopDevice(index, kMciNotifyAborted);
    return kMciOk;
  }
  if (Is(t[0], "set")) return kMciOk;  // time formats: MSF and milliseconds are the only ones used
  if (index == kCdDevice) {
    if (Is(t[0], "play")) return PlayCd(t, n, notify);
    return kMciErrUnrecognizedCommand;
  }
  if (Is(t[0], "seek")) {
    if (!HasWord(t, n, 2, "start")) return kMciErrBadArgument;
    StopDevice(index, kMciNotifyAborted);
    // Set after StopDevice, which would otherwise overwrite it with the place where the song
    // stopped.
    d.position = 0;
    return kMciOk;
  }
  if (Is(t[0], "play")) return PlaySequencer(index, notify);
  if (Is(t[0], "status")) {
    if (!HasWord(t, n, 2, "mode")) return kMciErrBadArgument;
    Reply(reply, replySize, d.playing ? "playing" : "stopped");
    return kMciOk;
  }
  return kMciErrUnrecognizedCommand;
}

void MciPump() {
  for (int32_t i = 0; i < kDeviceCount; ++i) {
    MciDevice& d = Devices[i];
    if (!d.open || !d.playing) continue;
    bool done = i == kCdDevice ? AudioStreamFeed(&d.stream, CdSource16, nullptr)
                               : MidiStreamFeed(&d.stream, MidiSongRender, d.song, d.song);
    if (!done) continue;
    d.playing = false;
    // A finished song stays at its end, so playing it from the top takes a "seek" to the start
    // first.
    d.position = i == kCdDevice ? 0 : d.startFrame + d.stream.played;
    AudioStreamPause(&d.stream);
    // Comes last because the sink may start the next play at once; pausing after it would silence
    // that new play.
    Notify(i, kMciNotifySuccessful);
  }
}

void MciCloseAll() {
  for (int32_t i = 0; i < kDeviceCount; ++i)
    if (Devices[i].open) CloseDevice(i);
  CdClose();
}

void MciSetCdSource(const std::string& source) {
  // An open "cdaudio" keeps its flag but reports no disc until the next "open" brings in the new
  // source.
  CdClose();
  CdSource = source;
  CdProbeFailed = false;
}

void MciSetNoticeSink(MciNoticeSink sink) { NoticeSink = sink; }
