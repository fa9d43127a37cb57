// Placeholder until MIDI and CD audio are built: no music plays.
#include "audio/music.h"

void voMusic::Release() {}
void voMusic::PollTuneEnd() {}
void voMusic::OnMidiNotify() {}
void voMusic::OnCdNotify() {}
