// Media files for tests and the sample game, encoded at run time by FFmpeg's
// own encoders: a tone, a clip of coloured frames, or both, in any container
// FFmpeg writes (WMA and WMV in ASF, AAC in MP4, MPEG-1 in a program stream).
#pragma once
#include <cstdint>
#include <string>

struct MediaClipSpec {
  std::string container = "mpeg";  // FFmpeg's muxer name
  std::string audioCodec;          // an encoder name ("wmav2", "aac", "mp2"); empty: no sound
  std::string videoCodec;          // "mpeg1video", "wmv2", "mpeg4"; empty: no video
  double seconds = 1.0;
  int32_t rate = 44100;            // audio frames a second, stereo
  double toneHz = 440.0;           // a sine at half of full scale
  int32_t width = 160;
  int32_t height = 120;
  int32_t fps = 25;
  bool movingSquare = false;       // a white square crosses the bottom quarter
};

// Frame k's fill colour (X8R8G8B8): neighbouring frames differ clearly in
// every channel.
uint32_t MediaClipColour(int32_t frame);

// Encodes the clip into a file; false (with a line on stderr) when an encoder
// or the muxer is missing or fails.
bool WriteMediaClip(const std::string& path, const MediaClipSpec& spec);
