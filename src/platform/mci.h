// Our interpreter of the media control command strings the music code sends:
// open, seek, play (with notify), stop, close and status of the "sequencer"
// device (a MIDI file on midi_synth, played as a mixer voice) and of
// "cdaudio" (libcdio: the default drive, or a cue/bin image). CD times are in
// the MSF format "mm:ss:ff" (75 frames a second; positions count the disc's
// two-second lead-in). A play with "notify" posts its completion to the
// window as a notice once it ends, is stopped, or is replaced.
#pragma once
#include <cstdint>
#include <string>

// Notice code of the completions and the flags they carry (the notice's first value).
constexpr int32_t kMciNoticeCode = 1;
enum MciNotifyFlag : int32_t {
  kMciNotifySuccessful = 1,
  kMciNotifySuperseded = 2,
  kMciNotifyAborted = 4,
  kMciNotifyFailure = 8,
};

enum MciError : uint32_t {
  kMciOk = 0,
  kMciErrUnrecognizedCommand = 261,
  kMciErrUnknownDevice = 263,
  kMciErrDeviceNotReady = 276,
  kMciErrFileNotFound = 275,
  kMciErrBadArgument = 274,
  kMciErrAliasInUse = 289,
  kMciErrOutOfRange = 282,
};

// Runs one command; the reply (for status) is written into `reply`, cut to
// `replySize` - 1 bytes and always terminated (an empty string otherwise).
uint32_t MciSendString(const char* command, char* reply, uint32_t replySize);

// Once per frame: feeds the playing devices and posts the completions.
void MciPump();
// Closes every device (shut-down, tests).
void MciCloseAll();

// Where "cdaudio" reads: empty for the system's default drive, else the path
// of a .cue sheet (tests).
void MciSetCdSource(const std::string& source);

// Where completions go: by default PostWindowNotice(kMciNoticeCode, flag,
// device id). Tests install a recorder; nullptr restores the window.
using MciNoticeSink = void (*)(int32_t flag, int32_t device);
void MciSetNoticeSink(MciNoticeSink sink);
