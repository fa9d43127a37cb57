// Media players: a sound file (libsndfile) or a MIDI file (midi_synth) behind
// run, pause, stop, seek, rate, volume and balance, each a mixer voice fed
// once per frame. A player that reaches its end queues a completion event and
// posts a notice to the window; the owner then takes its events.
#pragma once
#include <cstdint>
#include <string>

constexpr int32_t kMediaPlayerCount = 128 * 63;
constexpr int32_t kMediaNoticeCode = 0x8001;

enum MediaEvent : int32_t {
  kMediaEventNone = 0,
  kMediaEventComplete = 1,
  kMediaEventUserAbort = 2,
};

// Opens a file at a host path; the player's handle, or -1 when the file
// cannot be played (missing, not a sound or MIDI file, every player taken).
int32_t MediaPlayerOpen(const std::string& hostPath);
void MediaPlayerClose(int32_t player);

void MediaPlayerRun(int32_t player);
void MediaPlayerPause(int32_t player);
// Stops; the position stays.
void MediaPlayerStop(int32_t player);
// Positions in 100 ns units, from 0 to the duration.
int64_t MediaPlayerDuration(int32_t player);
int64_t MediaPlayerPosition(int32_t player);
void MediaPlayerSetPosition(int32_t player, int64_t position);
// 1.0 is the file's own speed (the voice's frequency follows, within the mixer's range).
void MediaPlayerSetRate(int32_t player, double rate);
// Volume -10000..0 and balance -10000..10000 as the mixer takes them; false when refused.
bool MediaPlayerSetVolume(int32_t player, int32_t volume);
bool MediaPlayerSetBalance(int32_t player, int32_t balance);
bool MediaPlayerIsRunning(int32_t player);
// The player's mixer buffer (kAudioNoBuffer for a bad handle).
int32_t MediaPlayerMixerBuffer(int32_t player);
// Takes the oldest waiting event; kMediaEventNone when none waits.
int32_t MediaPlayerTakeEvent(int32_t player);

// Once per frame: feeds the running players and queues their completions.
void MediaPlayerPump();
void MediaPlayerCloseAll();

// Where the notice goes: by default PostWindowNotice(kMediaNoticeCode, 0, 0).
using MediaNoticeSink = void (*)();
void MediaPlayerSetNoticeSink(MediaNoticeSink sink);
