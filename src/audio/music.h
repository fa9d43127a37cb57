// MIDI and CD audio.
#pragma once
#include <cstdint>

namespace voMusic {
// Stops MIDI and releases the synthesizer (shut-down).
void Release();
// Once a second from the message loop: a tune played without loop on the
// performance is stopped, and the music-ended flag raised, once it has ended.
void PollTuneEnd();
// Completion notices of the sequencer and of CD audio.
void OnMidiNotify();
void OnCdNotify();
}  // namespace voMusic
