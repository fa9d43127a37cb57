/*
 * Plays one MIDI song and one range of CD tracks, keeping their progress in the shared `Music`
 * state. CD audio and the MIDI sequencer are driven by MCI text commands, and Music.midiMode
 * decides whether a song goes there or to the synthesizer's performance. Init settles that mode,
 * so it comes before the first song; ReadCdToc has to fill the track table before a range can be
 * played by its positions. Ends are noticed in two ways: MCI devices send a notice that
 * OnMciNotice sorts out, while the performance is polled by PollTuneEnd.
 */
#include "audio/music.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "audio/sound_objects.h"
#include "platform/audio_mixer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/mci.h"
#include "platform/midi_synth.h"
#include "system/memory_account.h"
#include "system/system_functions.h"
#include "system/trace.h"

namespace voMusic {

namespace {

constexpr int32_t kReplySize = 32;
constexpr int32_t kCommandSize = 256;

// Shared by all commands: each Send overwrites it, so a reply has to be read before the next
// command goes out.
char McReply[kReplySize];

void Send(const char* command) { MciSendString(command, McReply, kReplySize); }

bool ReplyStartsWith(const char* prefix) { return std::strncmp(McReply, prefix, std::strlen(prefix)) == 0; }

int32_t TwoDigits(const char* text) {
  if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return 0;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

// A time reply "mm:ss:ff" as three two-digit numbers at characters 0, 3 and 6.
void ParseTime(int32_t* minutes, int32_t* seconds, int32_t* frames) {
  *minutes = *seconds = *frames = 0;
  if (std::strlen(McReply) < 8) return;
  *minutes = TwoDigits(McReply);
  *seconds = TwoDigits(McReply + 3);
  *frames = TwoDigits(McReply + 6);
}

int32_t RateOfCode(int32_t code) {
  switch (code) {
    case 8: return 8000;
    case 11: return 11025;
    case 22: return 22050;
    case 44: return 44100;
    default: return code;
  }
}

// The host path of a game file from the program directory; empty when the
// name is refused or no file matches.
std::string MidiPath(const char* name) { return ResolveGameDataName(name, voSystem::GetExeDirectory()); }

void PlayCdFrom(int32_t first, int32_t last) {
  if (first < 0 || first > kCdTrackMax || last < 0 || last > kCdTrackMax) return;
  if (Music.cdPlaying) StopCd();
  Send("open cdaudio");
  const CdTrackRecord& a = Music.cdTracks[first];
  char command[kCommandSize];
  // The range ends where the next track starts: with 12 tracks, 3 to 5 runs to the start of 6,
  // while 3 to 12 has no next track and runs to the end of the disc. `last + 1` stays within the
  // table because ReadCdToc limits the track count to 99.
  if (last < Music.cdTrackCount) {
    const CdTrackRecord& b = Music.cdTracks[last + 1];
    std::snprintf(command, sizeof command, "play cdaudio from %02d:%02d:%02d to %02d:%02d:%02d notify",
                  a.positionMinutes, a.positionSeconds, a.positionFrames, b.positionMinutes, b.positionSeconds,
                  b.positionFrames);
  } else {
    std::snprintf(command, sizeof command, "play cdaudio from %02d:%02d:%02d notify", a.positionMinutes,
                  a.positionSeconds, a.positionFrames);
  }
  Send(command);
  Music.cdFrom = first;
  Music.cdTo = last;
  Music.cdPlaying = 1;
}

}  // namespace

void Init() {
  Music.midiPlaying = 0;
  Music.midiLoop = 1;
  Music.midiMode = 0;
  // The performance needs the synthesizer's soundfont; without it MIDI goes
  // to the sequencer, which then plays nothing either.
  if (MidiSoundFontPath().empty()) return;
  // Set before CreatePort, which returns at once in mode 0. The format arguments matter only if
  // the port gives no format of its own.
  Music.midiMode = 1;
  CreatePort(-1, 2, 22, 8, 0);
}

int32_t CreatePort(int32_t port, int32_t channels, int32_t rateCode, int32_t bits, int32_t reverb) {
  if (Music.midiMode == 0) return 0;
  // Detaches the synthesizer first, so that it is not attached to the old buffer while that is
  // released; the new one is attached once the slot is filled in.
  MidiPortAttach(kAudioNoBuffer);
  if (port != -1 || voSound::SoundReady == 0) return 0;  // only the default port exists
  // The port's buffer lives in sound slot 0.
  voSound::SoundSlot& slot = voSound::SoundSlotTable[0];
  if (slot.buffer[0] != kAudioNoBuffer) AudioReleaseBuffer(slot.buffer[0]);
  slot.buffer[0] = kAudioNoBuffer;
  uint16_t portChannels = 0;
  uint32_t rate = 0, bytes = 0;
  MidiPortFormat(&portChannels, &rate, &bytes);
  AudioFormat format = AudioPcm16Format(portChannels, rate);
  if (portChannels == 0) {
    // The format asked for when the port gives none.
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSec = static_cast<uint32_t>(RateOfCode(rateCode));
    format.bitsPerSample = static_cast<uint16_t>(bits);
    // With the arguments Init passes: 8 / 8 * 2 = 2 bytes a frame, at 22050 Hz 44100 bytes a
    // second, and so a buffer of one second.
    format.blockAlign = static_cast<uint16_t>(bits / 8 * channels);
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    bytes = format.avgBytesPerSec;
  }
  int32_t buffer = kAudioNoBuffer;
  if (AudioCreateBuffer(format, bytes, 0, &buffer) != kAudioOk) return 0;
  slot.used = 1;
  slot.mixCount = 1;
  slot.playMode = -1;
  slot.roundRobin = 0;
  std::snprintf(slot.name, sizeof slot.name, "%s", "DirectMusic");
  slot.buffer[0] = buffer;
  AudioGetFrequency(buffer, &slot.baseFrequency);
  slot.frequency[0] = slot.baseFrequency;
  slot.volume[0] = slot.pan[0] = 0;
  MidiPortAttach(buffer);
  return 1;
}

namespace {

// The size of a song's file; INT64_MAX / 4 when it cannot be told.
int64_t MidiFileSize(const std::string& path) {
  std::error_code error;
  const uintmax_t size = path.empty() ? 0 : std::filesystem::file_size(path, error);
  // The quarter leaves room for MidiSongBytes to double the size and add the ring without
  // overflowing.
  if (error || size > static_cast<uintmax_t>(INT64_MAX / 4)) return INT64_MAX / 4;
  return static_cast<int64_t>(size);
}

// What a song holds while it plays: its file twice over (the bytes read and
// the tracks kept) and the synthesizer's output ring of 1.5 s.
int64_t MidiSongBytes(int64_t fileSize) { return 2 * fileSize + int64_t{kMidiRate} * 3 / 2 * 4; }

void ReleaseMidiMemory() {
  ReleaseMemory(MemoryKind::Streams, Music.midiMemory);
  Music.midiMemory = 0;
}

}  // namespace

int64_t PlayMidi(const char* name, bool loop) {
  if (!name) return 0;
  std::string path = MidiPath(name);
  // A song past the account's bound plays nothing, as a file that cannot be
  // loaded.
  ReleaseMidiMemory();
  int64_t fileSize = 0;
  if (!path.empty()) {
    fileSize = MidiFileSize(path);
    const int64_t bytes = MidiSongBytes(fileSize);
    if (ReserveMemory(MemoryKind::Streams, bytes)) {
      Music.midiMemory = bytes;
    } else {
      TraceLine("MIDI %s: no memory for it", name);
      path.clear();
      fileSize = 0;
    }
  }
  if (Music.midiMode == 0) {
    char command[kCommandSize];
    // snprintf returns the full length even when it cuts the text, which is how the test below
    // finds a command that did not fit.
    int n = std::snprintf(command, sizeof command, "open \"%s\" type sequencer alias midi", path.c_str());
    // The alias `midi` has to be closed before it can be opened again.
    if (Music.midiPlaying) StopMidi();
    // A command longer than 255 characters, or a path the quotes cannot hold, is not sent.
    if (!path.empty() && n > 0 && n < kCommandSize && path.find('"') == std::string::npos) {
      Send(command);
      Send("seek midi to start");
      Send("play midi notify");
    }
  } else {
    MidiPerformanceStop();
    if (!path.empty()) MidiPerformancePlay(path, loop);
    Music.endPollTime = TimeGetTime() + 3000;
  }
  Music.midiLoop = loop ? 1 : 0;
  Music.midiPlaying = 1;
  TraceLine("MIDI %s started at %u ms", name, TimeGetTime());
  return fileSize;
}

void StopMidi() {
  if (!Music.midiPlaying) return;
  if (Music.midiMode == 0) {
    Send("stop midi");
    Send("close midi");
  } else {
    MidiPerformanceStop();
  }
  ReleaseMidiMemory();
  Music.midiPlaying = 0;
}

// A song started at 10000 ms is first looked at from 13000 ms on; if it still plays, the next look
// is due 1000 ms after that pass, however late the pass came.
void PollTuneEnd() {
  if (Music.midiMode != 1 || !Music.midiPlaying || Music.midiLoop) return;
  uint32_t now = TimeGetTime();
  if (!TimeReached(now, Music.endPollTime)) return;
  if (!MidiPerformanceIsPlaying()) StopMidi();
  Music.endPollTime = now + 1000;
}

void OnMidiNotify() {
  if (Music.midiMode != 0) return;
  // The sequencer stands at the end of the song, so it goes back to the start before playing
  // again; the new `notify` asks for the next completion.
  if (Music.midiLoop) {
    Send("seek midi to start");
    Send("play midi notify");
  } else if (Music.midiPlaying) {
    Send("stop midi");
    Send("close midi");
    Music.midiPlaying = 0;
  }
}

void Release() {
  if (Music.midiMode == 0) {
    Send("stop midi");
    Send("close midi");
  }
  // The port's buffer in sound slot 0 is released with the sound slots.
  MidiSynthRelease();
  ReleaseMidiMemory();
  Music.midiPlaying = 0;
}

void ResetCd() {
  std::memset(Music.cdTracks, 0, sizeof Music.cdTracks);
  Music.cdTrackCount = 0;
  Music.cdFrom = Music.cdTo = 0;
  Music.cdPlaying = 0;
}

void ReadCdToc() {
  Send("open cdaudio");
  Send("status cdaudio number of tracks");
  // atoi gives 0 for a reply that is no number, and the loop below then reads no track.
  int32_t count = std::atoi(McReply);
  // The table holds tracks 1 to 99.
  if (count < 0) count = 0;
  if (count > kCdTrackMax) count = kCdTrackMax;
  Music.cdTrackCount = count;
  Send("status cdaudio length");
  CdTrackRecord& disc = Music.cdTracks[0];
  ParseTime(&disc.lengthMinutes, &disc.lengthSeconds, &disc.lengthFrames);
  char command[64];
  for (int32_t t = 1; t <= count; ++t) {
    CdTrackRecord& r = Music.cdTracks[t];
    std::snprintf(command, sizeof command, "status cdaudio position track %d", t);
    Send(command);
    ParseTime(&r.positionMinutes, &r.positionSeconds, &r.positionFrames);
    std::snprintf(command, sizeof command, "status cdaudio length track %d", t);
    Send(command);
    ParseTime(&r.lengthMinutes, &r.lengthSeconds, &r.lengthFrames);
  }
  Send("close cdaudio");
}

bool IsCdReady() {
  Send("status cdaudio media present");
  if (!ReplyStartsWith("t")) return false;
  Send("status cdaudio ready");
  return ReplyStartsWith("t");
}

void PlayCdTrack(int32_t track) { PlayCdFrom(track, track); }
void PlayCdRange(int32_t first, int32_t last) { PlayCdFrom(first, last); }

void StopCd() {
  if (!Music.cdPlaying) return;
  Send("stop cdaudio");
  Send("close cdaudio");
  Music.cdPlaying = 0;
}

// `cdFrom` and `cdTo` survive the StopCd inside PlayCdFrom, so the same range is opened and played
// anew.
void OnCdNotify() { PlayCdRange(Music.cdFrom, Music.cdTo); }

// The flag does not tell which device finished, so each one marked as playing is asked for its
// mode, and `st` matches the answer `stopped`. Other flags, such as that of an aborted play, are
// dropped, so a stop by command does not start the music again.
void OnMciNotice(int32_t flag) {
  if (flag != kMciNotifySuccessful) return;
  if (Music.midiPlaying) {
    Send("status midi mode");
    if (ReplyStartsWith("st")) OnMidiNotify();
  }
  if (Music.cdPlaying) {
    Send("status cdaudio mode");
    if (ReplyStartsWith("st")) OnCdNotify();
  }
}

void ResetMusic() {
  // Comes before the state is overwritten, since it reads the mode and the reserved bytes. The
  // values below follow the field order of MusicState; the 1 is `midiLoop`, as in Init.
  Release();
  MciCloseAll();
  Music = MusicState{0, 0, 1, 0, {}, 0, 0, 0, 0, 0};
}

}  // namespace voMusic
