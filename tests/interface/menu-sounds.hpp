// What the menu tests share: a fixture project with the three menu sounds,
// held long enough that a sound that was started is still playing when a
// check looks, and the latched presses the menu commands read.
#pragma once

#include "assets/asset-lookup.hpp"
#include "entity-world/input-state.hpp"
#include "entity-world/registry.hpp"
#include "support/test-project.hpp"

#include <array>
#include <raylib.h>
#include <span>
#include <string_view>

namespace zvz::test {

inline constexpr std::array<std::string_view, 3> menuSounds{"menu.wav", "select.wav", "cancel.wav"};

inline TestProject menuProject() {
    TestProject project = minimalProject();
    for (const std::string_view sound : menuSounds) {
        project.files[minimalSoundFile(sound)] = wavSound(22050 * 10);
    }
    return project;
}

// The null audio device takes samples as fast as the mixer makes them: ten
// seconds of sound are gone in a few milliseconds, less than a busy machine
// may take between a play and its check. Played at a ten-thousandth of its
// pitch, a sound lasts minutes there, far longer than any test.
inline void holdMenuSounds(Registry& registry) {
    for (const std::string_view sound : menuSounds) {
        SetSoundPitch(getSoundByName(registry, sound), 0.0001f);
    }
}

inline void stopMenuSounds(Registry& registry) {
    for (const std::string_view sound : menuSounds) {
        StopSound(getSoundByName(registry, sound));
    }
}

// The one menu sound that played since the last stop, or "none"; stops it.
inline std::string_view menuSoundPlayed(Registry& registry) {
    std::string_view played = "none";
    for (const std::string_view sound : menuSounds) {
        if (IsSoundPlaying(getSoundByName(registry, sound))) {
            played = sound;
        }
    }
    stopMenuSounds(registry);
    return played;
}

inline void pressActions(Registry& registry, std::span<const GameAction> actions) {
    for (const GameAction action : actions) {
        registry.context<InputState>().pressed[static_cast<size_t>(action)] = true;
    }
}

} // namespace zvz::test
