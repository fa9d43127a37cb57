// Placeholder until the audio items are built: there is nothing to pause.
#include "audio/audio_items.h"

void ToggleAudioItemsPause() {}
