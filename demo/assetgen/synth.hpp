// A very small synthesiser for the sound effects: oscillators with pitch
// sweeps and vibrato, seeded noise, envelopes and one-pole filters, mixed
// into one buffer of 16-bit mono samples at 22050 Hz.
#pragma once

#include <cstdint>
#include <vector>

namespace zvz::demo {

constexpr int sampleRate = 22050;

enum class Waveform { sine, square, triangle, saw, noise };

struct Tone {
    Waveform wave = Waveform::sine;
    float from = 440.0f; // Hz at the start
    float to = 440.0f;   // Hz at the end (an exponential sweep)
    float start = 0.0f;  // seconds
    float length = 0.1f; // seconds
    float volume = 0.5f;
    float attack = 0.005f;   // seconds to full volume
    float decay = 6.0f;      // exponential fall per second after the attack; 0 holds, then a short release
    float vibratoHz = 0.0f;  // pitch wobble
    float vibratoDepth = 0;  // as a fraction of the pitch
    float lowPass = 0.0f;    // a one-pole low-pass cut-off in Hz; 0 for none
    float lowPassEnd = 0.0f; // the cut-off at the end, swept; 0 keeps `lowPass`
    uint32_t seed = 1;       // for noise
};

class Synth {
  public:
    explicit Synth(float seconds);
    void add(const Tone& tone);
    // Scales the whole buffer so its loudest sample is at `peak` (0..1).
    void normalize(float peak);
    std::vector<int16_t> samples() const;

  private:
    std::vector<float> buffer_;
};

} // namespace zvz::demo
