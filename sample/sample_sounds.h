// The sounds and the movie of the sample game, synthesised procedurally.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// "laser.wav": a short falling blip, played when a bullet is fired.
std::vector<uint8_t> LaserWav();
// "thud.wav": a low thump, played when a bullet hits the enemy.
std::vector<uint8_t> ThudWav();
// "music.ogg": four seconds of an arpeggio over a bass line that loops
// seamlessly.
std::vector<uint8_t> MusicOgg();
// "music1.mid": a short vibraphone phrase of about four seconds.
std::vector<uint8_t> TuneMidi();
// "clip.mpg": two seconds of MPEG-1 video (160 x 120, frames of changing
// colour crossed by a white square) with a tone; false when it cannot
// be encoded.
bool WriteClipMpeg(const std::string& path);
