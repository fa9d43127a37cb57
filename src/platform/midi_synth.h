// MIDI on FluidSynth with the system's General MIDI soundfont. A song is one
// MIDI file on a synthesizer of its own, rendered on the caller's thread as
// 16-bit stereo at kMidiRate. Two roads play songs: the performance renders
// its song into a mixer buffer it is given (the output port), and the
// sequencer of the mci module and the media players play songs as voices of
// their own (audio_stream).
#pragma once
#include <cstdint>
#include <string>

constexpr uint32_t kMidiRate = 44100;
constexpr uint16_t kMidiChannels = 2;

// The soundfont's path, searched once; empty when the system has none (a
// line on stderr then names the places looked in).
const std::string& MidiSoundFontPath();

struct MidiSong;
// Reads a standard MIDI file at a host path; null when there is no soundfont
// or the file cannot be read or parsed.
MidiSong* MidiSongOpen(const std::string& hostPath);
void MidiSongClose(MidiSong* song);
// From the start again, sounding notes cut.
void MidiSongRewind(MidiSong* song);
// A looping song starts again at its end instead of ending.
void MidiSongSetLoop(MidiSong* song, bool loop);
bool MidiSongEnded(const MidiSong* song);
// The song's length in frames at kMidiRate from its ticks and first tempo.
uint64_t MidiSongLengthFrames(const MidiSong* song);
// Moves to a frame of the song (from the start, by ticks).
void MidiSongSeekFrames(MidiSong* song, uint64_t frame);
// An AudioStreamSource over a MidiSong*: renders stereo frames; fewer than
// asked once a song without loop has ended.
int32_t MidiSongRender(void* song, int16_t* out, int32_t frames);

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
// True while the performance's song sounds (a looping one always).
bool MidiPerformanceIsPlaying();
// Once per frame: renders the performance's song into the port's buffer.
void MidiSynthPump();
// Stops and frees the performance's song and detaches the port.
void MidiSynthRelease();
