// Media objects: the 128 players of media files, for the whole run, each
// holding up to 63 instances of its file. An instance argument from 0 to
// count - 1 names one instance, a negative one (callers pass -9999) all of
// them, count or more none.
#pragma once
#include <cstdint>

constexpr int32_t kMediaObjectCount = 128;
constexpr int32_t kMediaInstanceMax = 63;
constexpr int32_t kAllInstances = -9999;

struct MediaObject {
  int32_t player[kMediaInstanceMax];  // media_player handles, -1 none
  int64_t earliest, latest;           // seekable range of instance 0 (100 ns)
  int64_t duration;
  uint8_t loaded;
  uint8_t playing[kMediaInstanceMax];
  uint8_t looping[kMediaInstanceMax];
  uint8_t paused[kMediaInstanceMax];
  int32_t count;
  int64_t memoryBytes;  // the players' buffers, counted as Streams
};

extern MediaObject MediaObjectTable[kMediaObjectCount];

// Loads `path` (a name from game data, from the program directory) into the
// first free object with `instances` instances and returns its id; 128 when
// all are taken or the file cannot be played (the object stays free).
int32_t CreateMediaObject(const char* path, int32_t instances);
void ReleaseMediaObject(int32_t id);
void PlayMediaObject(int32_t id, int32_t instance);
void PlayMediaObjectLoop(int32_t id, int32_t instance);
void StopMediaObject(int32_t id, int32_t instance);
// Pauses running instances and runs paused ones.
void PauseMediaObject(int32_t id, int32_t instance);
// Rate value / 10000 (0 or less counts as 1); balance limited to +-10000;
// volume 0..10000 scaled by the music master; seek 0..10000 of the length.
void SetMediaObjectRate(int32_t id, int32_t value, int32_t instance);
void SetMediaObjectBalance(int32_t id, int32_t value, int32_t instance);
void SetMediaObjectVolume(int32_t id, int32_t value, int32_t instance);
void SeekMediaObject(int32_t id, int32_t value, int32_t instance);
// Volume of an instance := the music master volume.
void ResetMediaObjectVolume(int32_t id, int32_t instance);
// Handles the players' pending events (completion, abort).
void PumpMediaEvents();
// Every object released (tests, shut-down).
void ResetMediaObjects();
