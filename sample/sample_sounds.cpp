#include "sample_sounds.h"

#include <cmath>

#include "support/media_writer.h"
#include "support/sound_writer.h"

namespace {

constexpr int32_t kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

int16_t Clip(double v) { return static_cast<int16_t>(std::lround(std::fmax(-32767.0, std::fmin(32767.0, v)))); }

double NoteHz(int32_t key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

std::vector<uint8_t> MonoWav(const std::vector<int16_t>& samples) {
  WaveSpec spec;
  spec.rate = kRate;
  return WaveFileBytes(spec, Pcm16Bytes(samples));
}

}  // namespace

// 0.15 s of a softened square wave falling from 1600 to 300 Hz, fading out.
std::vector<uint8_t> LaserWav() {
  const int32_t frames = kRate * 15 / 100;
  std::vector<int16_t> out(static_cast<size_t>(frames));
  double phase = 0.0;
  for (int32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / frames;
    phase += kTwoPi * 1600.0 * std::pow(300.0 / 1600.0, t) / kRate;
    const double wave = std::tanh(4.0 * std::sin(phase));
    out[static_cast<size_t>(i)] = Clip(28000.0 * (1.0 - t) * wave);
  }
  return MonoWav(out);
}

// 0.25 s of a sine falling from 140 to 45 Hz with a burst of noise at its
// start, decaying quickly.
std::vector<uint8_t> ThudWav() {
  const int32_t frames = kRate / 4;
  std::vector<int16_t> out(static_cast<size_t>(frames));
  double phase = 0.0;
  uint32_t noise = 12345;
  for (int32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += kTwoPi * (45.0 + 95.0 * std::exp(-t * 20.0)) / kRate;
    noise = noise * 1103515245u + 12345u;
    const double hiss = (static_cast<double>(noise >> 16 & 0x7FFF) / 16384.0 - 1.0) * std::exp(-t * 120.0);
    out[static_cast<size_t>(i)] = Clip(30000.0 * std::exp(-t * 14.0) * (0.8 * std::sin(phase) + 0.3 * hiss));
  }
  return MonoWav(out);
}

// Sixteen steps of a quarter second: the chords A minor, D minor, C and G
// broken into four notes each, with the chord's root in the bass. Every note
// dies away within its step, so the end joins the start without a click.
std::vector<uint8_t> MusicOgg() {
  static constexpr int32_t kLead[16] = {69, 72, 76, 72, 74, 77, 81, 77, 72, 76, 79, 76, 71, 74, 79, 74};
  static constexpr int32_t kBass[4] = {45, 50, 48, 43};
  constexpr int32_t kStep = kRate / 4;
  std::vector<int16_t> out(static_cast<size_t>(kStep) * 16);
  for (int32_t step = 0; step < 16; ++step) {
    const double lead = NoteHz(kLead[step]);
    const double bass = NoteHz(kBass[step / 4]);
    const int32_t bassStart = step % 4 * kStep;  // frames since the bass note began
    for (int32_t i = 0; i < kStep; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double tb = static_cast<double>(bassStart + i) / kRate;
      const double attack = std::fmin(1.0, t * 200.0);
      const double leadEnv = attack * std::exp(-t * 9.0) * std::fmin(1.0, (kStep - i) / 200.0);
      const double bassEnv = std::fmin(1.0, tb * 100.0) * std::exp(-tb * 1.5) *
                             (step % 4 == 3 ? std::fmin(1.0, (kStep - i) / 400.0) : 1.0);
      const double v = 6000.0 * leadEnv * (std::sin(kTwoPi * lead * t) + 0.25 * std::sin(3.0 * kTwoPi * lead * t)) +
                       5000.0 * bassEnv * std::sin(kTwoPi * bass * tb);
      out[static_cast<size_t>(step * kStep + i)] = Clip(v);
    }
  }
  return OggFileBytes(1, kRate, out);
}

// C E G C' G E, F A G held, and a rest before the loop comes round.
std::vector<uint8_t> TuneMidi() {
  constexpr uint8_t kVibraphone = 11;
  return MidiFileBytes(kVibraphone, 500000,
                       {{72, 240}, {76, 240}, {79, 240}, {84, 480}, {79, 240}, {76, 240},
                        {77, 240}, {81, 240}, {79, 960}, {0, 480}});
}

bool WriteClipMpeg(const std::string& path) {
  MediaClipSpec spec;
  spec.container = "mpeg";
  spec.audioCodec = "mp2";
  spec.videoCodec = "mpeg1video";
  spec.seconds = 2.0;
  spec.toneHz = 660.0;
  spec.movingSquare = true;
  return WriteMediaClip(path, spec);
}
