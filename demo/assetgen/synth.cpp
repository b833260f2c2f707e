/*
 * Renders each Tone sample by sample into a float buffer sized from seconds at sampleRate. The
 * phase advances by an exponentially swept frequency, with optional vibrato, and the oscillator
 * turns that phase into a value. An optional one-pole low-pass then smooths the value, and the
 * envelope scales it before it is added to whatever earlier tones left. Tones may overlap freely.
 * normalize rescales the mix as it stands, so it belongs after the last add, and samples clamps
 * the result and converts it to 16-bit.
 */
#include "assetgen/synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zvz::demo {
namespace {

constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

float oscillator(Waveform wave, float phase, uint32_t& noiseState) {
    // Only the fractional part of the ever-growing phase matters, so a phase of 2.3 acts as 0.3.
    const float cyclePosition = phase - std::floor(phase);
    switch (wave) {
    case Waveform::sine:
        return std::sin(twoPi * cyclePosition);
    case Waveform::square:
        return cyclePosition < 0.5f ? 0.8f : -0.8f;
    case Waveform::triangle:
        // Gives 1 at the cycle's start and end and -1 at its middle.
        return 4.0f * std::abs(cyclePosition - 0.5f) - 1.0f;
    case Waveform::saw:
        return 2.0f * cyclePosition - 1.0f;
    case Waveform::noise:
        // A 32-bit linear congruential step; the top 24 bits divided by 2^23 land in [-1, 1).
        noiseState = noiseState * 1664525u + 1013904223u;
        return static_cast<float>(noiseState >> 8) / 8388608.0f - 1.0f;
    }
    return 0.0f;
}

float envelope(const Tone& tone, float t) {
    if (t < tone.attack) {
        // A linear ramp; with attack 0 this branch is never taken, because t starts at 0.
        return t / tone.attack;
    }
    const float after = t - tone.attack;
    float level = tone.decay > 0 ? std::exp(-tone.decay * after) : 1.0f;
    // Every tone ends with a short fade so that it never clicks.
    const float release = 0.01f;
    if (tone.length - t < release) {
        // In the last 10 ms the level falls linearly: length 0.1 and t 0.095 halve it.
        level *= std::max(0.0f, (tone.length - t) / release);
    }
    return level;
}

} // namespace

Synth::Synth(float seconds) : buffer_(static_cast<size_t>(seconds * static_cast<float>(sampleRate)), 0.0f) {}

void Synth::add(const Tone& tone) {
    // A start of 0.5 s begins at sample 11025.
    const auto first = static_cast<size_t>(tone.start * static_cast<float>(sampleRate));
    const auto count = static_cast<size_t>(tone.length * static_cast<float>(sampleRate));
    uint32_t noiseState = tone.seed;
    float phase = 0.0f;
    float filtered = 0.0f;
    // Samples past the buffer's end are dropped, so a tone running beyond it is cut short.
    for (size_t i = 0; i < count && first + i < buffer_.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        const float progress = t / tone.length;
        // An exponential sweep: from 220 Hz to 440 Hz reaches about 311 Hz halfway through.
        float frequency = tone.from * std::pow(tone.to / tone.from, progress);
        if (tone.vibratoHz > 0) {
            frequency *= 1.0f + tone.vibratoDepth * std::sin(twoPi * tone.vibratoHz * t);
        }
        phase += frequency / static_cast<float>(sampleRate);
        float value = oscillator(tone.wave, phase, noiseState);
        if (tone.lowPass > 0) {
            const float cutoff = tone.lowPassEnd > 0
                                     ? tone.lowPass + (tone.lowPassEnd - tone.lowPass) * progress
                                     : tone.lowPass;
            // A cut-off of 1000 Hz gives 1 - exp(-0.285), about 0.248 of the distance to the new
            // value per sample.
            const float alpha = 1.0f - std::exp(-twoPi * cutoff / static_cast<float>(sampleRate));
            filtered += alpha * (value - filtered);
            value = filtered;
        }
        buffer_[first + i] += value * tone.volume * envelope(tone, t);
    }
}

void Synth::normalize(float peak) {
    float loudest = 0.0f;
    for (const float value : buffer_) {
        loudest = std::max(loudest, std::abs(value));
    }
    if (loudest > 0) {
        for (float& value : buffer_) {
            // Scaling by peak over loudest, a loudest sample of 1.8 with peak 0.9 halves every
            // sample; a silent buffer stays untouched.
            value *= peak / loudest;
        }
    }
}

std::vector<int16_t> Synth::samples() const {
    std::vector<int16_t> out;
    out.reserve(buffer_.size());
    for (const float value : buffer_) {
        // Clamping first keeps the value inside int16_t; -1 maps to -32767, not -32768.
        out.push_back(static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f)));
    }
    return out;
}

} // namespace zvz::demo
