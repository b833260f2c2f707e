// The 18 sound effects the game plays by name, each a few lines of synthesis.
#include "assetgen/assetgen.hpp"
#include "assetgen/synth.hpp"

#include <functional>
#include <string>
#include <vector>

namespace zvz::demo {
namespace {

// name is the file name under sounds/, seconds is the buffer length handed to Synth, and compose
// adds the voices. The last voice should end by seconds: in menu.wav the 990 Hz voice starts at
// 0.1 and lasts 0.25, ending at 0.35, which equals the buffer length.
struct Effect {
    std::string name;
    float seconds;
    std::function<void(Synth&)> compose;
};

// A short voiced syllable: a buzzy pulse through a soft filter, the pitch
// falling a little, as the characters' speech blips.
void syllable(Synth& s, float pitch) {
    // For the elder's 180 Hz, this square voice falls to 153 Hz (0.85 times) over 60 ms, with the
    // low-pass at 900 Hz (five times the pitch).
    s.add({.wave = Waveform::square,
           .from = pitch,
           .to = pitch * 0.85f,
           .length = 0.06f,
           .volume = 0.6f,
           .attack = 0.004f,
           .decay = 20.0f,
           .lowPass = pitch * 5.0f});
    // An octave up (2x, falling to 1.7x) at half the square's volume, with a faster decay of 25.
    s.add({.wave = Waveform::sine,
           .from = pitch * 2.0f,
           .to = pitch * 1.7f,
           .length = 0.06f,
           .volume = 0.3f,
           .attack = 0.004f,
           .decay = 25.0f});
}

// The list is built on each call. writeSounds calls it once.
std::vector<Effect> effects() {
    return {
        {"select.wav", 0.06f,
         [](Synth& s) {
             // A single 50 ms blip at 880 Hz. The 0.06 s buffer leaves 10 ms of tail.
             s.add({.wave = Waveform::square,
                    .from = 880.0f,
                    .to = 880.0f,
                    .length = 0.05f,
                    .volume = 0.5f,
                    .decay = 30.0f,
                    .lowPass = 4000.0f});
         }},
        {"cancel.wav", 0.1f,
         [](Synth& s) {
             s.add({.wave = Waveform::square,
                    .from = 330.0f,
                    .to = 260.0f,
                    .length = 0.09f,
                    .volume = 0.5f,
                    .decay = 18.0f,
                    .lowPass = 2500.0f});
         }},
        {"menu.wav", 0.35f,
         [](Synth& s) {
             // 660 Hz, then from 0.1 s a tone at 990 Hz (3:2 above it), with a quiet 1980 Hz voice
             // at twice that second tone.
             s.add({.wave = Waveform::sine,
                    .from = 660.0f,
                    .to = 660.0f,
                    .length = 0.2f,
                    .volume = 0.5f,
                    .decay = 10.0f});
             s.add({.wave = Waveform::sine,
                    .from = 990.0f,
                    .to = 990.0f,
                    .start = 0.1f,
                    .length = 0.25f,
                    .volume = 0.5f,
                    .decay = 8.0f});
             s.add({.wave = Waveform::sine,
                    .from = 1980.0f,
                    .to = 1980.0f,
                    .start = 0.1f,
                    .length = 0.2f,
                    .volume = 0.1f,
                    .decay = 14.0f});
         }},
        {"Toggle.wav", 0.14f,
         [](Synth& s) {
             // Two steps rising from 440 to 660 Hz. The second step starts at 0.065, 5 ms after
             // the first ends at 0.06, and ends at 0.135, inside the 0.14 s buffer. ToggleOff
             // plays the same steps in falling order.
             s.add({.wave = Waveform::square,
                    .from = 440.0f,
                    .to = 440.0f,
                    .length = 0.06f,
                    .volume = 0.4f,
                    .decay = 10.0f,
                    .lowPass = 3000.0f});
             s.add({.wave = Waveform::square,
                    .from = 660.0f,
                    .to = 660.0f,
                    .start = 0.065f,
                    .length = 0.07f,
                    .volume = 0.4f,
                    .decay = 10.0f,
                    .lowPass = 3000.0f});
         }},
        {"ToggleOff.wav", 0.14f,
         [](Synth& s) {
             s.add({.wave = Waveform::square,
                    .from = 660.0f,
                    .to = 660.0f,
                    .length = 0.06f,
                    .volume = 0.4f,
                    .decay = 10.0f,
                    .lowPass = 3000.0f});
             s.add({.wave = Waveform::square,
                    .from = 440.0f,
                    .to = 440.0f,
                    .start = 0.065f,
                    .length = 0.07f,
                    .volume = 0.4f,
                    .decay = 10.0f,
                    .lowPass = 3000.0f});
         }},
        {"OpenDoor.wav", 0.42f,
         [](Synth& s) {
             // A low saw from 90 to 70 Hz with a 9 Hz vibrato and a 700 Hz low-pass under filtered
             // noise. A falling thud at 0.34 s lasts 0.08 s and ends at 0.42, the buffer length.
             s.add({.wave = Waveform::saw,
                    .from = 90.0f,
                    .to = 70.0f,
                    .length = 0.4f,
                    .volume = 0.5f,
                    .attack = 0.03f,
                    .decay = 0.0f,
                    .vibratoHz = 9.0f,
                    .vibratoDepth = 0.08f,
                    .lowPass = 700.0f});
             // Each noise voice in the list is given its own seed: 7, 11, 13 and so on.
             s.add({.wave = Waveform::noise,
                    .length = 0.4f,
                    .volume = 0.25f,
                    .attack = 0.05f,
                    .decay = 2.0f,
                    .lowPass = 400.0f,
                    .seed = 7u});
             s.add({.wave = Waveform::sine,
                    .from = 140.0f,
                    .to = 60.0f,
                    .start = 0.34f,
                    .length = 0.08f,
                    .volume = 0.5f,
                    .decay = 30.0f});
         }},
        {"player-attack.wav", 0.2f,
         [](Synth& s) {
             // Noise with lowPass at 600 and lowPassEnd at 4500 Hz, and an attack of 40 ms.
             s.add({.wave = Waveform::noise,
                    .length = 0.18f,
                    .volume = 0.8f,
                    .attack = 0.04f,
                    .decay = 14.0f,
                    .lowPass = 600.0f,
                    .lowPassEnd = 4500.0f,
                    .seed = 11u});
         }},
        {"player-hurt.wav", 0.28f,
         [](Synth& s) {
             // A square voice sweeping down from 600 to 180 Hz, with a 60 ms noise burst at its
             // start.
             s.add({.wave = Waveform::square,
                    .from = 600.0f,
                    .to = 180.0f,
                    .length = 0.26f,
                    .volume = 0.5f,
                    .decay = 5.0f,
                    .lowPass = 3000.0f});
             s.add({.wave = Waveform::noise, .length = 0.06f, .volume = 0.3f, .decay = 40.0f, .seed = 13u});
         }},
        {"player-death.wav", 0.85f,
         [](Synth& s) {
             // A descending run of five notes.
             constexpr float notes[] = {659.0f, 523.0f, 440.0f, 349.0f, 262.0f};
             // Note k starts at 0.13k s. Each of the first four lasts 0.15 s, so neighbouring
             // notes overlap by 20 ms. The last note starts at 0.52 and lasts 0.3 s, ending at
             // 0.82 within the 0.85 s buffer. Every note bends 2% downward.
             for (int k = 0; k < 5; ++k) {
                 s.add({.wave = Waveform::triangle,
                        .from = notes[k],
                        .to = notes[k] * 0.98f,
                        .start = 0.13f * static_cast<float>(k),
                        .length = k == 4 ? 0.3f : 0.15f,
                        .volume = 0.5f,
                        .decay = k == 4 ? 4.0f : 8.0f});
             }
         }},
        {"hit-hurt.wav", 0.16f,
         [](Synth& s) {
             // A noise hit over a sine falling from 200 to 90 Hz.
             s.add({.wave = Waveform::noise,
                    .length = 0.1f,
                    .volume = 0.6f,
                    .decay = 30.0f,
                    .lowPass = 3000.0f,
                    .seed = 17u});
             s.add({.wave = Waveform::sine,
                    .from = 200.0f,
                    .to = 90.0f,
                    .length = 0.15f,
                    .volume = 0.7f,
                    .decay = 18.0f});
         }},
        {"klet-spawn.wav", 0.28f,
         [](Synth& s) {
             // A triangle rising threefold, from 300 to 900 Hz, with an 18 Hz vibrato.
             s.add({.wave = Waveform::triangle,
                    .from = 300.0f,
                    .to = 900.0f,
                    .length = 0.26f,
                    .volume = 0.5f,
                    .attack = 0.02f,
                    .decay = 3.0f,
                    .vibratoHz = 18.0f,
                    .vibratoDepth = 0.05f});
         }},
        {"klet-attack.wav", 0.1f,
         [](Synth& s) {
             // A sine dropping from 500 to 150 Hz in 80 ms, with a 20 ms noise click.
             s.add({.wave = Waveform::sine,
                    .from = 500.0f,
                    .to = 150.0f,
                    .length = 0.08f,
                    .volume = 0.7f,
                    .decay = 25.0f});
             s.add({.wave = Waveform::noise, .length = 0.02f, .volume = 0.4f, .decay = 100.0f, .seed = 19u});
         }},
        {"klet-death.wav", 0.42f,
         [](Synth& s) {
             // Noise whose lowPass is 3000 and lowPassEnd is 200, under a square falling from 400
             // to 80 Hz.
             s.add({.wave = Waveform::noise,
                    .length = 0.4f,
                    .volume = 0.6f,
                    .decay = 5.0f,
                    .lowPass = 3000.0f,
                    .lowPassEnd = 200.0f,
                    .seed = 23u});
             s.add({.wave = Waveform::square,
                    .from = 400.0f,
                    .to = 80.0f,
                    .length = 0.35f,
                    .volume = 0.25f,
                    .decay = 5.0f,
                    .lowPass = 1500.0f});
         }},
        {"shield-block.wav", 0.32f,
         [](Synth& s) {
             // Three partials at unequal ratios. Volume scales as 800 divided by the partial: 800
             // Hz gives 0.35, 1250 Hz gives 0.224 and 1780 Hz gives about 0.157.
             for (const float partial : {800.0f, 1250.0f, 1780.0f}) {
                 s.add({.wave = Waveform::sine,
                        .from = partial,
                        .to = partial,
                        .length = 0.3f,
                        .volume = 0.35f * 800.0f / partial,
                        .attack = 0.002f,
                        .decay = 12.0f});
             }
             // A 15 ms noise click with a very fast decay of 150 marks the strike.
             s.add({.wave = Waveform::noise,
                    .length = 0.015f,
                    .volume = 0.5f,
                    .attack = 0.001f,
                    .decay = 150.0f,
                    .seed = 29u});
         }},
        {"Land.wav", 0.13f,
         [](Synth& s) {
             // A low sine drop from 120 to 60 Hz, with a short noise burst low-passed at 600 Hz.
             s.add({.wave = Waveform::sine,
                    .from = 120.0f,
                    .to = 60.0f,
                    .length = 0.12f,
                    .volume = 0.8f,
                    .decay = 20.0f});
             s.add({.wave = Waveform::noise,
                    .length = 0.05f,
                    .volume = 0.3f,
                    .decay = 50.0f,
                    .lowPass = 600.0f,
                    .seed = 31u});
         }},
        {"LensBeam.wav", 0.5f,
         [](Synth& s) {
             // Two sines about an octave apart, each rising slightly over the full half second,
             // with different vibrato rates of 14 and 7 Hz.
             s.add({.wave = Waveform::sine,
                    .from = 1200.0f,
                    .to = 1250.0f,
                    .length = 0.5f,
                    .volume = 0.5f,
                    .attack = 0.05f,
                    .decay = 2.5f,
                    .vibratoHz = 14.0f,
                    .vibratoDepth = 0.03f});
             s.add({.wave = Waveform::sine,
                    .from = 2400.0f,
                    .to = 2500.0f,
                    .length = 0.5f,
                    .volume = 0.15f,
                    .attack = 0.05f,
                    .decay = 4.0f,
                    .vibratoHz = 7.0f,
                    .vibratoDepth = 0.02f});
         }},
        {"elder-talk.wav", 0.07f, [](Synth& s) { syllable(s, 180.0f); }},
        {"quillkin-talk.wav", 0.07f, [](Synth& s) { syllable(s, 420.0f); }},
    };
}

} // namespace

// For each effect: make a buffer of its length, let compose add the voices, normalize to 0.8, then
// copy the samples out and write them as sounds/<name> before registering the path as a sound
// asset.
void writeSounds(ProjectOutput& output) {
    for (const auto& effect : effects()) {
        Synth synth(effect.seconds);
        effect.compose(synth);
        // Normalizing happens before samples() is taken, so the written data is the scaled signal.
        synth.normalize(0.8f);
        auto samples = synth.samples();
        Wave wave{};
        // With one channel, the frame count equals the sample count.
        wave.frameCount = static_cast<unsigned int>(samples.size());
        wave.sampleRate = sampleRate;
        wave.sampleSize = 16;
        wave.channels = 1;
        // The wave borrows the vector's storage. samples lives until the end of this iteration,
        // after writeWav has used it.
        wave.data = samples.data();
        const std::string path = "sounds/" + effect.name;
        output.writeWav(path, wave);
        output.describe("sound", "soundFilePath", path);
    }
}

} // namespace zvz::demo
