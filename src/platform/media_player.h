// Media players: a MIDI file (midi_synth) or any file FFmpeg decodes
// (media_decoder: audio and video) behind run, pause, stop, seek, rate, volume
// and balance. Sound is a mixer voice fed once per frame from what the
// decoder's worker made; a video's frames follow the voice's clock (the wall
// clock when the file has no sound) and are shown by the display at the
// top-left of the window from the first run until a stop. A player that
// reaches its end queues a completion event and posts a notice to the window;
// the owner then takes its events.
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
// cannot be played (missing, neither MIDI nor a file with a stream FFmpeg
// decodes, every player taken).
int32_t MediaPlayerOpen(const std::string& hostPath);
void MediaPlayerClose(int32_t player);
// The bytes an open player's buffers take: its video frames (the decoder's
// and the one shown), the audio its decoder keeps ahead and its voice.
int64_t MediaPlayerMemory(int32_t player);

void MediaPlayerRun(int32_t player);
void MediaPlayerPause(int32_t player);
// Stops; the position stays and a video is hidden.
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
// The player's mixer buffer (kAudioNoBuffer for a bad handle or a silent video).
int32_t MediaPlayerMixerBuffer(int32_t player);
// Takes the oldest waiting event; kMediaEventNone when none waits.
int32_t MediaPlayerTakeEvent(int32_t player);

// A video's size; false for a player without video.
bool MediaPlayerHasVideo(int32_t player, int32_t* width, int32_t* height);

// A video frame to show: X8R8G8B8 rows of `width` pixels, valid until the
// next call; `serial` changes with every new frame.
struct MediaVideoFrame {
  int32_t player;
  int32_t width;
  int32_t height;
  const uint32_t* pixels;
  uint64_t serial;
};
// At present time: the frame each visible video shows now (the latest its
// clock has reached), in player order, at most `max`.
int32_t MediaPlayerVideoFrames(MediaVideoFrame* out, int32_t max);

// Once per frame: feeds the running players and queues their completions.
void MediaPlayerPump();
void MediaPlayerCloseAll();

// Where the notice goes: by default PostWindowNotice(kMediaNoticeCode, 0, 0).
using MediaNoticeSink = void (*)();
void MediaPlayerSetNoticeSink(MediaNoticeSink sink);
// Tests: every read of the decoders waits until they have made what is asked
// (the game goes on without it: silence or the last frame).
void MediaPlayerSetWaitForDecoder(bool on);
