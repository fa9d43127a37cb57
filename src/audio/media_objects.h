// Media objects: the 128 players of media files, for the whole run.
#pragma once
#include <cstdint>

constexpr int32_t kMediaObjectCount = 128;

// Loads `path` into the first free object with `instances` instances and
// returns its id whether the load succeeded or not; 128 when all are taken.
int32_t CreateMediaObject(const char* path, int32_t instances);
void ReleaseMediaObject(int32_t id);
// Volume of an instance (-9999: every instance) := the music master volume.
void ResetMediaObjectVolume(int32_t id, int32_t instance);
// Handles the players' pending events (completion, abort).
void PumpMediaEvents();
