// How a character's voice sounds: the sound of an asset name at a pitch.
// The game plays it through the audio device; a test registers its own
// record to hear which voice played at which pitch.
#pragma once

#include "entity-world/registry.hpp"

#include <string_view>

namespace zvz {

struct TalkVoice {
    static constexpr std::string_view typeName = "dialogues.TalkVoice";

    void (*play)(Registry&, std::string_view sound, float pitch) = nullptr;
};

// Sets the pitch of the sound of that name and starts it.
void playTalkSound(Registry& registry, std::string_view sound, float pitch);

} // namespace zvz
