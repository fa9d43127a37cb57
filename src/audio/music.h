// MIDI and CD audio. MIDI plays on the performance (the synthesizer rendering
// into its own mixer buffer) when it can be set up, else on the sequencer
// device with completion notices; CD audio plays track ranges on the
// "cdaudio" device, starting them again at each completion.
#pragma once
#include <cstdint>

namespace voMusic {

constexpr int32_t kCdTrackMax = 99;

struct CdTrackRecord {
  int32_t positionMinutes, positionSeconds, positionFrames;
  int32_t lengthMinutes, lengthSeconds, lengthFrames;
};

struct MusicState {
  int32_t midiMode;      // 1 performance, 0 sequencer
  int32_t midiPlaying;
  int32_t midiLoop;
  uint32_t endPollTime;  // the next check of a tune played once (performance)
  CdTrackRecord cdTracks[kCdTrackMax + 1];  // 0: the disc's length
  int32_t cdTrackCount;
  int32_t cdFrom;
  int32_t cdTo;
  int32_t cdPlaying;
  int64_t midiMemory;    // the playing song's bytes, counted as Streams
};
extern MusicState Music;

// Screen set-up, after sound: the performance when the synthesizer and its
// port can be made (MIDI mode 1), else MIDI mode 0.
void Init();
// Makes the output port's buffer (-1: the default port); 1 on success.
int32_t CreatePort(int32_t port, int32_t channels, int32_t rateCode, int32_t bits, int32_t reverb);
// Plays "name" from the program directory, once or looping, stopping what
// played; the size of the file it reads (0 when none is read), which the
// caller charges.
int64_t PlayMidi(const char* name, bool loop);
void StopMidi();
// Stops MIDI and releases the synthesizer (shut-down).
void Release();
// Every pass of the message loop: a tune played without loop on the
// performance is stopped once it has ended (looked at 3 s after its start,
// then every second).
void PollTuneEnd();
// Completion of the sequencer: loops or stops.
void OnMidiNotify();

void ResetCd();
void ReadCdToc();
bool IsCdReady();
void PlayCdTrack(int32_t track);
void PlayCdRange(int32_t first, int32_t last);
void StopCd();
// Completion of CD audio: the same range again.
void OnCdNotify();

// A completion notice at the window: a successful one reaches OnMidiNotify
// while MIDI plays and the sequencer has stopped, and OnCdNotify likewise.
void OnMciNotice(int32_t flag);

// Back to the state before Init (tests, restart).
void ResetMusic();

}  // namespace voMusic
