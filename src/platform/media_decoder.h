// Media files decoded by FFmpeg (libavformat, libavcodec, libswresample,
// libswscale) on one worker thread shared by every open decoder. The game's
// thread opens a file (reading its header and streams), then only asks for
// positions and takes what the worker has made: the first audio stream as
// interleaved 16-bit stereo at the stream's own rate, kept about a second
// ahead, and the first video stream as X8R8G8B8 frames of its own size, a few
// ahead, each with its time. Nothing the game's thread calls decodes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MediaDecoder;

struct MediaDecoderInfo {
  bool hasAudio = false;
  uint32_t rate = 0;      // audio frames a second (stereo, 16-bit)
  bool hasVideo = false;
  int32_t width = 0;      // video size in pixels
  int32_t height = 0;
  int64_t duration = 0;   // 100 ns units; 0 when the file does not say
};

// Opens a file with an audio or a video stream that FFmpeg decodes; null when
// it cannot be opened, has neither, or memory for it cannot be had. Decoding
// starts at position 0.
MediaDecoder* MediaDecoderOpen(const std::string& hostPath, MediaDecoderInfo* info);
// Stops decoding and frees the decoder (waits for the worker's current step).
void MediaDecoderClose(MediaDecoder* d);

// Drops everything made and decodes again from `position` (100 ns units):
// audio starts exactly there, video with the frame showing there.
void MediaDecoderSeek(MediaDecoder* d, int64_t position);

// Audio frames ready; `ended` is set once the stream has been decoded to its
// end (what is ready is then all that is left).
int32_t MediaDecoderAudioReady(MediaDecoder* d, bool* ended);
// Takes up to `frames` ready frames into `out` (2 x frames samples).
int32_t MediaDecoderReadAudio(MediaDecoder* d, int16_t* out, int32_t frames);

// The frame to show at `position`: the latest ready frame whose time is not
// after it. When one is found it is swapped into `pixels` (width x height
// X8R8G8B8; its old buffer goes back to the worker), `time` gets its time, and true is returned; frames before it are
// dropped.
bool MediaDecoderTakeVideo(MediaDecoder* d, int64_t position, std::vector<uint32_t>* pixels, int64_t* time);
// True once the video stream has been decoded to its end and every frame
// made has been taken.
bool MediaDecoderVideoEnded(MediaDecoder* d);

// Waits (at most `timeoutMs`) until `audioFrames` frames are ready or the
// audio ended, and, when `videoPosition` is 0 or more, until the frame
// showing there is ready or the video ended. For tests, and for the players
// while told to wait for the decoder (MediaPlayerSetWaitForDecoder).
bool MediaDecoderWait(MediaDecoder* d, int32_t audioFrames, int64_t videoPosition, int32_t timeoutMs);
