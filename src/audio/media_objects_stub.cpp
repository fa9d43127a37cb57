// Placeholder until the media objects are built: nothing loads or plays.
#include "audio/media_objects.h"

int32_t CreateMediaObject(const char* path, int32_t instances) { return 0; }
void ReleaseMediaObject(int32_t id) {}
void ResetMediaObjectVolume(int32_t id, int32_t instance) {}
void PumpMediaEvents() {}
