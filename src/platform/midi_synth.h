// MIDI on FluidSynth with the system's General MIDI soundfont, loaded once
// for the run and shared by every song. A song is one MIDI file on a
// synthesizer of its own, rendered as 16-bit stereo at kMidiRate. Two roads
// play songs: the performance renders its song into a mixer buffer it is
// given (the output port), and the sequencer of the mci module and the media
// players play songs as voices of their own (audio_stream).
//
// Once the worker runs, every song opened is set up, sought and rendered on
// the worker's thread, ahead of its reader: opening walks the file on the
// caller's thread (a file that cannot be played is refused there) and hands
// the rest over, and a render reads what the worker has made (silence while
// it has not caught up). Without the worker (tests), everything runs on the
// caller's thread.
#pragma once
#include <cstdint>
#include <string>

#include "platform/audio_stream.h"

constexpr uint32_t kMidiRate = 44100;
constexpr uint16_t kMidiChannels = 2;

// The soundfont's path, searched once; empty when the system has none (a
// line on stderr then names the places looked in).
const std::string& MidiSoundFontPath();

// Starts the worker that renders the songs opened from now on (the program
// does at start-up); stopping it joins it (also at exit).
void MidiSynthStartWorker();
void MidiSynthStopWorker();
bool MidiSynthWorkerRunning();

struct MidiSong;
// Reads a standard MIDI file at a host path, to play once or looping; null
// when there is no soundfont or the file cannot be read or parsed.
MidiSong* MidiSongOpen(const std::string& hostPath, bool loop = false);
void MidiSongClose(MidiSong* song);
// From the start again, sounding notes cut.
void MidiSongRewind(MidiSong* song);
// A looping song starts again at its end instead of ending.
void MidiSongSetLoop(MidiSong* song, bool loop);
bool MidiSongEnded(const MidiSong* song);
// Frames the worker has rendered ahead of the reader (0 without the worker).
uint64_t MidiSongFramesAhead(MidiSong* song);
// The song's length in frames at kMidiRate from its ticks and first tempo.
uint64_t MidiSongLengthFrames(const MidiSong* song);
// Moves to a frame of the song (from the start, by ticks).
void MidiSongSeekFrames(MidiSong* song, uint64_t frame);
// An AudioStreamSource over a MidiSong*: renders stereo frames; fewer than
// asked once a song without loop has ended.
int32_t MidiSongRender(void* song, int16_t* out, int32_t frames);

// AudioStreamPrime and AudioStreamFeed for a ring whose source reads `song`
// (null: the source plays no song). A song the worker renders has no frames
// yet when it starts: its ring is primed with silence and stopped, and
// primed again from the source by a later feed once the worker has rendered
// a ring's worth (or the whole song), playing if it was run meanwhile.
void MidiStreamPrime(AudioStream* stream, AudioStreamSource source, void* user, MidiSong* song);
bool MidiStreamFeed(AudioStream* stream, AudioStreamSource source, void* user, MidiSong* song);

// The performance and its output port.
// The port's wave format (16-bit stereo at kMidiRate) and buffer size (one second).
void MidiPortFormat(uint16_t* channels, uint32_t* rate, uint32_t* bytes);
// The port renders into this mixer buffer from now on, looping while a song
// plays (kAudioNoBuffer detaches).
void MidiPortAttach(int32_t mixerBuffer);
// Stops the performance's song and plays the file (none when it cannot be
// loaded: false), looping or once.
bool MidiPerformancePlay(const std::string& hostPath, bool loop);
void MidiPerformanceStop();
// True while the performance's song sounds, until the port has played its
// last frame (a looping one always).
bool MidiPerformanceIsPlaying();
// Once per frame: feeds the performance's song into the port's buffer.
void MidiSynthPump();
// Stops and frees the performance's song and detaches the port.
void MidiSynthRelease();
